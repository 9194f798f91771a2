#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace Firebird {
class IService;
}

namespace fb {

// The services manager of a Firebird server, or of the embedded engine: backup and restore of
// database files, also those that live on a server where the program cannot reach them as
// files. Attached on construction, detached on destruction.
class ServiceManager
{
public:
    // host as in a connection string: "host" or "host/port"; empty for the embedded engine.
    ServiceManager(const QString &host, const QString &user, const QString &password);
    ~ServiceManager();
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    // Paths are the server's. The backup file is replaced when it exists.
    void backup(const QString &database, const QString &backupFile);
    // The backup of `database` handed to this side block by block, as the server makes it.
    // `sink` returns false to stop (the service is then abandoned); returns false then.
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    bool backupTo(const QString &database, const Sink &sink);
    // Creates `database` from the backup; fails when a file of that name exists. A scratch
    // database that is only read once may skip building its indexes.
    void restore(const QString &backupFile, const QString &database, bool withoutIndexes = false);

    // Once the flag is set, the backup or restore under way stops within about a second with
    // an error, and the service is abandoned.
    void setCancelFlag(const std::atomic_bool *flag) { m_cancel = flag; }

    // True when the server holds a file of this name (`host:path`), whether or not it is a
    // database it can open: only "no such file" counts as free.
    static bool fileExists(const QString &name, const QString &user, const QString &password);

    // Splits a server name "host:path" or "host/port:path"; false for a local path.
    static bool splitRemoteName(const QString &name, QString *host, QString *path);

private:
    void start(const QByteArray &spb);
    void run(const QByteArray &spb);

    Firebird::IService *m_service = nullptr;
    const std::atomic_bool *m_cancel = nullptr;
};

} // namespace fb
