#pragma once

#include <QObject>
#include <memory>
#include <optional>

namespace fb {
class Database;
class Transaction;
class DataSet;
class DataSetModel;
class Statement;
} // namespace fb

// The current facility's guest database: connection, its one transaction, the shared data
// sets of every window, and a statement object for free statements.
class TFrm_DataModule : public QObject
{
    Q_OBJECT
public:
    static inline const char *kAliasName = "Kavro_Kimlik_402";

    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    // Closes the connection, points it at the given guest database file and opens it.
    void openGuestDatabase(const QString &path);
    void setCredentials(const QString &user, const QString &password);

    fb::Database *Database;
    fb::Transaction *Transaction;
    fb::DataSet *Tbl_Kimlik;
    fb::DataSet *Tbl_Temp;
    fb::DataSet *TblKisiAktar;
    fb::DataSet *Tbl_Oda_Cikis;
    fb::DataSet *Tbl_Ulkeler;
    fb::DataSet *Tbl_Il_Tanim;
    fb::DataSet *Tbl_Ilce_Tanim;
    fb::DataSetModel *Ds_Kimlik;
    fb::DataSetModel *Ds_Temp;
    fb::DataSetModel *Ds_Ulkeler;
    fb::DataSetModel *Ds_Il_Tanim;
    fb::DataSetModel *Ds_Ilce_Tanim;
    std::unique_ptr<fb::Statement> sql;

    // Every row of the work table has a key above this since guests were last copied into it:
    // reading by key then skips the rows earlier copies deleted, which the engine cannot collect
    // while this connection's transaction lives on through its retaining commits. Forgotten on a
    // rollback, which can bring such rows back, and when the connection closes.
    std::optional<qint64> tempAnahtarAltSiniri;

    // A guest row begun anywhere starts as staying.
    void Tbl_KimlikNewRecord(fb::DataSet &dataSet);
};
