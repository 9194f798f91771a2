#include "database.h"
#include "dataset.h"
#include "fulldisk.h"
#include "inifile.h"
#include "programfolder.h"
#include "settings.h"
#include "statement.h"
#include "testdatabase.h"
#include "transaction.h"

#include <QDeadlineTimer>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Waits, without a clock of its own, until `ready` holds or the process has ended.
template <typename Ready> bool waitUntil(QProcess &p, Ready ready)
{
    QDeadlineTimer deadline(120000);
    while (!ready()) {
        if (p.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        p.waitForFinished(50);
    }
    return true;
}

// True once the process holds the file open: its handlers are in place long before that.
bool holdsOpen(qint64 pid, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QDir fds(u"/proc/%1/fd"_s.arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() == canonical)
            return true;
    }
    return false;
}

int guestCount(const QString &guestDatabase)
{
    fb::Database db;
    db.setDatabaseName(guestDatabase);
    db.open();
    fb::Transaction tr(&db);
    fb::Statement s(&db, &tr);
    s.setSql(u"SELECT COUNT(*) FROM KIMLIK"_s);
    const auto rows = s.fetchAll();
    return rows.isEmpty() ? -1 : rows.first().value(0).toInt();
}

} // namespace

// SIGTERM (a desktop's logout, `timeout`, a service manager) and SIGINT (Ctrl+C) end both
// programs within two seconds, in order: exit code 128 + the signal, databases whole.
class TstSignals : public QObject
{
    Q_OBJECT

private slots:
    void adminStopsLongWork_data();
    void adminStopsLongWork();
    void programClosesSignedIn_data();
    void programClosesSignedIn();
};

void TstSignals::adminStopsLongWork_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("departed");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    // Departed guests are made by the engine in committed batches; the batch under way goes.
    QTest::newRow("SIGTERM, departed guests") << int(SIGTERM) << true;
}

void TstSignals::adminStopsLongWork()
{
    QFETCH(int, signal);
    QFETCH(bool, departed);
    TestDatabase db;
    QVERIFY(db.isValid());
    const QStringList before = folderEntries(db.folder());

    QStringList args{u"seed"_s,     db.folder(),  u"--facility"_s, TestDatabase::kFacility,
                     u"--guests"_s, u"50000000"_s};
    if (departed)
        args << u"--departed"_s << u"50000000"_s;
    QProcess p;
    p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s, args);
    QVERIFY(waitUntil(p, [&] { return holdsOpen(p.processId(), db.guestPath()); }));
    ::kill(pid_t(p.processId()), signal);
    // Generous: a loaded machine must not fail it; a program that ignores the signal never ends.
    QVERIFY2(p.waitForFinished(20000), "still running long after the signal");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(u"Sinyalle durduruldu"_s), qPrintable(err));

    // The unfinished work is rolled back; the database opens and answers.
    const int left = guestCount(db.guestPath());
    if (departed)
        QCOMPARE(left % 100000, 0);
    else
        QCOMPARE(left, 0);
    QCOMPARE(folderEntries(db.folder()), before);
}

void TstSignals::programClosesSignedIn_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TstSignals::programClosesSignedIn()
{
    QFETCH(int, signal);
    TestDatabase db;
    QVERIFY(db.isValid());
    // The program's own start-up and end, signed in from the command line.
    ProgramFolder program(u"ardemo-bench-app"_s);
    QVERIFY(program.isValid());
    IniFile ini(Settings::dbAyarPath(program.path()));
    ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, db.folder());
    QVERIFY(ini.save());
    const QString acilis = Settings::acilisPath(program.path());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.start(program.program(), {u"--login"_s, TestDatabase::kFacility + u':' + TestDatabase::kUser +
                                                  u':' + TestDatabase::kPassword});
    // The login writes Acilis.ini once the main window is up.
    QVERIFY2(waitUntil(p, [&] { return QFile::exists(acilis); }),
             qPrintable(QString::fromUtf8(p.readAllStandardError())));
    ::kill(pid_t(p.processId()), signal);
    // Generous: a loaded machine must not fail it; a program that ignores the signal never ends.
    QVERIFY2(p.waitForFinished(20000), "still running long after the signal");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
    // The orderly end, not the emergency one.
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(!err.contains(u"bitiremeden"_s), qPrintable(err));
    QCOMPARE(guestCount(db.guestPath()), 0);
    fb::Database firma;
    firma.setDatabaseName(db.firmaPath());
    firma.open();
    QVERIFY(firma.isOpen());
}

QTEST_GUILESS_MAIN(TstSignals)
#include "tst_signals.moc"
