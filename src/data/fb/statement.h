#pragma once

#include "sqlparams.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace fb {

class Database;
class Transaction;

using Row = QVector<QVariant>;

// Rows of a select kept as the engine sent them, each packed into one byte array and decoded
// value by value when asked for: a list of a hundred thousand guests then costs its bytes, not
// a QVariant per value, and reading it costs little more than the fetch itself.
class PackedLayout
{
public:
    struct Column
    {
        unsigned type = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charset = 0;
        int subType = 0;
    };

    int columnCount() const { return int(m_columns.size()); }
    QVariant value(const QByteArray &row, int column) const;
    Row values(const QByteArray &row) const;

private:
    friend class Statement;
    QVector<Column> m_columns;
};

// One SQL statement with named parameters (`:NAME`), run inside a given transaction.
// Values are typed: QString, qint64/int, double, QDate, QTime, QDateTime, bool,
// QByteArray; an invalid QVariant is SQL NULL in both directions.
class Statement
{
public:
    Statement(Database *db, Transaction *tr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void setSql(const QString &sql);
    QString sql() const { return m_text; }

    // Distinct parameter names in order of first appearance (position 0 is the first).
    QStringList paramNames() const { return m_parsed.names; }
    int paramCount() const { return int(m_parsed.names.size()); }
    void setParam(int position, const QVariant &value);
    void setParam(const QString &name, const QVariant &value);
    QVariant param(int position) const { return m_params.value(position); }
    bool hasParam(const QString &name) const;
    void clearParams();

    // Runs the statement; for a select, every row is handed to onRow in order.
    void execute(const std::function<void(const Row &)> &onRow = {});
    // Runs a select and returns its rows.
    QVector<Row> fetchAll();
    // Runs a select and hands each row over packed. Returns the layout that reads them, or
    // null without running anything when the rows are too wide to pack (blobs, very long
    // texts); fetchAll() is then the way.
    std::shared_ptr<const PackedLayout> fetchPacked(QVector<QByteArray> &rows);
    // Column names of the last prepared select, upper case as the engine gives them.
    QStringList columnNames();
    // Releases the prepared handle; the next execute prepares again.
    void unprepare();

private:
    struct Prepared;
    void prepare();

    Database *m_db;
    Transaction *m_tr;
    QString m_text;
    ParsedSql m_parsed;
    QVector<QVariant> m_params;
    std::unique_ptr<Prepared> m_prepared;
};

// Draws the next value of a sequence generator.
qint64 nextGeneratorValue(Database *db, Transaction *tr, const QString &generator, int step = 1);

} // namespace fb
