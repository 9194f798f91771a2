#include "guestdatabasecopy.h"

#include "database.h"
#include "dbpaths.h"
#include "fberror.h"
#include "services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GuestDatabaseCopy {

namespace {

using DbPaths::kExtension;
const int kMaxTries = 1000;

QString candidate(const QString &base, int n)
{
    return n == 1 ? base : base + u'_' + QString::number(n);
}

bool usedByFacility(const QString &name, const QStringList &usedNames)
{
    return usedNames.contains(name, Qt::CaseInsensitive);
}

// The entry of `dir` whose name matches without regard to letter case, or an empty text.
QString findEntry(const QDir &dir, const QString &name)
{
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return QString();
}

Result failure(const QString &sentence, const QString &detail)
{
    Result r;
    r.error = detail.isEmpty() ? sentence : sentence + QStringLiteral("\n") + detail;
    return r;
}

Result createLocal(const QString &folder, const QString &base, const QStringList &usedNames)
{
    const QDir dir(folder);
    const QString bosData = findEntry(dir, QStringLiteral("Bos_Data"));
    const QString source =
        bosData.isEmpty() ? QString() : findEntry(QDir(bosData), QStringLiteral("DATA.FDB"));
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return failure(kEmptyDatabaseMissing,
                       QDir::toNativeSeparators(DbPaths::emptyGuestDatabase(folder)));
    for (int n = 1; n <= kMaxTries; ++n) {
        const QString name = candidate(base, n);
        if (usedByFacility(name, usedNames) || !findEntry(dir, name + kExtension).isEmpty())
            continue;
        const QString target = dir.filePath(name + kExtension);
        QFile in(source);
        // QFile::copy never replaces an existing file, so a name taken meanwhile fails here.
        if (!in.copy(target))
            return failure(kCopyFailed, in.errorString());
        Result r;
        r.ok = true;
        r.dataYol = name;
        return r;
    }
    return failure(kCopyFailed, QString());
}

// The server's file system may tell letters apart; every spelling of the name is tried.
QStringList spellings(const QString &fileName)
{
    QStringList out{QString()};
    for (const QChar ch : fileName) {
        QStringList next;
        for (const QString &s : std::as_const(out)) {
            next << s + ch.toUpper();
            if (ch.toLower() != ch.toUpper())
                next << s + ch.toLower();
        }
        out = next;
    }
    return out;
}

bool existsOnServer(const QString &host, const QString &folder, const QString &fileName,
                    const QString &user, const QString &password)
{
    for (const QString &spelling : spellings(fileName)) {
        if (fb::ServiceManager::fileExists(host + u':' + folder + u'/' + spelling, user, password))
            return true;
    }
    return false;
}

Result createOnServer(const QString &folder, const QString &base, const QStringList &usedNames,
                      const QString &user, const QString &password)
{
    QString host, serverFolder;
    fb::ServiceManager::splitRemoteName(folder, &host, &serverFolder);
    const QString source = serverFolder + QStringLiteral("/Bos_Data/DATA.FDB");
    // A scratch backup beside the empty database; each new facility writes it again.
    const QString backupFile = serverFolder + QStringLiteral("/Bos_Data/DATA.FBK");
    try {
        fb::ServiceManager services(host, user, password);
        try {
            services.backup(source, backupFile);
        } catch (const fb::Error &e) {
            return failure(kEmptyDatabaseMissing,
                           QDir::toNativeSeparators(DbPaths::emptyGuestDatabase(folder)) +
                               QStringLiteral("\n") + e.message());
        }
        for (int n = 1; n <= kMaxTries; ++n) {
            const QString name = candidate(base, n);
            const QString target = serverFolder + u'/' + name + kExtension;
            if (usedByFacility(name, usedNames) ||
                existsOnServer(host, serverFolder, name + kExtension, user, password))
                continue;
            services.restore(backupFile, target);
            Result r;
            r.ok = true;
            r.dataYol = name;
            return r;
        }
    } catch (const fb::Error &e) {
        return failure(kCopyFailed, e.message());
    }
    return failure(kCopyFailed, QString());
}

} // namespace

QString baseName(const QDateTime &now)
{
    return now.date().toString(QStringLiteral("yyyy")) + u'_' +
           now.time().toString(QStringLiteral("HH_mm_ss"));
}

Result create(const QString &databaseFolder, const QString &base, const QStringList &usedNames,
              const QString &user, const QString &password)
{
    if (fb::Database::isRemoteName(databaseFolder))
        return createOnServer(databaseFolder, base, usedNames, user, password);
    return createLocal(databaseFolder, base, usedNames);
}

} // namespace GuestDatabaseCopy
