#include "committedrows.h"

#include "database.h"
#include "statement.h"
#include "transaction.h"

namespace {

struct Read
{
    QStringList columns;
    QList<QVariantList> rows;
};

Read readCommitted(const QString &path, const QString &sql, const QVariantList &params,
                   const QString &password)
{
    fb::Database db;
    db.setDatabaseName(path);
    if (!password.isEmpty())
        db.setPassword(password);
    db.open();
    Read out;
    {
        fb::Transaction tr(&db);
        fb::Statement st(&db, &tr);
        st.setSql(sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params[i]);
        out.columns = st.columnNames();
        for (const fb::Row &r : st.fetchAll())
            out.rows << QVariantList(r.cbegin(), r.cend());
        tr.commit();
    }
    db.close();
    return out;
}

} // namespace

QList<QVariantList> storedRows(const QString &path, const QString &sql, const QVariantList &params,
                               const QString &password)
{
    return readCommitted(path, sql, params, password).rows;
}

QVariant storedValue(const QString &path, const QString &sql, const QVariantList &params,
                     const QString &password)
{
    const auto rows = storedRows(path, sql, params, password);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

QVariantMap storedRow(const QString &path, const QString &sql, const QVariantList &params,
                      const QString &password)
{
    const Read read = readCommitted(path, sql, params, password);
    QVariantMap out;
    if (!read.rows.isEmpty()) {
        for (int i = 0; i < read.columns.size(); ++i)
            out.insert(read.columns[i], read.rows.first()[i]);
    }
    return out;
}
