#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A folder on a small file system of its own (tmpfs), which fill() makes full to the last
// block, as a clerk's disk can be. Mounting needs the right to; where it is missing,
// isMounted() is false and a test falls back to FileSizeLimit.
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes = 64 << 20)
    {
        m_dir.setAutoRemove(true);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        m_mounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(),
                                               "tmpfs", 0, options.constData()) == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free block with a hidden filler file.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const QByteArray block(64 * 1024, 'x');
        for (int size = block.size(); fd >= 0 && size > 0;) {
            if (::write(fd, block.constData(), size_t(size)) < 0)
                size = errno == ENOSPC ? size / 2 : 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Gives the blocks back.
    void drain() { QFile::remove(fillerPath()); }
    static QString fillerName() { return QStringLiteral(".dolgu"); }

private:
    QString fillerPath() const { return m_dir.filePath(fillerName()); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Where no file system may be mounted: every file this process writes is limited to `bytes`,
// and a write past it fails (SIGXFSZ ignored) as a full disk would.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Everything in a folder, hidden files included: a scratch file left behind shows here.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}
