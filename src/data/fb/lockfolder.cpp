#include "lockfolder.h"

#include "heldfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fb::LockFolder {

namespace {

const QString kPrefix = QStringLiteral("firebird-");

// A folder only this account may use: made 0700 if missing; refused when it is a link or
// belongs to someone else (a name planted in a shared /tmp).
bool privateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(name.constData(), S_IRWXU) == 0;
}

bool isOurs(const QString &folder)
{
    const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
    return parent == base() && QFileInfo(folder).fileName().startsWith(kPrefix);
}

} // namespace

QString base()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return QDir::cleanPath(runtime + QStringLiteral("/ardemo"));
    return QStringLiteral("/tmp/ardemo-%1").arg(::geteuid());
}

QString useOwn()
{
    const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!set.isEmpty() && !isOurs(set))
        return set;
    const QString parent = base();
    if (!privateFolder(parent))
        return set;
    static const QRegularExpression ours(u'^' + kPrefix + QStringLiteral("\\d+$"));
    HeldFolder::removeAbandoned(parent, ours);
    const QString folder = parent + u'/' + kPrefix + QString::number(::getpid());
    if (!privateFolder(folder))
        return set;
    // Held, and so kept from removal, until the process ends: the descriptor is never closed.
    if (HeldFolder::hold(folder) < 0)
        return set;
    ::setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 1);
    return folder;
}

QString holderOf(const QString &databaseFile)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(databaseFile).constData(), &st) != 0)
        return {};
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(::major(st.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(::minor(st.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(st.st_ino);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList lines = QString::fromLatin1(locks.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const QStringList f = line.split(blanks, Qt::SkipEmptyParts);
        if (f.size() < 6 || f[1] != QLatin1String("FLOCK") ||
            f[5].compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QString pid = f[4];
        if (pid.toLongLong() == ::getpid())
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QString program = comm.open(QIODevice::ReadOnly)
                              ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                              : QString();
        if (program.isEmpty())
            program = QStringLiteral("başka bir program");
        return QStringLiteral("%1 (süreç %2)").arg(program, pid);
    }
    return {};
}

} // namespace fb::LockFolder
