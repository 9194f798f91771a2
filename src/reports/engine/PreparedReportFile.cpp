#include "PreparedReportFile.h"

#include "GzipCodec.h"
#include "safefile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace {

constexpr quint32 magic = 0x41525052; // "ARPR"
// 2 added the tagged form of text objects
constexpr quint16 version = 3;

// Counts are checked against what is left of the stream: the most a compressed stream can still
// hold, read as it is inflated
bool countFits(QDataStream &s, quint32 count, qint64 bytesPerElement)
{
    const auto *gzip = dynamic_cast<const GzipCodec::Reader *>(s.device());
    const qint64 left = gzip ? gzip->remainingAtMost() : s.device()->bytesAvailable();
    return s.status() == QDataStream::Ok && qint64(count) * bytesPerElement <= left;
}

// Room made ahead for a count read from a file, which only bounds what may follow it
constexpr quint32 kReservedAtMost = 4096;

void writeStrings(QDataStream &s, const QStringList &list)
{
    s << quint32(list.size());
    for (const QString &t : list)
        s << t;
}

bool readStrings(QDataStream &s, QStringList &list)
{
    quint32 n = 0;
    s >> n;
    if (!countFits(s, n, 4))
        return false;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        QString t;
        s >> t;
        list.append(t);
    }
    return s.status() == QDataStream::Ok;
}

void writePolygon(QDataStream &s, const QPolygonF &polygon)
{
    s << quint32(polygon.size());
    for (const QPointF &point : polygon)
        s << point;
}

bool readPolygon(QDataStream &s, QPolygonF &polygon)
{
    quint32 n = 0;
    s >> n;
    if (!countFits(s, n, 16))
        return false;
    polygon.reserve(qMin(n, kReservedAtMost));
    for (quint32 i = 0; i < n; ++i) {
        QPointF point;
        s >> point;
        polygon.append(point);
    }
    return s.status() == QDataStream::Ok;
}

void writeFont(QDataStream &s, const ReportFont &f)
{
    s << f.family << f.pixelSize << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}

void readFont(QDataStream &s, ReportFont &f)
{
    s >> f.family >> f.pixelSize >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}

void writeItem(QDataStream &s, const PagePrimitive &p)
{
    s << qint32(p.kind) << p.rect << p.line;
    writePolygon(s, p.polygon);
    s << p.text << p.markup;
    writeFont(s, p.font);
    s << qint32(p.alignment) << p.wordWrap << p.penColor << p.penWidth << qint32(p.penStyle)
      << p.fillColor << p.cornerRadius << p.keepAspectRatio << p.stretched << p.center;
    s << !p.image.isNull();
    if (!p.image.isNull())
        s << p.image;
}

bool readItem(QDataStream &s, PagePrimitive &p, quint16 fileVersion)
{
    qint32 kind = 0, alignment = 0, penStyle = 0;
    s >> kind >> p.rect >> p.line;
    if (!readPolygon(s, p.polygon))
        return false;
    s >> p.text;
    if (fileVersion >= 2)
        s >> p.markup;
    readFont(s, p.font);
    s >> alignment >> p.wordWrap >> p.penColor >> p.penWidth >> penStyle >> p.fillColor >>
        p.cornerRadius >> p.keepAspectRatio >> p.stretched >> p.center;
    bool hasImage = false;
    s >> hasImage;
    if (hasImage)
        s >> p.image;
    if (kind < 0 || kind > qint32(PagePrimitive::Kind::RichText) || penStyle < 0 ||
        penStyle > qint32(ReportFrame::Style::Double))
        return false;
    p.kind = PagePrimitive::Kind(kind);
    p.alignment = alignment;
    p.penStyle = ReportFrame::Style(penStyle);
    return s.status() == QDataStream::Ok;
}

void writePage(QDataStream &s, const PreparedPage &page)
{
    s << page.width << page.height << quint32(page.items.size());
    for (const PagePrimitive &item : page.items)
        writeItem(s, item);
}

