#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

// The one way the program writes a file it must not lose: the content goes into a new file
// beside the target, every write is checked, the file is synced and only then renamed over the
// target. A failure at any step removes the new file and leaves the earlier one as it was.
//
// A symbolic link at the target's name is replaced, never written through, so a link planted
// in a shared folder cannot redirect the file elsewhere.
//
// Use it as a QIODevice (for writers that take one, seeking ones such as the TIFF writer
// included) or through writeFileSafely(). Nothing is visible at the target until commit()
// returns true; destroying an uncommitted file cancels it. Small writes are gathered in a
// buffer; a failure there shows at the next write, seek or at commit().
class SafeFile : public QIODevice
{
    Q_OBJECT
public:
    explicit SafeFile(const QString &path, QObject *parent = nullptr);
    ~SafeFile() override;

    // Mode bits of the finished file (e.g. 0600 for a file holding a password). Without it the
    // file gets the earlier file's bits, or 0666 less the umask for a new one.
    void setPermissions(unsigned mode) { m_mode = mode; }

    QString fileName() const { return m_path; }

    // Only QIODevice::WriteOnly (with Unbuffered or not) is accepted.
    bool open(OpenMode mode) override;
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // Writes out what is buffered and syncs the new file, without putting it in place yet;
    // commit() then only renames. Lets a set of files be complete before any replaces its
    // earlier one. False when a write so far or the sync failed.
    bool finish();
    // Finishes if needed, renames over the target and syncs the folder. False (and nothing
    // replaced) when any write so far or any of these steps failed; errorString() then gives
    // the reason in Turkish.
    bool commit();
    // Drops the new file; the target stays as it was.
    void cancelWriting();

    // The system's error number of the first failure, 0 if none.
    int systemError() const { return m_errno; }
    // The new file's descriptor while open, for a library that writes through its own stream
    // (it may seek but must leave the buffer of this device empty). -1 when not open.
    int handle() const { return m_fd; }

    // Removes the new files of every SafeFile still being written, for an end by a signal
    // that leaves no time to unwind. Safe to call from any thread.
    static void removeAllUnfinished();
    // A folder being filled (a backup set under its hidden name) goes with the unfinished
    // files on such an end, until it is forgotten here again.
    static void trackUnfinishedFolder(const QString &path);
    static void forgetUnfinishedFolder(const QString &path);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    void fail(int err);
    void discard();
    bool writeOut(const char *data, qint64 len, qint64 at);
    bool flushBuffer();

    QString m_path;
    QString m_tempPath;
    int m_fd = -1;
    int m_errno = 0;
    std::optional<unsigned> m_mode;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // file offset of the buffer's first byte
    qint64 m_size = 0;        // end of the furthest byte written or buffered
    qint64 m_writtenBack = 0; // end of what was last handed to the disk ahead of the sync
};

// Writes data to path through SafeFile. On failure returns false and puts the Turkish reason
// into *error when given.
bool writeFileSafely(const QString &path, const QByteArray &data, QString *error = nullptr,
                     std::optional<unsigned> mode = std::nullopt);

// Copies the file `from` to `to` through SafeFile (the copy gets the source's mode bits). On
// failure returns false with the Turkish reason in *error when given; `to` stays as it was.
bool copyFileSafely(const QString &from, const QString &to, QString *error = nullptr);

// A short Turkish text for a system error number (ENOSPC, EACCES, ...), with the system's own
// text for the rest.
QString systemErrorText(int err);
