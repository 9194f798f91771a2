#pragma once

#include <QString>

// File names built from the database folder. Every database the program makes ends in ".FDB",
// and every tool opens a facility's file by the same name: a server's file system tells letters
// apart. Local names match without regard to letter case, so a file stored as ".Fdb" is found.
namespace DbPaths {

inline const QString kExtension = QStringLiteral(".FDB");

QString firmaDatabase(const QString &folder);
QString guestDatabase(const QString &folder, const QString &dataYol);
QString emptyGuestDatabase(const QString &folder);
// For a local path: the existing file whose name differs only in letter case, or the path
// unchanged. Server paths are returned unchanged.
QString resolve(const QString &path);

} // namespace DbPaths
