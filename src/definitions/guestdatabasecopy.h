#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Creating a new facility's guest database as a copy of the empty one in the database folder.
namespace GuestDatabaseCopy {

// The year and the time of day, as the facility database name: 2008_10_29_22.
QString baseName(const QDateTime &now);

struct Result
{
    bool ok = false;
    QString dataYol; // the name used, without folder and extension
    QString error;   // a Turkish sentence for the clerk, with the system's detail under it
};

// Copies Bos_Data/DATA.FDB to <name>.FDB in the folder, where <name> is `base`, or `base_2`,
// `base_3`, ... when a file of that name (in any letter case) or a facility already uses it.
// A folder naming a server (`host:/path`) is served through the services manager.
Result create(const QString &databaseFolder, const QString &base, const QStringList &usedNames,
              const QString &user, const QString &password);

// Texts shown when the copy cannot be made.
inline const QString kEmptyDatabaseMissing =
    QStringLiteral("Boş veri tabanı bulunamadı, tesisin veri tabanı oluşturulamadı:");
inline const QString kCopyFailed = QStringLiteral("Tesisin veri tabanı oluşturulamadı.");

} // namespace GuestDatabaseCopy
