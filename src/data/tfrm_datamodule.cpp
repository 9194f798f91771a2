#include "tfrm_datamodule.h"

#include "database.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dbpaths.h"
#include "schema.h"
#include "statement.h"
#include "transaction.h"

TFrm_DataModule::TFrm_DataModule(QObject *parent) : QObject(parent)
{
    Database = new fb::Database(this);
    Transaction = new fb::Transaction(Database, this);
    const QString id = QStringLiteral("ID");

    auto make = [this](const QString &select) {
        auto *ds = new fb::DataSet(Database, Transaction, this);
        ds->setSelectSql(select);
        return ds;
    };

    Tbl_Kimlik = make(QStringLiteral("select * from kimlik"));
    Tbl_Kimlik->setModifyTable(QStringLiteral("KIMLIK"), Schema::kimlikColumns(), id);
    Tbl_Kimlik->setRefreshSql(QStringLiteral("select * from kimlik where KIMLIK.ID = :OLD_ID"));
    Tbl_Kimlik->setGenerator(QStringLiteral("GEN_KIMLIK_ID"));
    Tbl_Kimlik->onNewRecord = [this](fb::DataSet &ds) { Tbl_KimlikNewRecord(ds); };

    Tbl_Temp = make(QStringLiteral("SELECT ") + Schema::kimlikColumns().join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM TEMP"));
    Tbl_Temp->setModifyTable(QStringLiteral("TEMP"), Schema::kimlikColumns(), id);
    Tbl_Temp->setGenerator(QStringLiteral("GEN_TEMP_ID"));

    TblKisiAktar = make(QStringLiteral("select * from kimlik where ") +
                        QStringLiteral("durumu='0' or (ayrilistarihi=current_date)"));
    TblKisiAktar->setModifyTable(QStringLiteral("KIMLIK"), Schema::kimlikColumns(), id);

    Tbl_Oda_Cikis = make(QStringLiteral("select * from kimlik"));
    Tbl_Oda_Cikis->setModifyTable(QStringLiteral("KIMLIK"), Schema::kimlikColumns(), id);

    Tbl_Ulkeler = make(QStringLiteral("SELECT KODU, ULKE FROM ULKE"));
    Tbl_Ulkeler->setModifyTable(QStringLiteral("ULKE"),
                                {QStringLiteral("KODU"), QStringLiteral("ULKE")},
                                QStringLiteral("KODU"));
    Tbl_Ulkeler->setRefreshSql(
        QStringLiteral("SELECT KODU, ULKE FROM ULKE WHERE ULKE.KODU = :OLD_KODU"));

    Tbl_Il_Tanim = make(QStringLiteral("select * from il_tanim"));
    Tbl_Il_Tanim->setModifyTable(QStringLiteral("IL_TANIM"),
                                 {id, QStringLiteral("KODU"), QStringLiteral("IL")}, id);
    Tbl_Il_Tanim->setGenerator(QStringLiteral("GEN_IL_TANIM_ID"));

    Tbl_Ilce_Tanim = make(QStringLiteral("select * from ilce_tanim"));
    Tbl_Ilce_Tanim->setModifyTable(QStringLiteral("ILCE_TANIM"),
                                   {id, QStringLiteral("IL_ID"), QStringLiteral("ILCE")}, id);
    Tbl_Ilce_Tanim->setGenerator(QStringLiteral("GEN_ILCE_TANIM_ID"));

    Ds_Kimlik = new fb::DataSetModel(Tbl_Kimlik, this);
    Ds_Temp = new fb::DataSetModel(Tbl_Temp, this);
    Ds_Ulkeler = new fb::DataSetModel(Tbl_Ulkeler, this);
    Ds_Il_Tanim = new fb::DataSetModel(Tbl_Il_Tanim, this);
    Ds_Ilce_Tanim = new fb::DataSetModel(Tbl_Ilce_Tanim, this);

    sql = std::make_unique<fb::Statement>(Database, Transaction);
    const auto unut = [this] { tempAnahtarAltSiniri.reset(); };
    connect(Transaction, &fb::Transaction::rolledBack, this, unut);
    connect(Database, &fb::Database::aboutToClose, this, unut);
}

TFrm_DataModule::~TFrm_DataModule()
{
    // The statement holds engine handles of the connection; let it go first.
    sql.reset();
}

void TFrm_DataModule::setCredentials(const QString &user, const QString &password)
{
    Database->setUserName(user);
    Database->setPassword(password);
}

void TFrm_DataModule::openGuestDatabase(const QString &path)
{
    Database->close();
    Database->setDatabaseName(DbPaths::resolve(path));
    Database->open();
}

void TFrm_DataModule::Tbl_KimlikNewRecord(fb::DataSet &dataSet)
{
    dataSet.setValue(QStringLiteral("DURUMU"), 0);
}
