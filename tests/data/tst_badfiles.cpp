#include "database.h"
#include "dataset.h"
#include "fberror.h"
#include "inifile.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

// Missing and damaged database and settings files: each open fails with the engine's own
// text (which the error box shows), nothing crashes, the containers can still open the good
// files afterwards, and no good file is touched.
class TestBadFiles : public QObject
{
    Q_OBJECT
private slots:
    void registryMissingOrDamaged_data();
    void registryMissingOrDamaged();
    void guestDatabaseMissingOrDamaged_data();
    void guestDatabaseMissingOrDamaged();
    void settingsFolderUnwritable();
    void engineTextExplained_data();
    void engineTextExplained();

private:
    static QByteArray ozet(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Copies a database cut to `keep` bytes (-1: not at all) into a fresh folder.
    static void bozukKopya(const QString &from, const QString &to, qint64 keep)
    {
        if (keep < 0)
            return;
        QFile in(from);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(to);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray b = in.read(keep);
        out.write(b);
    }
};

void TestBadFiles::registryMissingOrDamaged_data()
{
    QTest::addColumn<qint64>("keep");
    QTest::newRow("missing") << qint64(-1);
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("first page only") << qint64(4096);
    QTest::newRow("cut in half") << qint64(-2);
}

void TestBadFiles::registryMissingOrDamaged()
{
    QFETCH(qint64, keep);
    TestDatabase db;
    QVERIFY(db.isValid());
    const QString bad = db.scratch() + "/bad";
    QDir().mkpath(bad);
    if (keep == -2)
        keep = QFileInfo(db.firmaPath()).size() / 2;
    bozukKopya(db.firmaPath(), bad + "/FIRMA.FDB", keep);

    TFrm_DataModule_Firma firma;
    try {
        firma.openRegistry(bad);
        QFAIL("a damaged registry opened");
    } catch (const fb::Error &e) {
        QVERIFY2(!e.message().isEmpty(), "the engine's text is shown");
    }
    QVERIFY(!firma.IBDatabase->isOpen());
    // Still usable: the good folder opens and lists its facility.
    firma.openRegistry(db.folder());
    firma.Tbl_Firmalar->open();
    QVERIFY(firma.Tbl_Firmalar->locate("FIRMA_KODU", TestDatabase::kFacility));
    firma.IBDatabase->close();
}

void TestBadFiles::guestDatabaseMissingOrDamaged_data()
{
    registryMissingOrDamaged_data();
}

void TestBadFiles::guestDatabaseMissingOrDamaged()
{
    QFETCH(qint64, keep);
    TestDatabase db;
    QVERIFY(db.isValid());
    const QByteArray empty = ozet(db.emptyGuestPath());
    const QString bad = db.scratch() + "/bad";
    QDir().mkpath(bad);
    if (keep == -2)
        keep = QFileInfo(db.guestPath()).size() / 2;
    bozukKopya(db.guestPath(), bad + "/OTEL1.FDB", keep);

    TFrm_DataModule dm;
    try {
        dm.openGuestDatabase(bad + "/OTEL1.Fdb");
        dm.Tbl_Kimlik->open();
        QFAIL("a damaged guest database opened");
    } catch (const fb::Error &e) {
        QVERIFY(!e.message().isEmpty());
    }
    dm.openGuestDatabase(db.guestPath());
    dm.Tbl_Kimlik->open();
    dm.Tbl_Kimlik->append();
    dm.Tbl_Kimlik->setValue("ADI", QStringLiteral("SONRA"));
    dm.Tbl_Kimlik->post();
    dm.Database->close();
    // The empty database the program copies from was not touched.
    QCOMPARE(ozet(db.emptyGuestPath()), empty);
}

void TestBadFiles::settingsFolderUnwritable()
{
    // The settings file's name taken by a folder stands in for a read-only Ayarlar (the
    // tests run as root, who may write anywhere).
    TestDatabase db;
    const QString path = db.scratch() + "/Db_Ayar.ini";
    QVERIFY(QDir().mkpath(path));
    IniFile ini(path);
    QCOMPARE(ini.value("Ayarlar", "DbYolu"), QString());
    ini.setValue("Ayarlar", "DbYolu", "C:\\Db");
    QString error;
    QVERIFY(!ini.save(&error));
    QVERIFY(!error.isEmpty());
    // A folder that does not exist at all.
    IniFile missing(db.scratch() + "/yok/Db_Ayar.ini");
    missing.setValue("Ayarlar", "DbYolu", "C:\\Db");
    QVERIFY(!missing.save(&error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestBadFiles)
#include "tst_badfiles.moc"

void TestBadFiles::engineTextExplained_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("folder");
    QTest::newRow("lock folder of another account")
        << QStringLiteral("Can not access lock files directory /tmp/firebird/") << "/tmp/firebird/";
    QTest::newRow("lock folder without a path")
        << QStringLiteral("Can not access lock files directory") << "/tmp/firebird";
    // What an account outside the group gets from the engine on Debian 12
    QTest::newRow("lock folder refused to a system call")
        << QStringLiteral("operating system directive access failed\n-Permission denied\n"
                          "-/tmp/firebird/")
        << "/tmp/firebird/";
    QTest::newRow("database file refused")
        << QStringLiteral("operating system directive access failed\n-Permission denied\n"
                          "-/srv/veri/FIRMA.FDB")
        << QString();
    QTest::newRow("damaged file") << QStringLiteral("file /x/FIRMA.FDB is not a valid database")
                                  << QString();
    QTest::newRow("missing file")
        << QStringLiteral("I/O error during \"open\" operation for file \"/x/FIRMA.FDB\"")
        << QString();
}

// The one engine failure the clerk's administrator can fix by hand is named in Turkish with
// the fix; every other text stays the engine's own.
void TestBadFiles::engineTextExplained()
{
    QFETCH(QString, engine);
    QFETCH(QString, folder);
    const QString shown = fb::explainedEngineText(engine);
    QVERIFY(shown.endsWith(engine));
    if (folder.isEmpty()) {
        QCOMPARE(shown, engine);
        return;
    }
    QVERIFY2(shown.contains(QStringLiteral("(%1)").arg(folder)), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("\"firebird\" grubuna")));
}