bool readPage(QDataStream &s, PreparedPage &page, quint16 fileVersion)
{
    quint32 itemCount = 0;
    s >> page.width >> page.height >> itemCount;
    if (!countFits(s, itemCount, 64) || !(page.width > 0) || !(page.height > 0) ||
        page.width > 1e6 || page.height > 1e6)
        return false;
    page.items.reserve(qMin(itemCount, kReservedAtMost));
    for (quint32 j = 0; j < itemCount; ++j) {
        PagePrimitive item;
        if (!readItem(s, item, fileVersion))
            return false;
        page.items.append(std::move(item));
    }
    return true;
}

} // namespace

QByteArray PreparedReportFile::encodePage(const PreparedPage &page)
{
    QByteArray raw;
    QDataStream s(&raw, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    writePage(s, page);
    return raw;
}

bool PreparedReportFile::decodePage(const QByteArray &data, PreparedPage &page)
{
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    PreparedPage result;
    if (!readPage(s, result, version) || s.status() != QDataStream::Ok || !s.atEnd())
        return false;
    page = std::move(result);
    return true;
}

namespace {

// The whole file through a gzip stream: one page decoded at a time, nothing held whole.
bool writeReport(const PreparedReport &report, QIODevice *target)
{
    GzipCodec::Writer gzip(target);
    QDataStream s(&gzip);
    s.setVersion(QDataStream::Qt_6_0);
    s << magic << version;
    writeStrings(s, report.warnings);
    s << quint32(report.pages.size());
    for (const PreparedPage &page : report.pages)
        writePage(s, page);
    s << quint32(report.outline.size());
    for (const OutlineEntry &e : report.outline)
        s << e.text << qint32(e.level) << qint32(e.page) << e.top;
    gzip.close();
    return s.status() == QDataStream::Ok && gzip.ok();
}

} // namespace

QByteArray PreparedReportFile::toData(const PreparedReport &report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    return writeReport(report, &buffer) ? data : QByteArray();
}

namespace {

// The whole file read through a gzip stream as it is inflated: one page decoded at a time, so
// a report of any length is read in bounded memory.
bool readReport(QIODevice *source, PreparedReport &report, QString *error)
{
    auto fail = [&] {
        if (error)
            *error = QStringLiteral("Hazır rapor dosyası bozuk ya da bu programın değil.");
        return false;
    };
    if (!GzipCodec::isGzip(source->peek(2)))
        return fail();
    GzipCodec::Reader gzip(source);
    QDataStream s(&gzip);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 m = 0, pageCount = 0;
    quint16 v = 0;
    PreparedReport result;
    s >> m >> v;
    if (s.status() != QDataStream::Ok || m != magic || v < 1 || v > version)
        return fail();
    if (!readStrings(s, result.warnings))
        return fail();
    s >> pageCount;
    if (!countFits(s, pageCount, 20))
        return fail();
    for (quint32 i = 0; i < pageCount; ++i) {
        PreparedPage page;
        if (!readPage(s, page, v))
            return fail();
        result.pages.append(page);
    }
    if (v >= 3) {
        quint32 entries = 0;
        s >> entries;
        if (!countFits(s, entries, 20))
            return fail();
        for (quint32 i = 0; i < entries; ++i) {
            OutlineEntry e;
            qint32 level = 0, page = 0;
            s >> e.text >> level >> page >> e.top;
            if (level < 0 || page < 0 || page >= result.pages.size())
                return fail();
            e.level = level;
            e.page = page;
            result.outline.append(e);
        }
    }
    if (s.status() != QDataStream::Ok || !gzip.atStreamEnd())
        return fail();
    report = std::move(result);
    return true;
}

} // namespace

bool PreparedReportFile::fromData(const QByteArray &data, PreparedReport &report, QString *error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readReport(&buffer, report, error);
}

bool PreparedReportFile::save(const PreparedReport &report, const QString &path, QString *error)
{
    SafeFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && writeReport(report, &file);
    // A page the store could not read back would be saved as an empty one.
    if (written && !report.pages.allPagesKept(error)) {
        file.cancelWriting();
        return false;
    }
    if (!written || !file.commit()) {
        if (error)
            *error = file.errorString().isEmpty()
                         ? QStringLiteral("Rapor dosyası yazılamadı: %1").arg(path)
                         : file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool PreparedReportFile::load(const QString &path, PreparedReport &report, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Rapor dosyası açılamadı: %1\n%2").arg(path, file.errorString());
        return false;
    }
    return readReport(&file, report, error);
}
