#include "startup.h"

#include "tfrm_giris.h"
#include "tfrmanaform.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace StartUp {

int run(const QString &programFolder, CredentialStore *credentials)
{
    // Benchmark only: a signed-in run leaves the desktop's credential store alone.
    if (qEnvironmentVariableIsSet("ARDEMO_BENCH_LOGIN"))
        credentials = nullptr;
    // Owns the data containers for the whole run; the main window goes before them.
    QObject containers;
    QPointer<TFRMANAFORM> mainWindow;
    {
        TFrm_Giris login(programFolder, credentials, &containers);
        login.exec();
        mainWindow = login.mainWindow();
    }
    // Benchmark only: report once the shown main window's first events are handled, and quit.
    if (mainWindow && qEnvironmentVariableIsSet("ARDEMO_BENCH_REPORT_SHOWN")) {
        QTimer::singleShot(0, [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            printf("ardemo-bench shown peak_kb=%ld\n", usage.ru_maxrss);
            fflush(stdout);
            QCoreApplication::quit();
        });
    }
    // A cancelled login leaves no window, and the loop would never return.
    const int result = mainWindow ? QApplication::exec() : 0;
    delete mainWindow;
    return result;
}

} // namespace StartUp
