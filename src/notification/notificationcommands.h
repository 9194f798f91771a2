#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>

// Prints the lower-case digest of all the UTF-8 text read from in (line ends as given; a byte
// order mark at the very start is not part of the text). Input that is not valid UTF-8 is
// refused on err with exit code 2: a replacement character would be digested in its place.
int md5OzetCommand(QIODevice &in, QTextStream &out, QTextStream &err);

// Checks a notification file: prints "geçerli" to out and returns 0, or prints what is wrong to
// err and returns 1.
int verifyCommand(const QString &path, QTextStream &out, QTextStream &err);
