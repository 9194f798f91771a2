#pragma once

#include <QObject>

namespace fb {
class Database;
class Transaction;
class DataSet;
class DataSetModel;
} // namespace fb

// The facility registry: connection to FIRMA.FDB, its one transaction and its data sets.
// Windows use these members; the container owns them for the whole run.
class TFrm_DataModule_Firma : public QObject
{
    Q_OBJECT
public:
    static inline const char *kAliasName = "Kavro_Kimlik_Firma_402";

    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);

    // Closes the connection, points it at the database folder's FIRMA.FDB and opens it.
    void openRegistry(const QString &databaseFolder);
    void setCredentials(const QString &user, const QString &password);

    fb::Database *IBDatabase;
    fb::Transaction *IBTransaction;
    fb::DataSet *Tbl_Firma_Tanim;
    fb::DataSet *Tbl_Kullanici;
    fb::DataSet *Tbl_Firmalar;
    fb::DataSet *Tbl_Kullanicilar;
    fb::DataSetModel *Ds_Firma_Tanim;
    fb::DataSetModel *Ds_Kullanici;
    fb::DataSetModel *Ds_Firmalar;
};
