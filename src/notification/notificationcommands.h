#pragma once

#include <QString>
#include <QTextStream>

// Prints the lower-case digest of all the UTF-8 text read from in (line ends as given).
int md5OzetCommand(QTextStream &in, QTextStream &out);

// Checks a notification file: prints "geçerli" to out and returns 0, or prints what is wrong to
// err and returns 1.
int verifyCommand(const QString &path, QTextStream &out, QTextStream &err);
