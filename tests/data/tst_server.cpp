#include "database.h"
#include "dataset.h"
#include "dbpaths.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The same database folder through a Firebird server on loopback: the program's code is the
// same, only the connection names a host.
class TestServer : public QObject
{
    Q_OBJECT
private slots:
    void openThroughServer()
    {
        const QString host = qEnvironmentVariable("ARDEMO_FB_SERVER");
        const QString password = qEnvironmentVariable("ARDEMO_FB_PASSWORD");
        if (host.isEmpty())
            QSKIP("no server given (run through run_server_test.sh)");
        TestDatabase db;
        QVERIFY(db.isValid());
        openToServer(db.folder());

        const QString remoteFolder = host + u':' + db.folder();
        TFrm_DataModule_Firma firma;
        firma.setCredentials("SYSDBA", password);
        firma.openRegistry(remoteFolder);
        firma.Tbl_Firmalar->open();
        QVERIFY(firma.Tbl_Firmalar->locate("FIRMA_KODU", TestDatabase::kFacility));

        TFrm_DataModule dm;
        dm.setCredentials("SYSDBA", password);
        dm.openGuestDatabase(remoteFolder + u'/' + TestDatabase::kFacility + ".FDB");
        dm.Tbl_Kimlik->open();
        dm.Tbl_Kimlik->append();
        dm.Tbl_Kimlik->setValue("ADI", QStringLiteral("SUNUCU ÜZERİNDEN"));
        dm.Tbl_Kimlik->post();
        dm.Tbl_Ulkeler->open();
        QVERIFY(dm.Tbl_Ulkeler->locate("KODU", "TC"));
        QCOMPARE(dm.Tbl_Ulkeler->value("ULKE").toString(), QStringLiteral("TÜRKİYE"));
        dm.Database->close(); // commits

        // Read back through the embedded engine.
        TFrm_DataModule local;
        local.openGuestDatabase(db.guestPath());
        local.Tbl_Kimlik->open();
        QCOMPARE(local.Tbl_Kimlik->recordCount(), 1);
        QCOMPARE(local.Tbl_Kimlik->value("ADI").toString(), QStringLiteral("SUNUCU ÜZERİNDEN"));
    }

    // A folder made by the set-up command, opened as the login opens it: the facility's file
    // through the name the registry gives, on a file system that tells letters apart.
    void registerMadeByInitOpensThroughServer()
    {
        const QString host = qEnvironmentVariable("ARDEMO_FB_SERVER");
        const QString password = qEnvironmentVariable("ARDEMO_FB_PASSWORD");
        if (host.isEmpty())
            QSKIP("no server given (run through run_server_test.sh)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("veri");
        QProcess init;
        init.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + "/ardemo-admin",
                   {"init", folder, "--facility", "OTEL", "--user", "admin", "--password", "x"});
        QVERIFY(init.waitForFinished(120000));
        QVERIFY2(init.exitCode() == 0, init.readAllStandardError().constData());
        openToServer(dir.path());

        const QString remoteFolder = host + u':' + folder;
        TFrm_DataModule_Firma firma;
        firma.setCredentials("SYSDBA", password);
        firma.openRegistry(remoteFolder);
        firma.Tbl_Firmalar->open();
        QVERIFY(firma.Tbl_Firmalar->locate("FIRMA_KODU", "OTEL"));
        TFrm_DataModule dm;
        dm.setCredentials("SYSDBA", password);
        dm.openGuestDatabase(
            DbPaths::guestDatabase(remoteFolder, firma.Tbl_Firmalar->text("DATA_YOL")));
        dm.Tbl_Kimlik->open();
        QCOMPARE(dm.Tbl_Kimlik->recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
