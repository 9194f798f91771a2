#pragma once

#include <QByteArray>
#include <QString>

struct EgmDogrulama
{
    bool ok = false;
    QString error; // Turkish description of the first fault found
};

// Checks a notification file as the builder writes it: declaration, line layout, CR LF line
// ends and that the hash line carries the digest of the body.
class EgmDogrulayici
{
public:
    static EgmDogrulama verify(const QByteArray &fileBytes);
};
