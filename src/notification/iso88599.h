#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// ISO-8859-9 (Latin-5), the code page the notification file declares. Done by hand so that the
// bytes do not depend on which converters the Qt build happens to carry.

// A character the code page lacks (including one outside the Basic Multilingual Plane) becomes
// a single '?'.
QByteArray iso88599Kodla(const QString &text);
// The same bytes appended to `hedef`, for a writer that fills one buffer line by line.
void iso88599Ekle(QByteArray &hedef, QStringView text);

QString iso88599Coz(QByteArrayView bytes);
