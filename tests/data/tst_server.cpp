#include "database.h"
#include "dataset.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
        // The server runs as its own user and must reach the files.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QFile::setPermissions(db.folder(),
                              all | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        QDirIterator it(db.folder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), all);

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
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
