// ardemo-bench-app: the program as a clerk runs it, plus two command-line options through
// which the benchmark and the tests of the whole program drive it without a keyboard. It is
// never installed; the shipped program takes no such options.
//
//   --login FIRMA:KULLANICI:ŞİFRE   signs in with these as soon as the login shows
//   --report-shown                  once the main window is up, prints
//                                   "ardemo-bench shown peak_kb=N" and quits

#include "ardemoapplication.h"
#include "lockfolder.h"
#include "settings.h"
#include "startup.h"
#include "termination.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Linux keeps the starting process's peak across fork and exec in getrusage's figure, so a
// large parent would show as ours; the memory map's own high-water mark is this program's.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    fb::LockFolder::useOwn();
    // As in the shipped program: before anything else, so that no library's handler comes first.
    Termination::install();
    ArdemoApplication app(argc, argv);

    QCommandLineParser cli;
    cli.addHelpOption();
    const QCommandLineOption login(QStringLiteral("login"),
                                   QStringLiteral("Signs in with FIRMA:KULLANICI:ŞİFRE."),
                                   QStringLiteral("login"));
    const QCommandLineOption reportShown(
        QStringLiteral("report-shown"),
        QStringLiteral("Prints the peak memory once the main window is up, then quits."));
    cli.addOptions({login, reportShown});
    cli.process(app);

    // The password may itself hold a colon.
    const QString value = cli.value(login);
    const qsizetype first = value.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : value.indexOf(u':', first + 1);
    if (second < 0) {
        std::fputs("ardemo-bench-app: --login FIRMA:KULLANICI:ŞİFRE is required\n", stderr);
        return 2;
    }
    StartUp::Unattended unattended{
        value.left(first), value.mid(first + 1, second - first - 1), value.mid(second + 1), {}};
    if (cli.isSet(reportShown)) {
        unattended.mainWindowShown = [] {
            std::printf("ardemo-bench shown peak_kb=%ld\n", peakKilobytes());
            std::fflush(stdout);
            QCoreApplication::quit();
        };
    }
    return StartUp::run(Settings::programFolder(), nullptr, unattended);
}
