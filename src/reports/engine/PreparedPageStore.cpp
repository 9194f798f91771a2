#include "PreparedPageStore.h"

#include "PreparedReportFile.h"
#include "safefile.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace {

std::atomic<qint64> g_memoryLimit{qint64(16) << 20};
QString g_folder;
QMutex g_folderMutex;

// Pages drawn together (a screen of the preview, thumbnails about it) stay decoded
constexpr int kDecodedPages = 8;
// A report whose pages hold few items keeps them as they are: encoding them costs more than
// the memory it saves. Each item counts as this many bytes of the memory limit.
constexpr qint64 kPlainItemBytes = 64;

} // namespace

struct PreparedPageStore::Data
{
    struct Entry
    {
        qint64 offset = 0;
        qint32 size = -1; // -1: the page could not be kept; kPlain: kept as it is
        QSizeF paper;
    };

    mutable QMutex mutex;
    QList<Entry> entries;
    QByteArray memory;
    std::unique_ptr<QTemporaryFile> file;
    qint64 fileSize = 0;
    bool hasOpen = false;
    PreparedPage open;
    // Set by a page that cannot be read back, too, hence mutable
    mutable QString error;
    qint64 limit = g_memoryLimit.load();
    mutable QList<std::pair<int, PreparedPage>> decoded;
    QHash<int, PreparedPage> plain;
    qint64 plainItems = 0;
    bool encoding = false;
    static constexpr qint32 kPlain = -2;

    Entry keep(int index, const PreparedPage &page);
    Entry encode(const PreparedPage &page);
    void dropPlain(int index);
    void seal();
    bool write(const QByteArray &data, qint64 offset);
    bool moveToFile();
    PreparedPage read(int index) const;
    void fail(const QString &why)
    {
        if (error.isEmpty())
            error = QStringLiteral("Rapor sayfaları geçici dosyaya yazılamadı: %1").arg(why);
    }
    // A page lost after it was kept: whoever reads the pages must not pass a report without it
    // off as complete, so the store remembers why.
    PreparedPage unreadable(int index, const QString &why) const
    {
        if (error.isEmpty())
            error = QStringLiteral("Raporun %1. sayfası geçici dosyadan okunamadı: %2")
                        .arg(index + 1)
                        .arg(why);
        return {};
    }
};

bool PreparedPageStore::Data::write(const QByteArray &data, qint64 offset)
{
    const int fd = file->handle();
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(systemErrorText(n < 0 ? errno : ENOSPC));
            return false;
        }
        done += n;
    }
    return true;
}

bool PreparedPageStore::Data::moveToFile()
{
    QString folder;
    {
        QMutexLocker lock(&g_folderMutex);
        folder = g_folder.isEmpty() ? QDir::tempPath() : g_folder;
    }
    file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral("ardemo-pages-XXXXXX.tmp")));
    if (!file->open()) {
        fail(file->errorString());
        file.reset();
        return false;
    }
    if (!write(memory, 0))
        return false;
    fileSize = memory.size();
    memory = QByteArray();
    return true;
}

PreparedPageStore::Data::Entry PreparedPageStore::Data::keep(int index, const PreparedPage &page)
{
    dropPlain(index);
    if (!encoding && (plainItems + page.items.size()) * kPlainItemBytes <= limit) {
        plain.insert(index, page);
        plainItems += page.items.size();
        Entry entry;
        entry.size = kPlain;
        entry.paper = QSizeF(page.width, page.height);
        return entry;
    }
    if (!encoding) {
        // From here on every page is encoded, those kept as they were first.
        encoding = true;
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            entries[it.key()] = encode(it.value());
        plain.clear();
        plainItems = 0;
    }
    return encode(page);
}

void PreparedPageStore::Data::dropPlain(int index)
{
    const auto it = plain.constFind(index);
    if (it == plain.cend())
        return;
    plainItems -= it->items.size();
    plain.erase(it);
}

PreparedPageStore::Data::Entry PreparedPageStore::Data::encode(const PreparedPage &page)
{
    const QByteArray data = qCompress(PreparedReportFile::encodePage(page), 1);
    Entry entry;
    entry.paper = QSizeF(page.width, page.height);
    if (!error.isEmpty())
        return entry;
    if (!file && memory.size() + data.size() > limit)
        moveToFile();
    if (file && error.isEmpty()) {
        if (write(data, fileSize)) {
            entry.offset = fileSize;
            entry.size = qint32(data.size());
            fileSize += data.size();
        }
    } else if (!file) {
        entry.offset = memory.size();
        entry.size = qint32(data.size());
        memory += data;
    }
    return entry;
}

