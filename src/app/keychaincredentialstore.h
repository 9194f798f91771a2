#pragma once

#include "credentialstore.h"

// The desktop's credential store through QtKeychain (Secret Service, KWallet, Windows
// credentials, macOS keychain). Calls wait for the store's answer.
class KeychainCredentialStore : public CredentialStore
{
public:
    static inline const QString kService = QStringLiteral("Kavro Ardemo");

    bool write(const QString &key, const QString &secret) override;
    QString read(const QString &key) override;
    void remove(const QString &key) override;
    bool isMissing() const override { return m_missing; }

private:
    void note(int error);

    bool m_missing = false;
};
