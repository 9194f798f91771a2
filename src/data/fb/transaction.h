#pragma once

#include "database.h"

#include <QObject>
#include <QPointer>

namespace Firebird {
class ITransaction;
}

namespace fb {

// The single read-write transaction of a connection: no waiting on locks, read committed
// with record versions. It starts on first use and, when the connection closes, commits.
class Transaction : public QObject
{
    Q_OBJECT
public:
    explicit Transaction(Database *db, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_db.data(); }
    bool isActive() const { return m_handle != nullptr; }

    void start();
    void commit();
    void rollback();
    // Retaining forms keep the transaction context, so open data sets stay usable.
    void commitRetaining();
    void rollbackRetaining();

    // The engine handle, starting the transaction when needed.
    Firebird::ITransaction *handle();

signals:
    void committed();
    void rolledBack();
    // The connection went away with the transaction: its uncommitted work is gone, though no
    // one chose to undo it.
    void lost();

private:
    friend class Database;
    void forget();

    QPointer<Database> m_db;
    Firebird::ITransaction *m_handle = nullptr;
};

} // namespace fb
