#include "ardemoapplication.h"
#include "keychaincredentialstore.h"
#include "settings.h"
#include "tfrm_giris.h"
#include "tfrmanaform.h"

#include <QPointer>

int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    KeychainCredentialStore credentials;
    // Owns the data containers for the whole run; the main window goes before them.
    QObject containers;
    QPointer<TFRMANAFORM> mainWindow;
    {
        TFrm_Giris login(Settings::programFolder(), &credentials, &containers);
        login.exec();
        mainWindow = login.mainWindow();
    }
    // A cancelled login leaves no window, and the loop would never return.
    const int result = mainWindow ? app.exec() : 0;
    delete mainWindow;
    return result;
}
