#include "startup.h"

#include "backupsettings.h"
#include "dataset.h"
#include "termination.h"
#include "tfrm_giris.h"
#include "tfrm_yedekleme.h"
#include "tfrmanaform.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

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

namespace StartUp {

void endBySignal(QObject &containers, int signal)
{
    QList<fb::DataSet *> dataSets = containers.findChildren<fb::DataSet *>();
    for (QWidget *w : QApplication::topLevelWidgets())
        dataSets += w->findChildren<fb::DataSet *>();
    for (fb::DataSet *ds : std::as_const(dataSets)) {
        if (ds->state() == fb::DataSet::State::Edit || ds->state() == fb::DataSet::State::Insert)
            ds->cancel();
    }
    // Leaves every loop, modal windows' and message boxes' included; a loop started after
    // this returns at once, so nothing waits for an answer any more.
    QCoreApplication::exit(Termination::exitCode(signal));
}

int run(const QString &programFolder, CredentialStore *credentials)
{
    // Benchmark only: a signed-in run leaves the desktop's credential store alone.
    if (qEnvironmentVariableIsSet("ARDEMO_BENCH_LOGIN"))
        credentials = nullptr;
    // Owns the data containers for the whole run; the main window goes before them.
    QObject containers;
    QPointer<TFRMANAFORM> mainWindow;
    int endedBy = 0;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (Termination::notifyDescriptor() >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(Termination::notifyDescriptor(),
                                                           QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [&] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(Termination::notifyDescriptor(), &byte, 1);
            if (endedBy != 0)
                return;
            endedBy = Termination::requested();
            endBySignal(containers, endedBy);
        });
    }
    {
        TFrm_Giris login(programFolder, credentials, &containers);
        login.exec();
        mainWindow = login.mainWindow();
    }
    if (endedBy != 0) {
        delete mainWindow;
        return Termination::exitCode(endedBy);
    }
    // Benchmark only: report once the shown main window's first events are handled, and quit.
    if (mainWindow && qEnvironmentVariableIsSet("ARDEMO_BENCH_REPORT_SHOWN")) {
        QTimer::singleShot(0, [] {
            printf("ardemo-bench shown peak_kb=%ld\n", peakKilobytes());
            fflush(stdout);
            QCoreApplication::quit();
        });
    }
    if (!mainWindow)
        return 0; // a cancelled login leaves no window, and the loop would never return
    // A failed automatic backup is told at the next start; the day's first start makes one.
    showPendingBackupFailure(programFolder, mainWindow);
    if (BackupSettings::due(BackupSettings::read(programFolder), BackupSettings::Moment::Start,
                            QDate::currentDate())) {
        if (!runAutomaticBackup(programFolder, mainWindow, QDateTime::currentDateTime()))
            showPendingBackupFailure(programFolder, mainWindow);
    }
    const int result = QApplication::exec();
    delete mainWindow;
    if (endedBy != 0)
        return Termination::exitCode(endedBy); // a signal asks for a prompt end, not a backup
    // After the main window has closed its guest database, so the set holds the day's work.
    if (BackupSettings::due(BackupSettings::read(programFolder), BackupSettings::Moment::Exit,
                            QDate::currentDate()))
        runAutomaticBackup(programFolder, nullptr, QDateTime::currentDateTime());
    return result;
}

} // namespace StartUp
