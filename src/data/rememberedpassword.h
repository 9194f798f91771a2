#pragma once

#include <QString>

// The encoding of a remembered password in the login settings: eight bits per character
// packed into six-bit groups, one symbol per group, no filler.
namespace RememberedPassword {

// The 64 symbols, in order; none is a blank, and all survive an INI value.
extern const char kAlphabet[65];

// Returns false (and leaves `encoded` empty) when a character does not fit in eight bits;
// such a password is not remembered.
bool encode(const QString &password, QString *encoded);
// Decoding stops at the first symbol outside the alphabet; leftover bits are dropped.
QString decode(const QString &stored);

} // namespace RememberedPassword
