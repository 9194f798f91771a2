#pragma once

#include <QString>

class QTextStream;

// Check-digit test of a Turkish identity number (T.C. Kimlik No), made on the
// numeric value of the text: true when the number is accepted.
bool TcKimlikNoKontrol(const QString &text);

// `ardemo-admin tckn TEXT`: prints "geçerli" or "geçersiz" and returns 0 or 1.
int tcknCommand(const QString &text, QTextStream &out);
