#pragma once

#include <QString>

// What the notification file can carry. Its code page, ISO-8859-9, has no byte for most of the
// world's letters, and a strict XML reader refuses control characters; a guest's values are
// brought into that range before the lines (and so the digest) are made.

// Whether ISO-8859-9 has a byte for the character.
bool latin5Karakteri(char32_t c);

// A value as the file writes it, the stored value left as typed:
// - control characters U+0000-U+001F (but tab, CR and LF), U+007F-U+009F, U+FFFE and U+FFFF
//   are removed;
// - the text is composed (NFC), so a letter typed as base and accent is one letter;
// - every run of characters that ISO-8859-9 lacks goes through ICU's "Any-Latin; Latin-ASCII"
//   (Ł→L, Ř→R, Œ→OE, ИВАН→IVAN, 李→li); every Latin-5 character, Turkish letters included,
//   stays as it is;
// - whatever is still outside ISO-8859-9 (or a control character) after that is dropped.
QString latin5Yazimi(const QString &deger);
