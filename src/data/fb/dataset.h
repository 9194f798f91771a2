#pragma once

#include "fberror.h"
#include "statement.h"

#include <QCollator>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace fb {

class Database;
class Transaction;

// Rows of a select, held in memory, with the modify statements that write one row back.
// The data set offers its rows through a filter (per column: an exact text or a pattern with
// "%" and "_") and an order, so every view of it — grid, export, report — sees the same rows
// in the same order. Values of the current row are read and written by column name.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    struct FilterCondition
    {
        QString column;
        QString text;
        bool pattern = false; // "%" any run, "_" any one character
    };
    struct SortKey
    {
        QString column;
        bool ascending = true;
    };

    DataSet(Database *db, Transaction *tr, QObject *parent = nullptr);
    ~DataSet() override;

    Database *database() const { return m_db; }
    Transaction *transaction() const { return m_tr; }

    // The select text; replacing it keeps the modify statements.
    void setSelectSql(const QString &sql);
    QString selectSql() const { return m_select.sql(); }
    void clearSelectSql() { setSelectSql(QString()); }
    void addSelectSql(const QString &line);
    QStringList paramNames() const { return m_select.paramNames(); }
    void setParam(int position, const QVariant &value) { m_select.setParam(position, value); }
    void setParam(const QString &name, const QVariant &value) { m_select.setParam(name, value); }

    // Modify statements: a parameter named after a column carries the row's value, one named
    // OLD_<column> the value the row had when it was read.
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setUpdateSql(const QString &sql) { m_updateSql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString &sql) { m_refreshSql = sql; }
    // Fills the four statements for a table from its column list (key first).
    void setModifyTable(const QString &table, const QStringList &columns, const QString &key);
    void setKeyField(const QString &column) { m_keyField = column.toUpper(); }
    QString keyField() const { return m_keyField; }
    void setGenerator(const QString &generator) { m_generator = generator; }

    // Called right after a new row is begun and its key drawn.
    std::function<void(DataSet &)> onNewRecord;
    // Text of a value as lists show it; default: dates dd.MM.yyyy, times HH:mm.
    void setDisplayFormat(const QString &column, const QString &format);
    QString displayText(int row, int column) const;
    static QString formatValue(const QVariant &v, const QString &format = QString());

    void open();
    // Opens with the first rows only and reads the rest a slice at a time from the event loop,
    // so a long list is on screen at once; filter and order apply to the rows read so far and
    // follow as more arrive. The rows are read on this thread: the connection is used from one
    // thread only. A refresh reads the same way; open() reads everything at once again.
    void openInBackground();
    bool isFetching() const { return m_cursor != nullptr; }
    // Reads the rows still to come now, for work that needs every row (exports, prints).
    void fetchRemaining();
    // Stops reading; the rows read so far stay.
    void cancelFetch();
    // Rows read before openInBackground() returns, and in each later slice.
    void setFetchSlices(int first, int next);
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    QStringList fieldNames() const { return m_columns; }
    int fieldCount() const { return int(m_columns.size()); }
    int fieldIndex(const QString &column) const;

    // Rows as offered (filtered and ordered).
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    Row record(int row) const;
    // Rows as read, before filter and order.
    int totalCount() const { return int(m_rows.size()); }

    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    bool next();
    bool eof() const { return m_current < 0 || m_eof; }
    bool locate(const QString &column, const QVariant &value);

    // The current row's value, from the edit buffer while editing.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);

    void edit();
    void append();
    void post();
    void cancel();
    void remove();
    // Drops a row from the set without a word to the database: one this program had posted in
    // a transaction that is gone, which the database never stored.
    void discardRow(int row);
    // Reruns the select with its parameters; the current row stays on the same key if it is
    // still there.
    void fullRefresh();
    // Rereads the current row; it leaves the set when the database no longer has it.
    void refreshCurrent();

    void setFilter(const QList<FilterCondition> &conditions);
    QList<FilterCondition> filter() const { return m_filter; }
    void setOrder(const QList<SortKey> &keys);
    QList<SortKey> order() const { return m_order; }
    static bool matchesPattern(const QString &text, const QString &pattern);

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    // Rows appended at the end of the offered rows (a background read without an order).
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    // A background read: rows read so far; the end (done, cancelled or failed).
    void fetchProgress(int rowsRead);
    void fetchFinished();
    void fetchFailed(const fb::Error &error);

private:
    // A row as read (packed, in m_store) until it is written or reread; then its values.
    struct StoredRow
    {
        const unsigned char *packed = nullptr;
        std::unique_ptr<Row> values;
    };

    void load();
    // Reads up to max rows from the open cursor (all when max < 0).
    void fetchRows(int max);
    void fetchSlice();
    void undoUncommittedInserts();
    void reopenInsert();
    // Offers rows read since the offered rows were last built.
    void showNewRows(qsizetype before);
    QVector<int> filterRows(qsizetype from, qsizetype to) const;
    void setValues(int src, const Row &values);
    // False when the database no longer has the current row.
    bool rereadCurrent(bool dropIfGone);
    void rebuildView(bool keepCurrent = true);
    QVariant cell(int src, int column) const;
    Row rowValues(int src) const;
    QVector<int> computeView() const;
    void sortView(QVector<int> &view) const;
    int sourceIndex(int row) const;
    void bindModifyParams(Statement &s, const Row &newValues, const Row &oldValues) const;
    void setState(State s);
    int columnOrThrow(const QString &column) const;
    void removeSourceRow(int src);

    Database *m_db;
    Transaction *m_tr;
    Statement m_select;
    QString m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    QString m_keyField;
    QString m_generator;
    QHash<QString, QString> m_formats;

    QStringList m_columns;
    std::vector<StoredRow> m_rows;
    PackedRowStore m_store;
    std::shared_ptr<const PackedLayout> m_layout;
    // Declared after m_select: the cursor goes before the statement it reads.
    std::unique_ptr<PackedCursor> m_cursor;
    QTimer m_fetchTimer;
    bool m_background = false;
    int m_firstSlice = 2000;
    int m_slice = 10000;
    qsizetype m_viewBuiltAt = 0;
    QVector<int> m_view; // offered row -> index into m_rows
    int m_current = -1;
    bool m_eof = false;
    State m_state = State::Inactive;
    Row m_buffer;
    int m_insertedSource = -1;
    // Keys of the rows this set inserted in its transaction since the last commit or rollback:
    // a connection lost with the transaction takes them out of the database again.
    QList<QVariant> m_uncommittedKeys;
    bool m_redrawKey = false;

    QList<FilterCondition> m_filter;
    QList<SortKey> m_order;
    QCollator m_collator;
};

} // namespace fb
