#include "database.h"
#include "fulldisk.h"
#include "inifile.h"
#include "programfolder.h"
#include "settings.h"
#include "testdatabase.h"

#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QString admin()
{
    return qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s;
}

} // namespace

// ardemo-admin as a careless user or a full disk meets it: what it writes is whole or not
// written at all, the reason is said in Turkish and the exit code is not 0.
class TstAdminCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void cleanupTestCase() { m_db.reset(); }
    void settingsPasswordFromStandardInput();
    void settingsOnFullDisk();
    void reportOnFullDisk_data();
    void reportOnFullDisk();
    void initUndoesWhatItMadeAndRunsAgain();
};

// The database password never comes from the command line; the file holding it is the
// owner's only.
void TstAdminCommands::settingsPasswordFromStandardInput()
{
    ProgramFolder program(u"ardemo-admin"_s);
    QVERIFY(program.isValid());
    const QString ini = Settings::dbAyarPath(program.path());

    Run r = runProgram(program.program(),
                       {u"settings"_s, u"sunucu:/srv/veri"_s, u"--password"_s, u"gizli"_s});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(u"--password-stdin"_s), qPrintable(r.err));
    QVERIFY(!QFile::exists(ini));

    r = runProgram(
        program.program(),
        {u"settings"_s, u"sunucu:/srv/veri"_s, u"--user"_s, u"ARDEMO"_s, u"--password-stdin"_s},
        "Çok Gizli 1\n");
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!r.out.contains(u"Gizli"_s));
    const Settings::DbSettings s = Settings::readDbSettings(ini);
    QCOMPARE(s.folder, u"sunucu:/srv/veri"_s);
    QCOMPARE(s.user, u"ARDEMO"_s);
    QCOMPARE(s.password, u"Çok Gizli 1"_s);
    QCOMPARE(modeOf(ini), 0600u);

    // Another folder later keeps the password, and the file stays closed to others.
    r = runProgram(program.program(), {u"settings"_s, u"sunucu:/srv/baska"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(Settings::readDbSettings(ini).password, u"Çok Gizli 1"_s);
    QCOMPARE(modeOf(ini), 0600u);

    // Nothing on standard input changes nothing.
    r = runProgram(program.program(), {u"settings"_s, u"/yok"_s, u"--password-stdin"_s}, "");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(Settings::readDbSettings(ini).folder, u"sunucu:/srv/baska"_s);
}

void TstAdminCommands::settingsOnFullDisk()
{
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    ProgramFolder program(u"ardemo-admin"_s);
    QVERIFY(program.isValid());
    // The settings folder on the small disk.
    const QString ayarlar = program.path() + u"/Ayarlar"_s;
    QVERIFY(QDir(ayarlar).removeRecursively());
    QVERIFY(QFile::link(disk.path(), ayarlar));

    Run r = runProgram(program.program(), {u"settings"_s, u"/srv/ardemo/veri"_s});
    QCOMPARE(r.exitCode, 0);
    const QString ini = Settings::dbAyarPath(program.path());
    const QByteArray earlier = readAll(ini);
    QVERIFY(earlier.contains("/srv/ardemo/veri"));

    disk.fill();
    r = runProgram(program.program(), {u"settings"_s, u"/srv/ardemo/yeni"_s});
    disk.drain();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(u"Db_Ayar.ini"_s), qPrintable(r.err));
    QCOMPARE(readAll(ini), earlier);
    QCOMPARE(folderEntries(disk.path()), QStringList{u"Db_Ayar.ini"_s});
}

void TstAdminCommands::reportOnFullDisk_data()
{
    QTest::addColumn<QString>("extension");
    for (const char *e : {"pdf", "tif", "bmp", "jpg", "html", "rtf", "xls", "xml", "csv", "txt"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TstAdminCommands::reportOnFullDisk()
{
    QFETCH(QString, extension);
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    if (!m_db)
        m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    const QString out = disk.filePath(u"liste."_s + extension);
    const QStringList args{u"report"_s,
                           u"--template"_s,
                           qEnvironmentVariable("ARDEMO_SOURCE_DIR") +
                               u"/resources/Rapor/Egm.fr3"_s,
                           u"--source"_s,
                           u"current"_s,
                           u"--facility"_s,
                           TestDatabase::kFacility,
                           u"--db"_s,
                           m_db->folder(),
                           u"--out"_s,
                           out};
    Run r = runProgram(admin(), args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QMap<QString, QByteArray> earlier;
    for (const QString &e : folderEntries(disk.path()))
        earlier.insert(e, readAll(disk.filePath(e)));
    QVERIFY(!earlier.value(u"liste."_s + extension).isEmpty());

    disk.fill();
    r = runProgram(admin(), args);
    disk.drain();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    QCOMPARE(folderEntries(disk.path()), earlier.keys());
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        QVERIFY2(readAll(disk.filePath(it.key())) == it.value(), qPrintable(it.key()));
}

// A disk too small for the databases: init names the file and the reason, takes away what it
// made, and runs through once there is room.
void TstAdminCommands::initUndoesWhatItMadeAndRunsAgain()
{
    FullDisk disk(1 << 20);
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    const QString folder = disk.filePath(u"veri"_s);
    const QStringList args{u"init"_s,   folder,     u"--facility"_s, u"OTEL9"_s,
                           u"--user"_s, u"kayit"_s, u"--password"_s, u"Parola9"_s};
    Run r = runProgram(admin(), args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(folder + u'/'), qPrintable(r.err));
    QVERIFY2(folderEntries(disk.path()).isEmpty(),
             qPrintable(folderEntries(disk.path()).join(u' ')));

    QVERIFY(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT,
                    "size=64m") == 0);
    r = runProgram(admin(), args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    fb::Database firma;
    firma.setDatabaseName(folder + u"/FIRMA.FDB"_s);
    firma.open();
    QVERIFY(firma.isOpen());
    firma.close();
    QVERIFY(QFile::exists(folder + u"/Bos_Data/DATA.FDB"_s));
    QVERIFY(QFile::exists(folder + u"/OTEL9.FDB"_s));
}

QTEST_GUILESS_MAIN(TstAdminCommands)
#include "tst_admincommands.moc"
