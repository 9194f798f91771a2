#include "startup.h"

#include "tfrm_giris.h"
#include "tfrmanaform.h"

#include <QApplication>
#include <QPointer>

namespace StartUp {

int run(const QString &programFolder, CredentialStore *credentials)
{
    // Owns the data containers for the whole run; the main window goes before them.
    QObject containers;
    QPointer<TFRMANAFORM> mainWindow;
    {
        TFrm_Giris login(programFolder, credentials, &containers);
        login.exec();
        mainWindow = login.mainWindow();
    }
    // A cancelled login leaves no window, and the loop would never return.
    const int result = mainWindow ? QApplication::exec() : 0;
    delete mainWindow;
    return result;
}

} // namespace StartUp
