#include "keychaincredentialstore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// The login needs the answer before it goes on; user input waits meanwhile so the window
// cannot be used half-filled.
void runToEnd(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void KeychainCredentialStore::note(int error)
{
    // No Secret Service, KWallet or platform store answered: not a refusal by the user.
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
        error == QKeychain::OtherError)
        m_missing = true;
}

bool KeychainCredentialStore::write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    runToEnd(job);
    note(job.error());
    return job.error() == QKeychain::NoError;
}

QString KeychainCredentialStore::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    runToEnd(job);
    note(job.error());
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

void KeychainCredentialStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    runToEnd(job);
    note(job.error());
}
