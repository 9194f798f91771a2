/*
 * Runs the admin command-line program as a child process and checks what it leaves on disk after
 * good and failed runs. The settings tests run a private ProgramFolder copy, so the program writes
 * its settings into that copy's Ayarlar folder. The full-disk tests use FullDisk. They make one
 * good run and take a snapshot, then fill the disk, run again and drain it, and expect exit code
 * 1, the Turkish full-disk sentence and the earlier bytes unchanged. The report rows share one
 * TestDatabase, made by the first row that needs it and released in cleanupTestCase, while the
 * seed test makes its own.
 */
#include "database.h"
#include "fulldisk.h"
#include "inifile.h"
#include "programfolder.h"
#include "settings.h"
#include "statement.h"
#include "tckimlikno.h"
#include "testdatabase.h"
#include "transaction.h"

#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps only the permission, setuid, setgid and sticky bits of st_mode, without the file-type
// bits; for example, a file readable and writable by its owner alone gives 0600.
unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The admin program run in place from the build folder, unlike the ProgramFolder copies that the
// settings tests run.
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
    void seedMakesDepartedGuests();
};

// The database password never comes from the command line; the file holding it is the
// owner's only.
void TstAdminCommands::settingsPasswordFromStandardInput()
{
    // The program runs from a private copy, so the settings file it writes lands in this test's
    // own Ayarlar folder.
    ProgramFolder program(u"ardemo-admin"_s);
    QVERIFY(program.isValid());
    const QString ini = Settings::dbAyarPath(program.path());

    // A password given as an argument is refused with exit code 2. The message points to
    // --password-stdin, and no settings file is written.
    Run r = runProgram(program.program(),
                       {u"settings"_s, u"sunucu:/srv/veri"_s, u"--password"_s, u"gizli"_s});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(u"--password-stdin"_s), qPrintable(r.err));
    QVERIFY(!QFile::exists(ini));

    // The input holds a Turkish letter and spaces and ends in a newline. "Çok Gizli 1\n" must be
    // read back as "Çok Gizli 1": the newline is dropped and the rest is kept whole.
    r = runProgram(
        program.program(),
        {u"settings"_s, u"sunucu:/srv/veri"_s, u"--user"_s, u"ARDEMO"_s, u"--password-stdin"_s},
        "Çok Gizli 1\n");
    QCOMPARE(r.exitCode, 0);
    // The password must not be echoed on standard output.
    QVERIFY(!r.out.contains(u"Gizli"_s));
    const Settings::DbSettings s = Settings::readDbSettings(ini);
    QCOMPARE(s.folder, u"sunucu:/srv/veri"_s);
    QCOMPARE(s.user, u"ARDEMO"_s);
    QCOMPARE(s.password, u"Çok Gizli 1"_s);
    // 0600 means the file can be read and written by its owner only.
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
    // FullDisk mounts a small file system; without the right to mount, the test is skipped rather
    // than failed.
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    ProgramFolder program(u"ardemo-admin"_s);
    QVERIFY(program.isValid());
    // The settings folder on the small disk.
    const QString ayarlar = program.path() + u"/Ayarlar"_s;
    // Ayarlar is replaced by a symbolic link to the small disk, so the settings file is written
    // there.
    QVERIFY(QDir(ayarlar).removeRecursively());
    QVERIFY(QFile::link(disk.path(), ayarlar));

    Run r = runProgram(program.program(), {u"settings"_s, u"/srv/ardemo/veri"_s});
    QCOMPARE(r.exitCode, 0);
    const QString ini = Settings::dbAyarPath(program.path());
    // The good file is kept byte for byte, so it can be compared after the failed run.
    const QByteArray earlier = readAll(ini);
    QVERIFY(earlier.contains("/srv/ardemo/veri"));

    // The disk is drained straight after the run, before any check. A failing check returns early,
    // and this order means it cannot leave the disk full.
    disk.fill();
    r = runProgram(program.program(), {u"settings"_s, u"/srv/ardemo/yeni"_s});
    disk.drain();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(u"Db_Ayar.ini"_s), qPrintable(r.err));
    // The old settings survive unchanged, and Db_Ayar.ini is the only entry on the disk, so no
    // scratch file is left behind.
    QCOMPARE(readAll(ini), earlier);
    QCOMPARE(folderEntries(disk.path()), QStringList{u"Db_Ayar.ini"_s});
}

