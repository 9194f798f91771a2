#pragma once

#include "sqlparams.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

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
    QVariant value(const unsigned char *row, int column) const;
    Row values(const unsigned char *row) const;
    // The stored bytes of one value, for comparing values without decoding them; null for SQL
    // NULL (an empty text is an empty, non-null view).
    QByteArrayView bytes(const unsigned char *row, int column) const;

private:
    friend class Statement;
    QVector<Column> m_columns;
};

// Packed rows laid one after another in large blocks: a million rows cost their bytes and
// a few hundred allocations, not an allocation and an array header each. A row stays where it
// was put until clear().
class PackedRowStore
{
public:
    unsigned char *allocate(unsigned size);
    void clear();
    // Forgets the rows but keeps one block for the next ones: a store filled again and again
    // allocates once.
    void rewind();
    qint64 bytesHeld() const { return m_held; }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    unsigned m_used = 0;
    unsigned m_capacity = 0;
    qint64 m_held = 0;
};

// An open select whose rows are read one at a time, packed, whenever the caller wants the next
// one. It must be used on the thread that opened it and closed before its statement is
// prepared again or its connection closes.
class PackedCursor
{
public:
    ~PackedCursor();
    PackedCursor(const PackedCursor &) = delete;
    PackedCursor &operator=(const PackedCursor &) = delete;

    const std::shared_ptr<const PackedLayout> &layout() const { return m_layout; }
    // The next row, packed into the store; null at the end.
    const unsigned char *fetchNext(PackedRowStore &store);
    bool atEnd() const;
    void close();

private:
    friend class Statement;
    struct State;
    explicit PackedCursor(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
    std::shared_ptr<const PackedLayout> m_layout;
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
    // Rows the last execute() of an insert, update or delete touched; 0 after a select.
    qint64 affectedRows() const { return m_affected; }
    // Runs a select and returns its rows.
    QVector<Row> fetchAll();
    // Opens a select for reading its rows packed, one at a time; null, without running
    // anything, when the rows are too wide to pack (blobs, very long texts): fetchAll() is
    // then the way.
    std::unique_ptr<PackedCursor> openPackedCursor();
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
    qint64 m_affected = 0;
};

// Draws the next value of a sequence generator.
qint64 nextGeneratorValue(Database *db, Transaction *tr, const QString &generator, int step = 1);

} // namespace fb
