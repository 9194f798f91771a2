#include "ardemoapplication.h"
#include "keychaincredentialstore.h"
#include "lockfolder.h"
#include "settings.h"
#include "startup.h"
#include "termination.h"

int main(int argc, char *argv[])
{
    fb::LockFolder::useOwn();
    // Before anything else, so that no library's handler comes first.
    Termination::install();
    ArdemoApplication app(argc, argv);
    KeychainCredentialStore credentials;
    return StartUp::run(Settings::programFolder(), &credentials);
}
