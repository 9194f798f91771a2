#include "database.h"
#include "dataset.h"
#include "dbpaths.h"
#include "fberror.h"
#include "passwordhash.h"
#include "schema.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QFile>
#include <QTest>

// The facility registry container and the way guest database files are found.
class TestContainers : public QObject
{
    Q_OBJECT
private slots:
    void registryTablesAndSharedSequence()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TFrm_DataModule_Firma firma;
        firma.openRegistry(db.folder());

        auto columnsOf = [&firma](const QString &table) {
            fb::Statement s(firma.IBDatabase, firma.IBTransaction);
            s.setSql("select trim(rdb$field_name) from rdb$relation_fields "
                     "where rdb$relation_name = :t order by rdb$field_position");
            s.setParam(0, table);
            QStringList out;
            for (const fb::Row &r : s.fetchAll())
                out << r.value(0).toString();
            return out;
        };
        QCOMPARE(columnsOf("FIRMA_TANIM"), Schema::firmaTanimColumns());
        QCOMPARE(columnsOf("KULLANICI"), Schema::kullaniciColumns());

        // The fixture took 1 for its facility and 2 for its user.
        fb::DataSet *f = firma.Tbl_Firma_Tanim;
        f->open();
        f->append();
        f->setValue("FIRMA_KODU", "B");
        f->post();
        f->append();
        f->setValue("FIRMA_KODU", "C");
        f->post();
        fb::DataSet *u = firma.Tbl_Kullanici;
        u->open();
        u->append();
        QCOMPARE(u->value("ID").toInt(), 5);
        u->setValue("KULLANICI_ADI", QStringLiteral("Gülşen"));
        u->setValue("SIFRE", PasswordHash::hash("x"));
        u->setValue("YONETICI", true);
        u->post();
        firma.IBTransaction->commitRetaining();

        firma.Tbl_Kullanicilar->close();
        firma.Tbl_Kullanicilar->open();
        QVERIFY(firma.Tbl_Kullanicilar->locate("KULLANICI_ADI", QStringLiteral("Gülşen")));
        QVERIFY(PasswordHash::verify(firma.Tbl_Kullanicilar->value("SIFRE").toString(), "x"));
        QVERIFY(!PasswordHash::verify(firma.Tbl_Kullanicilar->value("SIFRE").toString(), "X"));
        QCOMPARE(firma.Tbl_Kullanicilar->value("YONETICI").toInt(), 1);

        firma.Tbl_Firmalar->open();
        QVERIFY(firma.Tbl_Firmalar->locate("FIRMA_KODU", TestDatabase::kFacility));
        QCOMPARE(firma.Tbl_Firmalar->value("DATA_YOL").toString(), TestDatabase::kFacility);
    }

    void guestFileFoundWithoutRegardToCase()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        // Stored as .Fdb (a folder from an earlier version), asked for as .FDB.
        const QString stored = DbPaths::guestDatabase(db.folder(), TestDatabase::kFacility);
        QVERIFY(stored.endsWith(".FDB"));
        const QString renamed = stored.chopped(2) + "db";
        QVERIFY(QFile::rename(DbPaths::resolve(stored), renamed));
        const QString asked = stored;
        QVERIFY(!QFile::exists(asked));
        TFrm_DataModule dm;
        dm.openGuestDatabase(asked);
        QVERIFY(dm.Database->isOpen());
    }

    void missingFilesFailWithTheEngineText()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TFrm_DataModule_Firma firma;
        try {
            firma.openRegistry(db.folder() + "/yok");
            QFAIL("opening a missing registry must fail");
        } catch (const fb::Error &e) {
            QVERIFY(!e.message().isEmpty());
        }
        // An empty DATA_YOL builds a name that ends in the separator and the extension.
        const QString path = DbPaths::guestDatabase(db.folder(), QString());
        QVERIFY(path.endsWith("/.FDB"));
        TFrm_DataModule dm;
        QVERIFY_THROWS_EXCEPTION(fb::Error, dm.openGuestDatabase(path));
        QVERIFY(!dm.Database->isOpen());
    }

    void remoteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << "/srv/ardemo/FIRMA.FDB" << false;
        QTest::newRow("relative") << "data/FIRMA.FDB" << false;
        QTest::newRow("drive letter") << "C:\\Kavro\\FIRMA.FDB" << false;
        QTest::newRow("host") << "localhost:/srv/FIRMA.FDB" << true;
        QTest::newRow("host and port") << "sunucu/3051:/srv/FIRMA.FDB" << true;
    }
    void remoteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QCOMPARE(fb::Database::isRemoteName(name), remote);
    }
};

QTEST_GUILESS_MAIN(TestContainers)
#include "tst_containers.moc"
