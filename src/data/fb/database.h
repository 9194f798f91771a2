#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Transaction;

// A connection to one database: a file opened by the embedded engine, or `host:path`
// served by a Firebird server. Dialect 3, UTF8 connection character set.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &name) { m_name = name; }
    QString databaseName() const { return m_name; }
    void setUserName(const QString &user) { m_user = user; }
    QString userName() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }
    // Sets the database's forced writes as the next open attaches (the setting stays with the
    // file). Only for bulk work on sample data: without it a crash can lose committed work.
    void setForcedWrites(bool on) { m_forcedWrites = on ? 1 : 0; }

    void open();
    // Commits whatever is pending in this connection's transactions, then detaches.
    void close();
    // Attaches anew after the connection was lost: what the old one held (its transactions'
    // uncommitted work) is gone with it and is let go without a word to the server.
    void reconnect();
    bool isOpen() const { return m_attachment != nullptr; }

    // Creates a new empty database (UTF8 default character set, dialect 3) and leaves
    // the connection open on it.
    void create(int pageSize = 8192);

    // Runs a statement outside any data set in a transaction of its own, committed at once
    // (schema scripts, maintenance).
    void executeImmediate(const QString &sql);

    Firebird::IAttachment *attachment() const;

    // True when the name points at a server (`host:path` or `host/port:path`).
    static bool isRemoteName(const QString &name);

signals:
    void aboutToClose();

private:
    friend class Transaction;
    void attachTransaction(Transaction *t) { m_transactions.append(t); }
    void detachTransaction(Transaction *t) { m_transactions.removeAll(t); }
    QByteArray dpb(bool forCreate) const;

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    int m_forcedWrites = -1; // left as the file has it
    Firebird::IAttachment *m_attachment = nullptr;
    QList<Transaction *> m_transactions;
};

} // namespace fb
