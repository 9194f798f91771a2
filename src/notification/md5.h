#pragma once

#include <QString>

// Digest of a text as the police notification file carries it. The message is formed from the
// 16-bit code units (one byte of length per unit, high bytes OR-ed into the next byte of the same
// word), so the result equals the usual MD5 only for texts within U+0000..U+00FF. The receiving
// side checks the file with this very rule, so it must not be "corrected".
// Returns 32 lower-case hexadecimal digits.
QString MD5Ozet(const QString &text);

// Turkish upper case, character by character: i becomes İ, ı becomes I.
QString TurkceBuyukHarf(const QString &text);
