#include "committedrows.h"
#include "database.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString admin()
{
    return qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s;
}

// Where the tool's engine keeps its lock folders when the runtime folder is not set.
QString lockBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime + u"/ardemo"_s;
    return u"/tmp/ardemo-%1"_s.arg(::geteuid());
}

struct Run
{
    int exitCode = -1;
    QByteArray errors;
    bool finished = false;
};

Run run(const QStringList &args, int limitMs)
{
    QProcess p;
    p.start(admin(), args);
    Run r;
    r.finished = p.waitForFinished(limitMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.errors = p.readAllStandardError();
    return r;
}

QStringList initArgs(const QString &folder)
{
    return {u"init"_s,   folder,     u"--facility"_s, u"OTEL"_s,
            u"--user"_s, u"admin"_s, u"--password"_s, u"gizli"_s};
}

} // namespace

// The set-up tool killed at random moments of its work, by SIGKILL as by a crash or SIGTERM
// as by a logout: a signal ends it promptly, and whatever it was doing when it died, the next
// program on the machine starts and works, and what the dead one left half-made goes away.
class TstFaults : public QObject
{
    Q_OBJECT

private slots:
    // Each program keeps the engine's locks in a folder of its own; a register another program
    // has open is refused with the holder named, never written by two engines at once.
    void registerInUseIsRefusedNamingItsHolder()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        const QStringList seed{u"seed"_s,     db.folder(), u"--facility"_s, TestDatabase::kFacility,
                               u"--guests"_s, u"5"_s};
        {
            fb::Database held;
            held.setDatabaseName(db.guestPath());
            held.open();
            const Run r = run(seed, 60000);
            QVERIFY(r.finished);
            QCOMPARE(r.exitCode, 1);
            const QString said = QString::fromUtf8(r.errors);
            QVERIFY2(said.contains(u"Veri tabanı şu anda başka bir programda açık: tst_faults "
                                   u"(süreç %1)"_s.arg(QCoreApplication::applicationPid())),
                     qPrintable(said));
        }
        QCOMPARE(storedValue(db.guestPath(), u"select count(*) from kimlik"_s).toInt(), 0);
        const Run r = run(seed, 60000);
        QVERIFY2(r.exitCode == 0, r.errors.constData());
        QCOMPARE(storedValue(db.guestPath(), u"select count(*) from kimlik"_s).toInt(), 5);
    }

    void everyKillLeavesTheMachineWorking()
    {
        const int kills = qEnvironmentVariableIsSet("ARDEMO_FAULT_KILLS")
                              ? qEnvironmentVariableIntValue("ARDEMO_FAULT_KILLS")
                              : 100;
        const quint32 seed = qEnvironmentVariableIsSet("ARDEMO_FAULT_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ARDEMO_FAULT_SEED"))
                                 : quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo("%d kills, ARDEMO_FAULT_SEED=%u", kills, seed);
        QRandomGenerator random(seed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(u"veri"_s);
        const QString backups = dir.filePath(u"yedek"_s);
        Run r = run(initArgs(data), 60000);
        QVERIFY2(r.exitCode == 0, r.errors.constData());
        r = run({u"seed"_s, data, u"--facility"_s, u"OTEL"_s, u"--guests"_s, u"200"_s}, 60000);
        QVERIFY2(r.exitCode == 0, r.errors.constData());
        r = run({u"backup"_s, data, u"--to"_s, backups}, 120000);
        QVERIFY2(r.exitCode == 0, r.errors.constData());
        const QStringList sets = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), 1);
        const QString setFolder = QDir(backups).filePath(sets.first());

        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QList<qint64> killed;
        for (int i = 0; i < kills; ++i) {
            const QString fresh = dir.filePath(u"yeni%1"_s.arg(i));
            QStringList args;
            switch (random.bounded(5)) {
            case 0:
                args = initArgs(dir.filePath(u"yarim%1"_s.arg(i)));
                break;
            case 1:
                args = {u"seed"_s, data, u"--facility"_s, u"OTEL"_s, u"--guests"_s, u"50"_s};
                break;
            case 2:
                args = {u"backup"_s, data, u"--to"_s, backups, u"--keep"_s, u"2"_s};
                break;
            case 3:
                args = {u"restore"_s, setFolder, dir.filePath(u"geri%1"_s.arg(i))};
                break;
            default:
                args = {u"notify"_s,   u"--facility"_s,        u"OTEL"_s, u"--date"_s, today,
                        u"--folder"_s, dir.filePath(u"egm"_s), u"--db"_s, data};
                break;
            }
            const bool term = random.bounded(2) == 0;
            QProcess p;
            p.start(admin(), args);
            QVERIFY(p.waitForStarted());
            killed << p.processId();
            QTest::qWait(int(random.bounded(1500)));
            if (p.state() == QProcess::Running)
                ::kill(pid_t(p.processId()), term ? SIGTERM : SIGKILL);
            const QString what = args.first() + (term ? u" SIGTERM"_s : u" SIGKILL"_s);
            // A signal ends the tool whatever its engine is doing.
            QVERIFY2(p.state() == QProcess::NotRunning || p.waitForFinished(10000),
                     qPrintable(what + u" did not end"_s));

            r = run(initArgs(fresh), 30000);
            QVERIFY2(r.finished, qPrintable(u"init after "_s + what + u" hung"_s));
            QVERIFY2(r.exitCode == 0, qPrintable(what + u": "_s + QString::fromUtf8(r.errors)));
            QDir(fresh).removeRecursively();
        }

        // A backup after the kills leaves no half-made set behind, and the killed processes'
        // lock folders are gone.
        r = run({u"backup"_s, data, u"--to"_s, backups}, 120000);
        QVERIFY2(r.exitCode == 0, r.errors.constData());
        const QStringList hidden =
            QDir(backups).entryList({u".*.tmp"_s}, QDir::Dirs | QDir::Hidden);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
        for (const qint64 pid : std::as_const(killed))
            QVERIFY(!QFileInfo::exists(lockBase() + u"/firebird-%1"_s.arg(pid)));
    }
};

QTEST_GUILESS_MAIN(TstFaults)
#include "tst_faults.moc"
