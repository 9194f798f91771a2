#include "ardemoapplication.h"
#include "keychaincredentialstore.h"
#include "settings.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    KeychainCredentialStore credentials;
    return StartUp::run(Settings::programFolder(), &credentials);
}
