#include "fbapi.h"

#include "lockfolder.h"

#include <ibase.h>

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace fb {

namespace {

// The engine's own setting, read as the engine reads it.
QString engineLockFolder()
{
    const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
    return QDir::cleanPath(set.isEmpty() ? QStringLiteral("/tmp/firebird") : set);
}

// Embedded engines of every account share one lock folder, made by whoever ran first;
// another account reaches it only through the group the Debian package sets up. The engine
// says so in one of two ways: naming the lock folder, or as a refused system call whose last
// line is the folder's path.
QString refusedLockFolder(const QString &engineText)
{
    static const QRegularExpression named(
        QStringLiteral("Can not access lock files directory\\s*(\\S*)"));
    const QRegularExpressionMatch m = named.match(engineText);
    if (m.hasMatch())
        return m.captured(1).isEmpty() ? engineLockFolder() : m.captured(1);
    if (!engineText.contains(QLatin1String("Permission denied")))
        return {};
    const QString folder = engineLockFolder();
    for (QString line : engineText.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('-')))
            line.remove(0, 1);
        if (!line.isEmpty() && QDir::cleanPath(line) == folder)
            return line;
    }
    return {};
}

// The engine holds a database file in one process at a time and refuses it to a second.
QString heldFile(const QString &engineText)
{
    static const QRegularExpression held(QStringLiteral(
        "for file \"([^\"]+)\"[\\s\\S]*Database already opened with engine instance"));
    return held.match(engineText).captured(1);
}

} // namespace

bool isLockFolderRefusal(const QString &engineText)
{
    return !refusedLockFolder(engineText).isEmpty();
}

QString explainedEngineText(const QString &engineText)
{
    const QString file = heldFile(engineText);
    if (!file.isEmpty()) {
        QString holder = LockFolder::holderOf(file);
        if (holder.isEmpty())
            holder = QStringLiteral("başka bir program");
        return QStringLiteral("Veri tabanı şu anda başka bir programda açık: %1. O programı "
                              "kapatıp yeniden deneyin (%2).\n\n%3")
            .arg(holder, file, engineText);
    }
    const QString folder = refusedLockFolder(engineText);
    if (folder.isEmpty())
        return engineText;
    const passwd *pw = ::getpwuid(::geteuid());
    const QString account = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("KULLANICI");
    return QStringLiteral("Veri tabanı motorunun kilit klasörüne (%1) bu hesabın erişim izni yok. "
                          "Hesabın \"firebird\" grubuna eklenmesi gerekir (sudo adduser %2 "
                          "firebird), ardından oturumu kapatıp yeniden açın.\n\n%3")
        .arg(folder, account, engineText);
}

} // namespace fb

namespace fb::detail {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

void rethrow(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, st);
    const intptr_t *vector = st->getErrors();
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    long gds = 0;
    if (vector && vector[0] == isc_arg_gds)
        gds = long(vector[1]);
    throw Error(explainedEngineText(QString::fromUtf8(buf).trimmed()), sqlCode, gds);
}

} // namespace fb::detail
