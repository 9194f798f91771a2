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
