// Backup of a large hotel's database folder against a plain gbak of the same files, in the
// same run: the backup alone (target 1.3x) and with its verification (target 2.5x).

#include "backupset.h"
#include "benchharness.h"
#include "fberror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace bench;

namespace {

bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    const QCommandLineOption db("db", "database folder (made with 100,000 guests when absent)",
                                "folder");
    const QCommandLineOption guests("guests", "guests of a folder made here", "n", "100000");
    const QCommandLineOption repeat("repeat", "repetitions", "n", "3");
    const QCommandLineOption json("json", "JSON output file", "file");
    cli.addOptions({db, guests, repeat, json});
    cli.process(app);

    QTemporaryDir scratch;
    QString folder = cli.value(db);
    if (folder.isEmpty()) {
        folder = scratch.filePath(QStringLiteral("data"));
        const QString admin = QCoreApplication::applicationDirPath() + "/../bin/ardemo-admin";
        fprintf(stderr, "making %s with %s guests\n", qPrintable(folder),
                qPrintable(cli.value(guests)));
        if (!runTool(admin, {"init", folder, "--facility", "BUYUK", "--user", "bench", "--password",
                             "bench"}) ||
            !runTool(admin,
                     {"seed", folder, "--facility", "BUYUK", "--guests", cli.value(guests)})) {
            fprintf(stderr, "cannot make the database folder\n");
            return 1;
        }
    }
    const Backup::Credentials cred{QStringLiteral("SYSDBA"), QStringLiteral("quillbarn")};
    const QStringList files = {QStringLiteral("FIRMA.FDB"), QStringLiteral("BUYUK.FDB"),
                               QStringLiteral("Bos_Data/DATA.FDB")};
    const QString sets = scratch.filePath(QStringLiteral("sets"));
    const QString plain = scratch.filePath(QStringLiteral("gbak"));
    QDir().mkpath(plain);

    // Ours: one set per repetition; the progress marks where the backups end and the checks
    // begin, so both figures come from the same run.
    std::vector<double> backupOnly;
    double checking = 0;
    QElapsedTimer clock;
    QString failure;
    auto ours = [&] {
        checking = 0;
        double checkStarted = -1;
        clock.start();
        const Backup::Result r =
            Backup::makeSet(folder, sets, cred, QDateTime::currentDateTime(), 1,
                            [&](int, int, const QString &what) {
                                const double now = double(clock.nsecsElapsed()) / 1e6;
                                if (checkStarted >= 0)
                                    checking += now - checkStarted;
                                checkStarted =
                                    what.startsWith(QStringLiteral("Denetleniyor")) ? now : -1;
                            });
        if (!r.ok)
            failure = r.error;
        backupOnly.push_back(double(clock.nsecsElapsed()) / 1e6 - checking);
    };
    auto reference = [&] {
        for (const QString &f : files) {
            const QString out = plain + u'/' + QFileInfo(f).completeBaseName() + ".fbk";
            QFile::remove(out);
            if (!runTool(QStringLiteral("gbak"),
                         {"-b", "-user", cred.user, QDir(folder).filePath(f), out}))
                failure = QStringLiteral("gbak failed on ") + f;
        }
    };
    Run run(cli.value(repeat).toInt());
    const Timing whole = run.compare(ours, reference);
    if (!failure.isEmpty()) {
        fprintf(stderr, "ardemo-backup-bench: %s\n", qPrintable(failure));
        return 1;
    }
    backupOnly.erase(backupOnly.begin()); // the warm-up
    Timing backup = whole;
    backup.ours = median(backupOnly);
    run.add(QStringLiteral("backup set (3 databases) vs gbak"), backup, Target::ratio(1.3));
    run.add(QStringLiteral("backup set with verification vs gbak"), whole, Target::ratio(2.5));
    run.printTable();
    if (cli.isSet(json))
        run.writeJson(cli.value(json));
    return 0;
}