void TstAdminCommands::reportOnFullDisk_data()
{
    QTest::addColumn<QString>("extension");
    // One row for each output format the report command writes.
    for (const char *e : {"pdf", "tif", "bmp", "jpg", "html", "rtf", "xls", "xml", "csv", "txt"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TstAdminCommands::reportOnFullDisk()
{
    QFETCH(QString, extension);
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    // One database serves every row. It is made on the first row and kept in m_db until
    // cleanupTestCase.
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
    // Takes a snapshot of every file on the disk and its contents after the good run.
    QMap<QString, QByteArray> earlier;
    for (const QString &e : folderEntries(disk.path()))
        earlier.insert(e, readAll(disk.filePath(e)));
    QVERIFY(!earlier.value(u"liste."_s + extension).isEmpty());

    disk.fill();
    r = runProgram(admin(), args);
    disk.drain();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    // QMap keys come out sorted, so the names must match in order. Both names and bytes must be
    // unchanged: the earlier report is not replaced by a partial one, and nothing extra is left
    // behind.
    QCOMPARE(folderEntries(disk.path()), earlier.keys());
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        QVERIFY2(readAll(disk.filePath(it.key())) == it.value(), qPrintable(it.key()));
}

// A disk too small for the databases: init names the file and the reason, takes away what it
// made, and runs through once there is room.
void TstAdminCommands::initUndoesWhatItMadeAndRunsAgain()
{
    // The size argument 1 << 20 is 1,048,576, which the comment above calls too small for the
    // databases.
    FullDisk disk(1 << 20);
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    const QString folder = disk.filePath(u"veri"_s);
    const QStringList args{u"init"_s,   folder,     u"--facility"_s, u"OTEL9"_s,
                           u"--user"_s, u"kayit"_s, u"--password"_s, u"Parola9"_s};
    Run r = runProgram(admin(), args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"Diskte yer kalmadı."_s), qPrintable(r.err));
    // The message must name a path inside the target folder.
    QVERIFY2(r.err.contains(folder + u'/'), qPrintable(r.err));
    // The disk must be left empty, so even the veri folder that init created is gone.
    QVERIFY2(folderEntries(disk.path()).isEmpty(),
             qPrintable(folderEntries(disk.path()).join(u' ')));

    // Remounts the same tmpfs with size=64m, so the same path gains room without being unmounted.
    QVERIFY(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT,
                    "size=64m") == 0);
    r = runProgram(admin(), args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // A second run must go through. FIRMA.FDB must open as a database, and the empty-data copy and
    // the facility's own OTEL9.FDB must exist.
    fb::Database firma;
    firma.setDatabaseName(folder + u"/FIRMA.FDB"_s);
    firma.open();
    QVERIFY(firma.isOpen());
    firma.close();
    QVERIFY(QFile::exists(folder + u"/Bos_Data/DATA.FDB"_s));
    QVERIFY(QFile::exists(folder + u"/OTEL9.FDB"_s));
}

// Departed guests are made by the engine in batches; they must look like guests who really
// left: a valid identity number for citizens, a departure after the arrival and not later than
// today. The staying guests come on top, and the table's indexes are in use again afterwards.
void TstAdminCommands::seedMakesDepartedGuests()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // 250 guests of which 200 are departed leaves 50 staying guests.
    Run r = runProgram(admin(), {u"seed"_s, db.folder(), u"--facility"_s, TestDatabase::kFacility,
                                 u"--guests"_s, u"250"_s, u"--departed"_s, u"200"_s});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(u"250 örnek konuk eklendi (200 ayrılmış)"_s), qPrintable(r.out));

    fb::Database guests;
    guests.setDatabaseName(db.guestPath());
    guests.open();
    fb::Transaction tr(&guests);
    fb::Statement s(&guests, &tr);
    // Rows are grouped by DURUMU and sorted, so row 0 is '0' and row 1 is '1'. '0' must hold 50
    // guests with no departure date. '1' must hold 200 guests with 200 distinct IDs and a latest
    // departure not after today.
    s.setSql(u"SELECT DURUMU, COUNT(*), COUNT(DISTINCT ID), MAX(AYRILISTARIHI) FROM KIMLIK "
             u"GROUP BY DURUMU ORDER BY DURUMU"_s);
    const QVector<fb::Row> counts = s.fetchAll();
    QCOMPARE(counts.size(), 2);
    QCOMPARE(counts[0].value(0).toString(), u"0"_s);
    QCOMPARE(counts[0].value(1).toInt(), 50);
    QVERIFY(counts[0].value(3).isNull());
    QCOMPARE(counts[1].value(0).toString(), u"1"_s);
    QCOMPARE(counts[1].value(1).toInt(), 200);
    QCOMPARE(counts[1].value(2).toInt(), 200);
    QVERIFY(counts[1].value(3).toDate() <= QDate::currentDate());

    s.setSql(u"SELECT ADI, SOYADI, UYRUK, TCKIMLIKNO, GELISTARIHI, AYRILISTARIHI, AYRILISSAATI "
             u"FROM KIMLIK WHERE DURUMU = '1'"_s);
    int citizens = 0;
    for (const fb::Row &g : s.fetchAll()) {
        QVERIFY(!g.value(0).toString().isEmpty());
        QVERIFY(!g.value(1).toString().isEmpty());
        // Departure must be strictly later than arrival.
        QVERIFY(g.value(5).toDate() > g.value(4).toDate());
        QVERIFY(g.value(6).toTime().isValid());
        if (g.value(2).toString() == u"TC"_s) {
            ++citizens;
            QVERIFY2(TcKimlikNoKontrol(g.value(3).toString()), qPrintable(g.value(3).toString()));
        }
    }
    // The bounds are exclusive; three in four of 200 gives about 150.
    QVERIFY(citizens > 100 && citizens < 200); // three in four, give or take

    // After seeding, no index of KIMLIK may still be marked inactive.
    s.setSql(u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'KIMLIK' "
             u"AND RDB$INDEX_INACTIVE = 1"_s);
    QCOMPARE(s.fetchAll().value(0).value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstAdminCommands)
#include "tst_admincommands.moc"
