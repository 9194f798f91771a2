/*
 * Exercises the backup layer against real database folders. Backup::makeSet writes a set folder
 * named from a given time, holding backup files and a manifest. Backup::listSets and Backup::prune
 * read those folders back, Backup::restoreSet writes databases into a target folder, and the
 * ardemo-admin program runs the same steps as commands. The helpers build the inputs: addGuests
 * fills a guest database, fakeSet forges a set as an earlier run would leave it, and SmallDisk or
 * a file size limit makes writes fail. Each test checks both the returned result and what is left
 * on disk, so a failed or interrupted run must leave earlier sets and foreign folders as they
 * were.
 */
#include "backupset.h"
#include "database.h"
#include "definitionstest.h"
#include "safefile.h"
#include "testdatabase.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Credentials handed to every Backup call in these tests.
const Backup::Credentials kCred{u"SYSDBA"_s, QString()};

// Returns only the permission bits, with the file type bits masked off, so a value compares
// directly with 0700 or 0600. lstat inspects a link itself rather than its target. If the call
// fails, st stays zeroed from the brace initialiser and the result is 0.
unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Lists every name in a folder, hidden ones included, sorted by name, so leftover dot-prefixed
// work folders show up in the comparisons.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A few guests, one with Turkish letters, so every table of the guest database has rows.
void addGuests(const QString &guestDatabase)
{
    fb::Database db;
    db.setDatabaseName(guestDatabase);
    db.open();
    // Inserts two KIMLIK rows and one TEMP row; the counts 2 and 1 checked later in the manifest
    // and after restores come from here.
    for (const char *sql :
         {"INSERT INTO KIMLIK (ID, ODANO, ADI, SOYADI, DURUMU) VALUES (1, '101', 'Ayşe', "
          "'Güneş', '0')",
          "INSERT INTO KIMLIK (ID, ODANO, ADI, SOYADI, DURUMU) VALUES (2, '102', 'İsmail', "
          "'Öztürk', '1')",
          "INSERT INTO TEMP (ID, ODANO, ADI, SOYADI, DURUMU) VALUES (1, '101', 'Ayşe', "
          "'Güneş', '0')"})
        db.executeImmediate(QString::fromUtf8(sql));
    db.close();
}

// A set folder as an earlier run left it, with a small backup file of its own.
QString fakeSet(const QString &root, const QDateTime &time, const QString &program = u"Ardemo"_s)
{
    // The name comes from Backup::setName, so listSets and prune recognise the folder as a set by
    // its name.
    const QString folder = QDir(root).filePath(Backup::setName(time));
    QDir().mkpath(folder);
    // The content is a short text, not a real backup; the tests that use it need only its name and
    // presence.
    writeFileSafely(folder + u"/FIRMA.FBK"_s, "yedek");
    Backup::Manifest m;
    m.created = time;
    m.databases.append({u"FIRMA.FDB"_s, u"FIRMA.FBK"_s, u"/eski/FIRMA.FDB"_s, 5, {}});
    QByteArray json = m.toJson();
    // For any other program name, the serialised program field is rewritten so that prune must
    // treat the set as foreign. This works only if toJson writes the program as the quoted string
    // "Ardemo".
    if (program != u"Ardemo"_s)
        json.replace("\"Ardemo\"", '"' + program.toUtf8() + '"');
    writeFileSafely(folder + u'/' + Backup::kManifestName, json);
    return folder;
}

// Result of one ardemo-admin call: the exit code, or -1 when the process did not exit normally,
// plus its decoded output streams.
struct Run
{
    int code;
    QString out;
    QString err;
};

