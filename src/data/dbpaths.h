#pragma once

#include <QString>

// File names built from the database folder. Names match without regard to letter case,
// so ".Fdb" finds a file stored as ".FDB".
namespace DbPaths {

QString firmaDatabase(const QString &folder);
QString guestDatabase(const QString &folder, const QString &dataYol);
QString emptyGuestDatabase(const QString &folder);
// For a local path: the existing file whose name differs only in letter case, or the path
// unchanged. Server paths are returned unchanged.
QString resolve(const QString &path);

} // namespace DbPaths
