#pragma once

#include <QHash>
#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// Character widths of a table's text columns as the database declares them, by column name
// (upper case). Editors take their limits from here, so an over-long value never reaches the
// database, whatever version of the file is open.
QHash<QString, int> kolonGenislikleri(fb::Database *db, fb::Transaction *tr, const QString &table);

// Caps a line editor at its column's width; a column without a width leaves it as it is.
template <class LineEdit>
void kolonaSigdir(LineEdit *edit, const QHash<QString, int> &widths, const QString &column)
{
    if (const int width = widths.value(column.toUpper()); width > 0)
        edit->setMaxLength(width);
}
