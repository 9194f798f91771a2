#pragma once

#include <QString>

// User passwords are kept as Argon2id hash strings (libsodium's own format).
namespace PasswordHash {

QString hash(const QString &password);
// True when `stored` is a hash this module makes (rather than an older plain-text value).
bool isHash(const QString &stored);
bool verify(const QString &stored, const QString &password);

} // namespace PasswordHash
