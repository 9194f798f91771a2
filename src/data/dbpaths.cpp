#include "dbpaths.h"

#include "database.h"

#include <QDir>
#include <QFileInfo>

namespace DbPaths {

namespace {
QString join(const QString &folder, const QString &name)
{
    // Keep the folder as written (it may be a server path); just add one separator.
    return folder + u'/' + name;
}
} // namespace

QString firmaDatabase(const QString &folder)
{
    return join(folder, QStringLiteral("FIRMA.FDB"));
}

QString guestDatabase(const QString &folder, const QString &dataYol)
{
    return join(folder, dataYol + kExtension);
}

QString emptyGuestDatabase(const QString &folder)
{
    return join(folder, QStringLiteral("Bos_Data/DATA.FDB"));
}

QString resolve(const QString &path)
{
    if (fb::Database::isRemoteName(path))
        return path;
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    const QDir dir = fi.dir();
    if (!dir.exists())
        return path;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries) {
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return path;
}

} // namespace DbPaths
