#pragma once

#include <QByteArray>
#include <QString>

// Windows code page 1254 (Turkish), the code page the hotels' spreadsheets and accounting
// programs read. Characters it lacks become '?'.
namespace Cp1254 {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
} // namespace Cp1254
