#include "tfrm_datamodule_firma.h"

#include "database.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dbpaths.h"
#include "schema.h"
#include "transaction.h"

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent) : QObject(parent)
{
    IBDatabase = new fb::Database(this);
    IBTransaction = new fb::Transaction(IBDatabase, this);

    const QString firmaSelect = QStringLiteral("SELECT * FROM FIRMA_TANIM");
    const QString kullaniciSelect = QStringLiteral("select * from kullanici");

    Tbl_Firma_Tanim = new fb::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firma_Tanim->setSelectSql(firmaSelect);
    Tbl_Firma_Tanim->setModifyTable(QStringLiteral("FIRMA_TANIM"), Schema::firmaTanimColumns(),
                                    QStringLiteral("ID"));
    Tbl_Firma_Tanim->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Kullanici = new fb::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanici->setSelectSql(kullaniciSelect);
    Tbl_Kullanici->setModifyTable(QStringLiteral("KULLANICI"), Schema::kullaniciColumns(),
                                  QStringLiteral("ID"));
    Tbl_Kullanici->setRefreshSql(
        QStringLiteral("select * from kullanici where KULLANICI.ID = :OLD_ID"));
    // Users draw their keys from the facilities' sequence.
    Tbl_Kullanici->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Firmalar = new fb::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firmalar->setSelectSql(firmaSelect);
    Tbl_Firmalar->setModifyTable(QStringLiteral("FIRMA_TANIM"), Schema::firmaTanimColumns(),
                                 QStringLiteral("ID"));

    Tbl_Kullanicilar = new fb::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanicilar->setSelectSql(kullaniciSelect);

    Ds_Firma_Tanim = new fb::DataSetModel(Tbl_Firma_Tanim, this);
    Ds_Kullanici = new fb::DataSetModel(Tbl_Kullanici, this);
    Ds_Firmalar = new fb::DataSetModel(Tbl_Firmalar, this);
}

void TFrm_DataModule_Firma::setCredentials(const QString &user, const QString &password)
{
    IBDatabase->setUserName(user);
    IBDatabase->setPassword(password);
}

void TFrm_DataModule_Firma::openRegistry(const QString &databaseFolder)
{
    IBDatabase->close();
    IBDatabase->setDatabaseName(DbPaths::resolve(DbPaths::firmaDatabase(databaseFolder)));
    IBDatabase->open();
}