Run admin(const QStringList &args)
{
    QProcess p;
    // The executable is looked up in the folder named by ARDEMO_BIN_DIR; waitForFinished(-1)
    // blocks with no timeout.
    p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A small file system that fills up, unmounted again with the object.
class SmallDisk
{
public:
    // Mounts a tmpfs of the given size at path with owner-only access. Mounting needs privileges,
    // so m_mounted records whether it worked and callers fall back when it did not.
    explicit SmallDisk(const QString &path, const QString &size) : m_path(path)
    {
        m_mounted = QProcess::execute(u"mount"_s,
                                      {u"-t"_s, u"tmpfs"_s, u"-o"_s,
                                       u"size="_s + size + u",mode=0700"_s, u"tmpfs"_s, path}) == 0;
    }
    // Unmounts only what this object itself mounted.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(u"umount"_s, {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// Each slot is an independent case that builds its own TestDatabase and temporary folders, so
// nothing carries over between them.
class TstBackup : public QObject
{
    Q_OBJECT
private slots:
    // Full round trip: make a set, check its layout, permissions and manifest row counts, then
    // restore it into an empty folder and compare the data table by table.
    void setRestoresEveryRow()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        addGuests(db.guestPath());
        QTemporaryDir backups;
        const QString root = backups.filePath(u"Yedek"_s);
        const QDateTime now(QDate(2026, 12, 13), QTime(5, 27, 0));
        // Collects the third argument of the progress callback to confirm that the check step ran
        // for the guest database.
        QStringList steps;
        const Backup::Result r =
            Backup::makeSet(db.folder(), root, kCred, now, 0,
                            [&steps](int, int, const QString &what) { steps << what; });
        QVERIFY2(r.ok, qPrintable(r.error));
        // The set folder is named from the time passed in, not from the clock, which makes the
        // path predictable.
        QCOMPARE(r.setFolder, root + u"/2026-12-13_052700"_s);
        QVERIFY(steps.contains(u"Denetleniyor: OTEL1.FDB"_s));
        // Nothing half-made is left beside the set; the set is private to its owner.
        QCOMPARE(entries(root), QStringList{u"2026-12-13_052700"_s});
        // makeSet gives both the root it creates and the set owner-only access, and every file
        // inside, at any depth, must be 0600.
        QCOMPARE(modeOf(root), 0700u);
        QCOMPARE(modeOf(r.setFolder), 0700u);
        // Three backup files, one of them inside the Bos_Data subfolder, plus the manifest.
        QCOMPARE(entries(r.setFolder), (QStringList{u"Bos_Data"_s, u"FIRMA.FBK"_s, u"OTEL1.FBK"_s,
                                                    Backup::kManifestName}));
        QDirIterator files(r.setFolder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QCOMPARE(modeOf(files.next()), 0600u);

        const auto manifest = Backup::Manifest::read(r.setFolder);
        QVERIFY(manifest);
        QCOMPARE(manifest->databases.size(), 3);
        // Entry 1 is the guest database. Its KIMLIK and TEMP counts match what addGuests inserted,
        // and ULKE shows that tables filled by TestDatabase are counted as well.
        QCOMPARE(manifest->databases[1].database, u"OTEL1.FDB"_s);
        QCOMPARE(manifest->databases[1].rows.value(u"KIMLIK"_s), 2);
        QCOMPARE(manifest->databases[1].rows.value(u"TEMP"_s), 1);
        QVERIFY(manifest->databases[1].rows.value(u"ULKE"_s) > 0);
        const auto sets = Backup::listSets(root);
        QCOMPARE(sets.size(), 1);
        QVERIFY(sets.first().problem.isEmpty());
        QCOMPARE(sets.first().databases, 3);

        QTemporaryDir target;
        // The target is empty, so the restore must move nothing aside.
        const Backup::RestoreResult rr =
            Backup::restoreSet(r.setFolder, target.path(), false, kCred, now);
        QVERIFY2(rr.status == Backup::RestoreStatus::Ok, qPrintable(rr.error));
        QVERIFY(rr.movedAside.isEmpty());
        // countRows of each restored database must equal that of its source, the Bos_Data one
        // included.
        for (const QString &name : {u"FIRMA.FDB"_s, u"OTEL1.FDB"_s, u"Bos_Data/DATA.FDB"_s}) {
            QCOMPARE(Backup::countRows(target.filePath(name), kCred),
                     Backup::countRows(db.folder() + u'/' + name, kCred));
        }
        // Comparing the stored names checks that Turkish letters survive the round trip, beyond
        // the row counts.
        QCOMPARE(storedRows(target.filePath(u"OTEL1.FDB"_s),
                            u"SELECT ADI, SOYADI FROM KIMLIK ORDER BY ID"_s),
                 storedRows(db.guestPath(), u"SELECT ADI, SOYADI FROM KIMLIK ORDER BY ID"_s));
        QCOMPARE(storedValue(target.filePath(u"FIRMA.FDB"_s), u"SELECT FIRMA_KODU FROM "
                                                              "FIRMA_TANIM"_s)
                     .toString(),
                 TestDatabase::kFacility);
    }

    // Two ways the guest database can be unreadable: its bytes overwritten, or the file removed.
    void unreadableDatabaseFailsTheRun_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged") << u"damaged"_s;
        QTest::newRow("missing") << u"missing"_s;
    }
    void unreadableDatabaseFailsTheRun()
    {
        QFETCH(QString, damage);
        TestDatabase db;
        QVERIFY(db.isValid());
        if (damage == u"missing"_s) {
            QVERIFY(QFile::remove(db.guestPath()));
        } else {
            QFile f(db.guestPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites every byte with one repeated value while keeping the file size.
            f.write(QByteArray(f.size(), '\x5a'));
        }
        QTemporaryDir backups;
        // An earlier set that the failed run must not remove.
        const QString earlier = fakeSet(backups.path(), QDateTime(QDate(2026, 12, 1), QTime()));
        const Backup::Result r =
            Backup::makeSet(db.folder(), backups.path(), kCred, QDateTime::currentDateTime(), 1);
        QVERIFY(!r.ok);
        // The error must begin with the Turkish sentence and the path of the failing database; the
        // comparison ignores case.
        QVERIFY2(r.error.startsWith(u"Veri tabanı yedeklenemedi: "_s + db.guestPath(),
                                    Qt::CaseInsensitive),
                 qPrintable(r.error));
        // The engine's own reason is under the Turkish sentence.
        QVERIFY(r.error.count(u'\n') >= 1);
        // Only the earlier set remains: no half-written set or hidden work folder is left, and
        // listSets still finds that one set.
        QCOMPARE(entries(backups.path()), QStringList{QFileInfo(earlier).fileName()});
        QCOMPARE(Backup::listSets(backups.path()).size(), 1);
    }

    // A run killed half-way leaves its hidden folder; the next run removes it, but not the one
    // of a run still at work, and a link planted at a work folder's name is never followed.
    void nextRunRemovesWhatAKilledRunLeft()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        QTemporaryDir backups, elsewhere;
        const QString root = backups.path();
        // A hidden work folder in the form .<set name>.tmp with partial content, as an interrupted
        // run leaves it.
        const QString left = root + u"/.2026-12-01_080000.tmp"_s;
        QVERIFY(QDir().mkpath(left + u"/Bos_Data"_s));
        writeFileSafely(left + u"/FIRMA.FBK"_s, "yarim");
        const QString busy = root + u"/.2026-12-02_080000.tmp"_s;
        QVERIFY(QDir().mkpath(busy));
        // An exclusive flock held on this folder marks it as in use by a live run; makeSet must
        // leave a locked work folder in place.
        const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
        const QDateTime now(QDate(2026, 12, 3), QTime(8, 0));
        writeFileSafely(elsewhere.path() + u"/kalmali"_s, "baskasinin");
        // The link sits at the very name this run's own work folder gets from now. Following it
        // would write into the other folder or clear it.
        QVERIFY(QFile::link(elsewhere.path(), root + u"/.2026-12-03_080000.tmp"_s));

        // The lock is released only after makeSet returns, so the run sees it held the whole time.
        const Backup::Result r = Backup::makeSet(db.folder(), root, kCred, now, 0);
        ::close(held);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo(busy).isDir());
        QVERIFY(QFile::exists(elsewhere.path() + u"/kalmali"_s));
        // The finished set is a real directory, not the planted link.
        QVERIFY(QFileInfo(r.setFolder).isDir() && !QFileInfo(r.setFolder).isSymLink());
    }

    void keepPrunesOnlyFoldersWithOurManifest()
    {
        QTemporaryDir backups;
        const QString root = backups.path();
        QStringList ours;
        // Four sets of this program, one per consecutive day.
        for (int day = 1; day <= 4; ++day)
            ours << fakeSet(root, QDateTime(QDate(2026, 12, day), QTime(8, 0)));
        // Look like sets by name, but the program did not make them.
        const QString foreign =
            fakeSet(root, QDateTime(QDate(2026, 11, 1), QTime(8, 0)), u"Baska"_s);
        // A folder with a set name but no manifest, then a folder whose name is not a set name at
        // all.
        const QString bare = QDir(root).filePath(u"2026-10-01_080000"_s);
        QDir().mkpath(bare);
        writeFileSafely(bare + u"/FIRMA.FBK"_s, "elle alinmis");
        const QString other = QDir(root).filePath(u"Fotograflar"_s);
        QDir().mkpath(other);

        // Keeping 2 of the 4 sets removes the two oldest, returned newest first. The foreign, bare
        // and other folders are neither counted nor touched.
        const QStringList removed = Backup::prune(root, 2);
        QCOMPARE(removed, (QStringList{ours[1], ours[0]}));
        QCOMPARE(entries(root),
                 (QStringList{u"2026-10-01_080000"_s, u"2026-11-01_080000"_s,
                              u"2026-12-03_080000"_s, u"2026-12-04_080000"_s, u"Fotograflar"_s}));
        QVERIFY(QFile::exists(foreign + u"/FIRMA.FBK"_s));
        QVERIFY(QFile::exists(bare + u"/FIRMA.FBK"_s));
    }

    void commandsBackupAndRestore()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        addGuests(db.guestPath());
        QTemporaryDir backups;
        // An old set that --keep 1 should prune once the new set exists, and a folder named like a
        // set but with no manifest, which must survive.
        const QString older = fakeSet(backups.path(), QDateTime(QDate(2020, 1, 1), QTime()));
        const QString foreign = QDir(backups.path()).filePath(u"2019-01-01_000000"_s);
        QDir().mkpath(foreign);

        Run b = admin({u"backup"_s, db.folder(), u"--to"_s, backups.path(), u"--keep"_s, u"1"_s});
        QVERIFY2(b.code == 0, qPrintable(b.err));
        // The path of the new set is taken from the last line of standard output.
        const QString set = b.out.trimmed().split(u'\n').last();
        QVERIFY2(QFile::exists(set + u'/' + Backup::kManifestName), qPrintable(b.out));
        QVERIFY(!QFileInfo::exists(older));
        QVERIFY(QFileInfo::exists(foreign));

        // Without --replace a folder with databases is left exactly as it was.
        addGuests(db.emptyGuestPath());
        const QStringList before = entries(db.folder());
        // A restore without --replace into a folder that has databases exits with 3 and leaves
        // every file as it was.
        Run refused = admin({u"restore"_s, set, db.folder()});
        QCOMPARE(refused.code, 3);
        QVERIFY2(refused.err.contains(u"Klasörde veri tabanları var"_s), qPrintable(refused.err));
        QCOMPARE(entries(db.folder()), before);
        QCOMPARE(storedValue(db.emptyGuestPath(), u"SELECT COUNT(*) FROM KIMLIK"_s).toInt(), 2);

        // With --replace the set's copy is put in place and each replaced file is kept beside it
        // with a time in its name and the .eski ending.
        Run replaced = admin({u"restore"_s, set, db.folder(), u"--replace"_s});
        QVERIFY2(replaced.code == 0, qPrintable(replaced.err));
        QCOMPARE(storedValue(db.emptyGuestPath(), u"SELECT COUNT(*) FROM KIMLIK"_s).toInt(), 0);
        QCOMPARE(storedValue(db.guestPath(), u"SELECT COUNT(*) FROM KIMLIK"_s).toInt(), 2);
        // The replaced files are kept aside, named with the time; the one with the extra
        // guests among them.
        const QStringList aside =
            QDir(db.folder() + u"/Bos_Data"_s).entryList({u"DATA.FDB.*.eski"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(storedValue(db.folder() + u"/Bos_Data/"_s + aside.first(),
                             u"SELECT COUNT(*) FROM KIMLIK"_s)
                     .toInt(),
                 2);
        // The two top-level databases leave two .eski files beside them.
        QCOMPARE(QDir(db.folder()).entryList({u"*.eski"_s}, QDir::Files).size(), 2);
        // No hidden .geri-yukleme-* work folder remains after the restore.
        QVERIFY(QDir(db.folder())
                    .entryList({u".geri-yukleme-*"_s}, QDir::Hidden | QDir::Dirs)
                    .isEmpty());

        // A backup without --to and a restore without a target folder both exit with 2.
        QCOMPARE(admin({u"backup"_s, db.folder()}).code, 2);
        QCOMPARE(admin({u"restore"_s, set}).code, 2);
    }

    void fullDiskKeepsEarlierSets()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        QTemporaryDir backups;
        // A 160k tmpfs at the backup root; the earlier set is written after mounting, so it lives
        // on the small disk.
        SmallDisk disk(backups.path(), u"160k"_s);
        const QString earlier = fakeSet(backups.path(), QDateTime(QDate(2026, 12, 1), QTime()));

        // The old limit and SIGXFSZ handler are saved and put back right after makeSet so the rest
        // of the process writes normally. Ignoring SIGXFSZ makes an over-limit write fail with an
        // error instead of killing the process.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (!disk.mounted()) {
            // No tmpfs here: a file size limit fails the writes the same way.
            rlimit lim = old;
            // A limit of 131072 bytes per file.
            lim.rlim_cur = 128 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        const Backup::Result r =
            Backup::makeSet(db.folder(), backups.path(), kCred, QDateTime::currentDateTime(), 1);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!r.ok);
        // On tmpfs the error carries the system message for a full device; under the size limit
        // only a non-empty error is required.
        if (disk.mounted())
            QVERIFY2(r.error.contains(u"No space left on device"_s), qPrintable(r.error));
        else
            QVERIFY(!r.error.isEmpty());
        // The failed run leaves only the earlier set, still listed without a problem.
        QCOMPARE(entries(backups.path()), QStringList{QFileInfo(earlier).fileName()});
        QCOMPARE(Backup::listSets(backups.path()).size(), 1);
        QVERIFY(Backup::listSets(backups.path()).first().problem.isEmpty());
    }
};

// Runs with a core application object only, since these tests open no windows.
QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
