#include "heldfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace HeldFolder {

int hold(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void removeAbandoned(const QString &parent, const QRegularExpression &name)
{
    const QFileInfoList entries = QDir(parent).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &fi : entries) {
        if (!name.match(fi.fileName()).hasMatch())
            continue;
        const int fd = hold(fi.filePath());
        if (fd < 0)
            continue;
        QDir(fi.filePath()).removeRecursively();
        ::close(fd);
    }
}

} // namespace HeldFolder
