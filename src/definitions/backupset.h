#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// Backup sets of a database folder: one folder per run, named by its date and time, holding a
// Firebird backup (made by the services manager) of FIRMA.FDB, of every facility's guest
// database and of Bos_Data/DATA.FDB, and a manifest. A set exists under its name only once
// every backup in it has been restored into a scratch database and its rows counted.
namespace Backup {

inline const QString kManifestName = QStringLiteral("ardemo-yedek.json");
inline const QString kProgram = QStringLiteral("Ardemo");

struct Credentials
{
    QString user;
    QString password;
};

using RowCounts = QMap<QString, qint64>; // table name -> rows

struct DatabaseEntry
{
    QString database; // relative to the database folder: "FIRMA.FDB", "Bos_Data/DATA.FDB"
    QString file;     // the backup, relative to the set folder
    QString source;   // where it was read: a local path, or host:/path on a server
    qint64 size = 0;  // of the backup file
    RowCounts rows;
};

struct Manifest
{
    QString version; // of the program that made the set
    QDateTime created;
    QString sourceFolder;
    bool server = false;
    QList<DatabaseEntry> databases;

    QByteArray toJson() const;
    // The manifest of a set folder; nothing (and the reason) when the folder carries none of
    // ours or it does not read.
    static std::optional<Manifest> read(const QString &setFolder, QString *error = nullptr);
};

// step of total steps done, and what is being done now.
using Progress = std::function<void(int step, int total, const QString &what)>;

struct Result
{
    bool ok = false;
    QString setFolder; // the finished set
    QString error;     // Turkish, with the engine's or system's text under it
    QStringList pruned;
};

// The set's folder name for a time: 2026-12-13_052700.
QString setName(const QDateTime &time);

// Makes a verified set of the database folder (local, or `host:/path` on a server, whose
// backups come to this computer through the server's services manager) in backupRoot, then
// keeps only the newest `keep` sets there (0 keeps all). A failed run leaves no set behind.
// Setting `cancel` stops the run within about a second, as a failure that leaves nothing.
Result makeSet(const QString &databaseFolder, const QString &backupRoot, const Credentials &cred,
               const QDateTime &now, int keep, const Progress &progress = {},
               const std::atomic_bool *cancel = nullptr);

struct SetInfo
{
    QString folder;
    QString name;
    QDateTime created;
    qint64 size = 0;
    int databases = 0;
    QString problem; // empty when every backup file is there with its recorded size
};

// The sets in backupRoot carrying our manifest, newest first.
QList<SetInfo> listSets(const QString &backupRoot);

// Removes the sets beyond the newest `keep`; folders without our manifest are never touched.
QStringList prune(const QString &backupRoot, int keep, QString *error = nullptr);

// Every table's rows of a database (user tables only).
RowCounts countRows(const QString &database, const Credentials &cred);

// Local database files (.FDB in any letter case) in the folder and its Bos_Data.
QStringList databasesIn(const QString &folder);

enum class RestoreStatus { Ok, Refused, Failed };

struct RestoreResult
{
    RestoreStatus status = RestoreStatus::Failed;
    QString error;
    QStringList movedAside; // where the earlier files went
};

// Restores a set into a local database folder. Refused, with nothing changed, when the folder
// holds databases and `replace` is false. Every database is restored beside the folder's files
// and checked against the manifest first; only then are the current files renamed aside (with
// the time in their names, never deleted) and the restored ones put in their place.
// `cancel` is heard until the current files are touched; from there the run goes to its end.
RestoreResult restoreSet(const QString &setFolder, const QString &databaseFolder, bool replace,
                         const Credentials &cred, const QDateTime &now,
                         const Progress &progress = {}, const std::atomic_bool *cancel = nullptr);

} // namespace Backup
