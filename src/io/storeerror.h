#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database, as the windows put it into words: the engine's own text, and
// whether another desk holding the same record caused it, or a lost connection.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    QString message() const { return m_message; }
    virtual bool isLockConflict() const = 0;
    // The connection to the database server is gone: every command fails alike until the
    // program attaches again.
    virtual bool isConnectionLost() const { return false; }

private:
    QString m_message;
};