void PreparedPageStore::Data::seal()
{
    if (!hasOpen)
        return;
    hasOpen = false;
    entries.append(keep(int(entries.size()), open));
    open = PreparedPage();
}

PreparedPage PreparedPageStore::Data::read(int index) const
{
    const Entry &entry = entries[index];
    if (entry.size == kPlain)
        return plain.value(index);
    if (entry.size < 0)
        return {};
    QByteArray data;
    if (file) {
        data.resize(entry.size);
        qint64 done = 0;
        while (done < entry.size) {
            const ssize_t n = ::pread(file->handle(), data.data() + done, size_t(entry.size - done),
                                      off_t(entry.offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return unreadable(index, systemErrorText(n < 0 ? errno : EIO));
            done += n;
        }
    } else {
        data = memory.mid(entry.offset, entry.size);
    }
    PreparedPage page;
    if (!PreparedReportFile::decodePage(qUncompress(data), page))
        return unreadable(index, QStringLiteral("sayfa bozuk."));
    return page;
}

PreparedPageStore::PreparedPageStore() : d(std::make_shared<Data>()) {}

int PreparedPageStore::size() const
{
    QMutexLocker lock(&d->mutex);
    return int(d->entries.size()) + (d->hasOpen ? 1 : 0);
}

PreparedPage PreparedPageStore::at(int index) const
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index > d->entries.size())
        return {};
    if (index == d->entries.size())
        return d->hasOpen ? d->open : PreparedPage();
    // A page kept as it is needs no decoded copy
    if (d->entries[index].size == Data::kPlain)
        return d->plain.value(index);
    for (qsizetype i = 0; i < d->decoded.size(); ++i) {
        if (d->decoded[i].first == index) {
            d->decoded.move(i, 0);
            return d->decoded.first().second;
        }
    }
    PreparedPage page = d->read(index);
    d->decoded.prepend({index, page});
    if (d->decoded.size() > kDecodedPages)
        d->decoded.removeLast();
    return page;
}

QSizeF PreparedPageStore::sizeAt(int index) const
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index > d->entries.size())
        return {};
    if (index == d->entries.size())
        return d->hasOpen ? QSizeF(d->open.width, d->open.height) : QSizeF();
    return d->entries[index].paper;
}

void PreparedPageStore::append(const PreparedPage &page)
{
    QMutexLocker lock(&d->mutex);
    d->seal();
    d->open = page;
    d->hasOpen = true;
}

void PreparedPageStore::replace(int index, const PreparedPage &page)
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index > d->entries.size())
        return;
    if (index == d->entries.size()) {
        if (d->hasOpen)
            d->open = page;
        return;
    }
    // The earlier encoding stays where it was, unread
    d->entries[index] = d->keep(index, page);
    d->decoded.removeIf([&](const auto &e) { return e.first == index; });
}

PreparedPage &PreparedPageStore::lastForWriting()
{
    QMutexLocker lock(&d->mutex);
    if (!d->hasOpen) {
        // A finished page is taken back to be added to
        if (d->entries.isEmpty()) {
            d->open = {};
        } else {
            d->open = d->read(int(d->entries.size()) - 1);
            d->decoded.removeIf([&](const auto &e) { return e.first == d->entries.size() - 1; });
            d->entries.removeLast();
            d->dropPlain(int(d->entries.size()));
        }
        d->hasOpen = true;
    }
    return d->open;
}

QString PreparedPageStore::error() const
{
    QMutexLocker lock(&d->mutex);
    return d->error;
}

bool PreparedPageStore::allPagesKept(QString *why) const
{
    const QString lost = error();
    if (lost.isEmpty())
        return true;
    if (why)
        *why = lost;
    return false;
}

QString PreparedPageStore::temporaryFileName() const
{
    QMutexLocker lock(&d->mutex);
    return d->file ? d->file->fileName() : QString();
}

qint64 PreparedPageStore::encodedBytes() const
{
    QMutexLocker lock(&d->mutex);
    return d->file ? d->fileSize : d->memory.size();
}

void PreparedPageStore::setMemoryLimit(qint64 bytes)
{
    g_memoryLimit = bytes;
}

qint64 PreparedPageStore::memoryLimit()
{
    return g_memoryLimit;
}

void PreparedPageStore::setTemporaryFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
}
