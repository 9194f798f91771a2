#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

constexpr qsizetype kBufferSize = 64 * 1024;
constexpr qint64 kWritebackStep = 1024 * 1024;

// The new files not yet renamed or removed, for an end that cannot unwind. Never destroyed:
// it may be needed while the program's statics are going away.
struct Unfinished
{
    QMutex mutex;
    QSet<QByteArray> paths;
    QSet<QByteArray> folders;
};

Unfinished &unfinished()
{
    static auto *u = new Unfinished;
    return *u;
}

void track(const QString &path)
{
    Unfinished &u = unfinished();
    QMutexLocker lock(&u.mutex);
    u.paths.insert(encoded(path));
}

void untrack(const QString &path)
{
    Unfinished &u = unfinished();
    QMutexLocker lock(&u.mutex);
    u.paths.remove(encoded(path));
}

void syncFolder(const QString &folder)
{
    // Makes the rename itself durable; a folder that cannot be opened for it (some network
    // file systems) still has the file, so this is best effort.
    const int dfd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

QString systemErrorText(int err)
{
    switch (err) {
    case ENOSPC:
        return u"Diskte yer kalmadı."_s;
    case EDQUOT:
        return u"Disk kotası doldu."_s;
    case EFBIG:
        return u"Dosya boyutu sınırı aşıldı."_s;
    case EACCES:
    case EPERM:
        return u"Bu konuma yazma izni yok."_s;
    case EROFS:
        return u"Disk salt okunur."_s;
    case ENOENT:
        return u"Klasör bulunamadı."_s;
    case ENOTDIR:
        return u"Yolun bir parçası klasör değil."_s;
    case EISDIR:
        return u"Hedef bir klasör."_s;
    case ENAMETOOLONG:
        return u"Dosya adı çok uzun."_s;
    case EIO:
        return u"Disk okuma/yazma hatası."_s;
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

SafeFile::SafeFile(const QString &path, QObject *parent) : QIODevice(parent), m_path(path) {}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append)) {
        setErrorString(u"Dosya yazmak için açılamadı."_s);
        return false;
    }
    m_errno = 0;
    const QFileInfo target(m_path);
    if (target.isDir() && !target.isSymLink()) {
        fail(EISDIR);
        return false;
    }

    unsigned createMode = 0666;
    struct stat st
    {
    };
    // lstat: the bits of a link's target must not leak onto the file that replaces the link.
    if (!m_mode && ::lstat(encoded(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        createMode = st.st_mode & 07777;
    if (m_mode)
        createMode = *m_mode;

    const QString base = target.absolutePath() + u'/' + u'.' + target.fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            base + u".yaz-"_s + QString::number(QRandomGenerator::global()->generate(), 36);
        m_fd = ::open(encoded(candidate).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (m_fd >= 0) {
            m_tempPath = candidate;
            track(m_tempPath);
            break;
        }
        if (errno != EEXIST) {
            fail(errno);
            return false;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        return false;
    }
    // The umask applies to open(); an explicit mode or an earlier file's bits are meant as given.
    if ((m_mode || createMode != 0666) && ::fchmod(m_fd, createMode) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_buffer.clear();
    m_bufferStart = 0;
    m_size = 0;
    m_writtenBack = 0;
    return QIODevice::open(mode | Unbuffered);
}

bool SafeFile::writeOut(const char *data, qint64 len, qint64 at)
{
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::pwrite(m_fd, data + done, static_cast<size_t>(len - done),
                                   static_cast<off_t>(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        if (n == 0) {
            fail(EIO);
            return false;
        }
        done += n;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what is written while the rest is still being made, so the sync at
    // commit waits only for the last stretch instead of the whole file. Only a start: the sync
    // still decides, and reports any failure.
    if (at + len - m_writtenBack >= kWritebackStep) {
        ::sync_file_range(m_fd, m_writtenBack, at + len - m_writtenBack, SYNC_FILE_RANGE_WRITE);
        m_writtenBack = at + len;
    }
#endif
    return true;
}

bool SafeFile::flushBuffer()
{
    if (m_buffer.isEmpty())
        return m_errno == 0;
    const bool ok = m_errno == 0 && writeOut(m_buffer.constData(), m_buffer.size(), m_bufferStart);
    m_buffer.clear();
    return ok;
}

qint64 SafeFile::writeData(const char *data, qint64 len)
{
    if (m_fd < 0 || m_errno != 0)
        return -1;
    // QIODevice moves pos() past these bytes only after this returns.
    const qint64 at = pos();
    if (!m_buffer.isEmpty() &&
        (m_bufferStart + m_buffer.size() != at || m_buffer.size() + len > kBufferSize) &&
        !flushBuffer())
        return -1;
    if (len >= kBufferSize) {
        if (!writeOut(data, len, at))
            return -1;
    } else {
        if (m_buffer.isEmpty())
            m_bufferStart = at;
        m_buffer.append(data, len);
    }
    m_size = qMax(m_size, at + len);
    return len;
}

bool SafeFile::seek(qint64 pos)
{
    if (m_fd < 0 || !flushBuffer())
        return false;
    return QIODevice::seek(pos);
}

qint64 SafeFile::size() const
{
    return m_size;
}

bool SafeFile::finish()
{
    if (m_fd < 0)
        return !m_tempPath.isEmpty() && m_errno == 0;
    bool ok = flushBuffer();
    if (ok && ::fsync(m_fd) != 0) {
        fail(errno);
        ok = false;
    }
    if (::close(m_fd) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    m_fd = -1;
    QIODevice::close();
    return ok;
}

bool SafeFile::commit()
{
    if (m_fd < 0 && m_tempPath.isEmpty()) {
        if (m_errno == 0)
            fail(EBADF);
        QIODevice::close();
        return false;
    }
    bool ok = finish();
    if (ok && ::rename(encoded(m_tempPath).constData(),
                       encoded(QFileInfo(m_path).absoluteFilePath()).constData()) != 0) {
        fail(errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    untrack(m_tempPath);
    m_tempPath.clear();
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

void SafeFile::cancelWriting()
{
    discard();
    QIODevice::close();
}

void SafeFile::fail(int err)
{
    if (m_errno == 0)
        m_errno = err;
    setErrorString(u"%1 dosyası yazılamadı: %2"_s.arg(QDir::toNativeSeparators(m_path),
                                                      systemErrorText(m_errno)));
}

void SafeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
    if (!m_tempPath.isEmpty()) {
        ::unlink(encoded(m_tempPath).constData());
        untrack(m_tempPath);
        m_tempPath.clear();
    }
}

void SafeFile::removeAllUnfinished()
{
    Unfinished &u = unfinished();
    QMutexLocker lock(&u.mutex);
    for (const QByteArray &p : std::as_const(u.paths))
        ::unlink(p.constData());
    u.paths.clear();
    // Depth first and never through a link: only what the folder itself holds goes.
    const auto removeEntry = [](const char *path, const struct stat *, int type, FTW *) {
        if (type == FTW_DP)
            ::rmdir(path);
        else
            ::unlink(path);
        return 0;
    };
    for (const QByteArray &f : std::as_const(u.folders))
        ::nftw(f.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    u.folders.clear();
}

void SafeFile::trackUnfinishedFolder(const QString &path)
{
    Unfinished &u = unfinished();
    QMutexLocker lock(&u.mutex);
    u.folders.insert(encoded(path));
}

void SafeFile::forgetUnfinishedFolder(const QString &path)
{
    Unfinished &u = unfinished();
    QMutexLocker lock(&u.mutex);
    u.folders.remove(encoded(path));
}

bool writeFileSafely(const QString &path, const QByteArray &data, QString *error,
                     std::optional<unsigned> mode)
{
    SafeFile file(path);
    if (mode)
        file.setPermissions(*mode);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool copyFileSafely(const QString &from, const QString &to, QString *error)
{
    const int in = ::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (in < 0 || ::fstat(in, &st) != 0) {
        const int err = errno;
        if (in >= 0)
            ::close(in);
        if (error)
            *error = u"%1 dosyası okunamadı: %2"_s.arg(QDir::toNativeSeparators(from),
                                                       err == ENOENT ? u"Dosya bulunamadı."_s
                                                                     : systemErrorText(err));
        return false;
    }
    SafeFile file(to);
    file.setPermissions(st.st_mode & 07777);
    bool ok = file.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    int readError = 0;
    while (ok) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        ok = file.write(chunk.constData(), n) == n;
    }
    ::close(in);
    if (readError != 0) {
        if (error)
            *error = u"%1 dosyası okunamadı: %2"_s.arg(QDir::toNativeSeparators(from),
                                                       systemErrorText(readError));
        return false;
    }
    if (!ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
