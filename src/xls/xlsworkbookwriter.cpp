#include "xlsworkbookwriter.h"

#include "biffrecord.h"
#include "formats.h"
#include "safefile.h"
#include "sharedstringtable.h"
#include "xlsserial.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

namespace RecordId {
constexpr quint16 bof = 0x0809;
constexpr quint16 eof = 0x000A;
constexpr quint16 codePage = 0x0042;
constexpr quint16 window1 = 0x003D;
constexpr quint16 dateMode = 0x0022;
constexpr quint16 font = 0x0031;
constexpr quint16 format = 0x041E;
constexpr quint16 xf = 0x00E0;
constexpr quint16 style = 0x0293;
constexpr quint16 boundSheet = 0x0085;
constexpr quint16 defColWidth = 0x0055;
constexpr quint16 colInfo = 0x007D;
constexpr quint16 dimensions = 0x0200;
constexpr quint16 window2 = 0x023E;
constexpr quint16 labelSst = 0x00FD;
constexpr quint16 number = 0x0203;
constexpr quint16 rk = 0x027E;
constexpr quint16 boolErr = 0x0205;
constexpr quint16 palette = 0x0092;
constexpr quint16 mergedCells = 0x00E5;
constexpr quint16 horizontalPageBreaks = 0x001B;
constexpr quint16 blank = 0x0201;
} // namespace RecordId

constexpr quint16 biffVersion = 0x0600;
constexpr quint16 workbookGlobals = 0x0005;
constexpr quint16 worksheet = 0x0010;
constexpr quint16 utf16CodePage = 1200;

// XF 0-14 are the style records every workbook carries, 15 the default cell format.
constexpr quint16 styleXfCount = 15;
enum CellXf : quint16 {
    xfGeneral = 15,
    xfCaption = 16,
    xfDate = 17,
    xfTime = 18,
    xfDateTime = 19,
};

// Font 4 does not exist in BIFF: the fifth FONT record is index 5.
constexpr quint16 boldFont = 5;

// Custom number formats start at 164.
constexpr quint16 dateFormatIndex = 164;
constexpr quint16 timeFormatIndex = 165;
constexpr quint16 dateTimeFormatIndex = 166;

constexpr int spoolChunk = 1 << 20;
constexpr int minColumnChars = 8;
constexpr int maxColumnChars = 80;

QString tr(const char *text)
{
    return QCoreApplication::translate("XlsWorkbookWriter", text);
}

QString cleanSheetBaseName(const QString &baseName)
{
    QString name;
    for (QChar c : baseName) {
        if (c.category() == QChar::Other_Control || QStringLiteral(":\\/?*[]").contains(c))
            continue;
        name.append(c);
    }
    name = name.trimmed();
    // Leave room for the sheet number within Excel's 31 characters.
    name.truncate(24);
    return name.isEmpty() ? QStringLiteral("Sayfa") : name;
}

void appendBof(QByteArray &out, quint16 type)
{
    BiffRecord(RecordId::bof)
        .u16(biffVersion)
        .u16(type)
        .u16(0x0DBB) // build
        .u16(0x07CC) // year
        .u32(0)
        .u32(0x06) // lowest version that can read the file: BIFF8
        .appendTo(out);
}

void appendEof(QByteArray &out)
{
    BiffRecord(RecordId::eof).appendTo(out);
}

struct FontRecord
{
    QString name = QStringLiteral("Arial");
    quint16 twips = 200; // 10 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint16 colour = 0x7FFF; // automatic

    bool operator==(const FontRecord &) const = default;
};

void appendFont(QByteArray &out, const FontRecord &f)
{
    BiffRecord(RecordId::font)
        .u16(f.twips)
        // Bold is the weight; its option bit too, which some readers look at instead
        .u16(quint16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.strikeOut ? 0x08 : 0)))
        .u16(f.colour)
        .u16(f.bold ? 700 : 400)
        .u16(0)
        .u8(f.underline ? 1 : 0)
        .u8(2)   // swiss family
        .u8(162) // Turkish character set
        .u8(0)
        .shortString(f.name.left(255))
        .appendTo(out);
}

void appendFont(QByteArray &out, bool bold)
{
    FontRecord f;
    f.bold = bold;
    appendFont(out, f);
}

// A cell XF of a laid-out sheet, its colours already palette indices
struct XfRecord
{
    quint16 font = 0;
    quint8 align = 0; // horizontal alignment and wrap, as the XF stores them
    int borders = 0;
    quint16 borderColour = 8;
    quint16 fillColour = 0; // 0: no fill

    bool operator==(const XfRecord &) const = default;
};

// The workbook's palette holds 56 colours from index 8; ours go there in the order first used
constexpr int paletteSize = 56;
constexpr quint16 firstPaletteIndex = 8;

void appendXf(QByteArray &out, quint16 font, quint16 format, bool styleXf, quint8 usedAttributes)
{
    // Style XFs have no parent (0xFFF); cell XFs inherit from the Normal style.
    const quint16 typeAndParent = styleXf ? 0xFFF5 : 0x0001;
    BiffRecord(RecordId::xf)
        .u16(font)
        .u16(format)
        .u16(typeAndParent)
        .u8(0x20) // general, bottom-aligned
        .u8(0)
        .u8(0)
        .u8(usedAttributes)
        .u32(0)
        .u32(0)
        .u16(0x20C0) // system window colours, no fill
        .appendTo(out);
}

struct SheetPart
{
    QList<quint16> pageBreaks; // first row of each new printed page
    struct Merge
    {
        quint16 row, firstColumn, lastColumn;
    };
    QList<Merge> merges;
    qint64 spoolStart = 0;
    qint64 spoolEnd = 0;
    int rows = 0; // caption row included
    int columns = 0;
    QList<int> columnChars;
};

void widen(SheetPart &sheet, int column, int chars)
{
    if (sheet.columnChars.size() <= column)
        sheet.columnChars.resize(column + 1, 0);
    sheet.columnChars[column] = std::max(sheet.columnChars[column], chars);
    sheet.columns = std::max(sheet.columns, column + 1);
}

int displayChars(const QString &text)
{
    int longest = 0;
    for (QStringView line : QStringView(text).split(u'\n'))
        longest = std::max(longest, int(line.size()));
    return longest;
}

template <typename T> struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

QString gsfError(GsfOutput *output)
{
    const GError *error = output ? gsf_output_error(output) : nullptr;
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

} // namespace

class XlsWorkbookWriterPrivate
{
public:
    bool fail(const QString &message);
    bool systemFailure(const QString &systemText);
    void startSheet();
    void appendCell(int row, int column, const QVariant &value, int xf = -1);
    void appendText(int row, int column, const QString &text, quint16 xf);
    void appendNumber(int row, int column, double value, quint16 xf);
    bool flushPending();
    QByteArray sheetHead(const SheetPart &sheet) const;
    QByteArray sheetTail(int index) const;
    QByteArray globalsBefore(QList<int> *sheetOffsetPositions) const;
    bool writeWorkbook(GsfOutput *stream);
    // Drops the target's scratch file (unless committed), the spool and the strings.
    void releaseFiles();

    QString baseName = QStringLiteral("Sayfa");
    QString fileName;
    std::unique_ptr<SafeFile> target;
    std::unique_ptr<QTemporaryFile> spool;
    QByteArray pending;
    QStringList captions;
    SharedStringTable strings;
    QList<SheetPart> sheets;
    qint64 rows = 0;
    QString error;
    bool failed = false;
    // Laid-out sheets' formats: fonts after the five standard ones, cell XFs after ours
    QList<XlsCellFormat> cellFormats;
    QList<FontRecord> fonts;
    QList<XfRecord> xfs;
    QList<quint32> paletteColours;
    QList<double> columnPixels;
    quint16 colourIndex(quint32 rgb);
    // The formats passed to addRow() are XF indices from here on
    static constexpr int firstLaidOutXf = 20;
    // The system's error number behind a failed write of libgsf's, for a reason in Turkish.
    int writeErrno = 0;
};

bool XlsWorkbookWriterPrivate::fail(const QString &message)
{
    if (!failed) {
        failed = true;
        error = message;
    }
    return false;
}

bool XlsWorkbookWriterPrivate::systemFailure(const QString &systemText)
{
    return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), systemText));
}

void XlsWorkbookWriterPrivate::startSheet()
{
    if (!sheets.isEmpty())
        sheets.last().spoolEnd = spool->pos() + pending.size();
    SheetPart sheet;
    sheet.spoolStart = spool->pos() + pending.size();
    sheets.append(sheet);
    if (captions.isEmpty())
        return;
    for (int column = 0; column < captions.size(); ++column) {
        const QString &caption = captions.at(column);
        if (!caption.isEmpty())
            appendText(0, column, caption, xfCaption);
        // Bold letters run wider.
        widen(sheets.last(), column, displayChars(caption) * 11 / 10 + 1);
    }
    sheets.last().rows = 1;
}

void XlsWorkbookWriterPrivate::appendText(int row, int column, const QString &text, quint16 xf)
{
    BiffRecord(RecordId::labelSst)
        .u16(quint16(row))
        .u16(quint16(column))
        .u16(xf)
        .u32(strings.add(text))
        .appendTo(pending);
    widen(sheets.last(), column, displayChars(text));
}

void XlsWorkbookWriterPrivate::appendNumber(int row, int column, double value, quint16 xf)
{
    if (const std::optional<quint32> rk = XlsSerial::toRk(value)) {
        BiffRecord(RecordId::rk)
            .u16(quint16(row))
            .u16(quint16(column))
            .u16(xf)
            .u32(*rk)
            .appendTo(pending);
    } else {
        BiffRecord(RecordId::number)
            .u16(quint16(row))
            .u16(quint16(column))
            .u16(xf)
            .f64(value)
            .appendTo(pending);
    }
}

quint16 XlsWorkbookWriterPrivate::colourIndex(quint32 colour)
{
    const quint32 rgb = colour & 0xFFFFFF;
    qsizetype i = paletteColours.indexOf(rgb);
    if (i < 0 && paletteColours.size() < paletteSize) {
        paletteColours.append(rgb);
        i = paletteColours.size() - 1;
    }
    if (i < 0) {
        // A full palette: the nearest colour already in it
        int best = 0;
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (int j = 0; j < paletteColours.size(); ++j) {
            const auto part = [](quint32 c, int shift) { return qint64((c >> shift) & 0xFF); };
            const quint32 c = paletteColours[j];
            const qint64 dr = part(c, 16) - part(rgb, 16), dg = part(c, 8) - part(rgb, 8),
                         db = part(c, 0) - part(rgb, 0);
            const qint64 distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = j;
            }
        }
        i = best;
    }
    return quint16(firstPaletteIndex + i);
}

void XlsWorkbookWriterPrivate::appendCell(int row, int column, const QVariant &value, int xf)
{
    if (value.isNull())
        return;
    SheetPart &sheet = sheets.last();
    // A laid-out sheet's own format, for the plain kinds of value it holds
    const quint16 generalXf = xf >= 0 ? quint16(xf) : quint16(xfGeneral);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            appendText(row, column, QString::number(number), generalXf);
            return;
        }
        appendNumber(row, column, number, generalXf);
        widen(sheet, column, int(QString::number(number, 'g', 15).size()));
        return;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return;
        if (const std::optional<double> serial = XlsSerial::fromDate(date)) {
            appendNumber(row, column, *serial, xfDate);
            widen(sheet, column, 10);
        } else {
            appendText(row, column, date.toString(Formats::kDateText), generalXf);
        }
        return;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return;
        appendNumber(row, column, XlsSerial::fromTime(time), xfTime);
        widen(sheet, column, 5);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return;
        if (const std::optional<double> serial = XlsSerial::fromDateTime(dateTime)) {
            appendNumber(row, column, *serial, xfDateTime);
            widen(sheet, column, 16);
        } else {
            appendText(row, column, dateTime.toString(Formats::kDateTimeMinutes), generalXf);
        }
        return;
    }
    case QMetaType::Bool:
        BiffRecord(RecordId::boolErr)
            .u16(quint16(row))
            .u16(quint16(column))
            .u16(generalXf)
            .u8(value.toBool() ? 1 : 0)
            .u8(0)
            .appendTo(pending);
        widen(sheet, column, 5);
        return;
    default: {
        const QString text = value.toString();
        if (text.size() > XlsWorkbookWriter::maxTextLength)
            fail(tr("Bir Excel hücresine en fazla 32767 karakter yazılabilir."));
        else if (!text.isEmpty())
            appendText(row, column, text, generalXf);
        return;
    }
    }
}

bool XlsWorkbookWriterPrivate::flushPending()
{
    if (pending.isEmpty())
        return true;
    if (spool->write(pending) != pending.size())
        return fail(spool->errorString());
    pending.clear();
    return true;
}

QByteArray XlsWorkbookWriterPrivate::sheetHead(const SheetPart &sheet) const
{
    QByteArray out;
    appendBof(out, worksheet);
    if (!sheet.pageBreaks.isEmpty()) {
        // At most 1,026 breaks fit one record; a sheet holds far fewer printed pages
        BiffRecord breaks(RecordId::horizontalPageBreaks);
        const int count = std::min<int>(int(sheet.pageBreaks.size()), 1026);
        breaks.u16(quint16(count));
        for (int i = 0; i < count; ++i)
            breaks.u16(sheet.pageBreaks[i]).u16(0).u16(255);
        breaks.appendTo(out);
    }
    BiffRecord(RecordId::defColWidth).u16(minColumnChars).appendTo(out);
    for (int column = 0; column < sheet.columns; ++column) {
        const int chars =
            std::clamp(sheet.columnChars.value(column) + 2, minColumnChars, maxColumnChars);
        // Laid-out columns keep the page's widths: Arial 10's digit is 7 pixels wide
        const double pixels = columnPixels.value(column);
        const int width =
            pixels > 0 ? std::clamp(int(pixels * 256 / 7), 256, 255 * 256) : chars * 256;
        BiffRecord(RecordId::colInfo)
            .u16(quint16(column))
            .u16(quint16(column))
            .u16(quint16(width))
            .u16(xfGeneral)
            .u16(0)
            .u16(0)
            .appendTo(out);
    }
    BiffRecord(RecordId::dimensions)
        .u32(0)
        .u32(quint32(sheet.rows))
        .u16(0)
        .u16(quint16(sheet.columns))
        .u16(0)
        .appendTo(out);
    return out;
}

QByteArray XlsWorkbookWriterPrivate::sheetTail(int index) const
{
    QByteArray out;
    // Grid lines, headings, zeros, outline symbols; the first sheet is the selected one.
    const quint16 options = index == 0 ? 0x06B6 : 0x00B6;
    BiffRecord(RecordId::window2)
        .u16(options)
        .u16(0)
        .u16(0)
        .u16(64)
        .u16(0)
        .u16(0)
        .u16(0)
        .u32(0)
        .appendTo(out);
    const QList<SheetPart::Merge> &merges = sheets.at(index).merges;
    for (qsizetype first = 0; first < merges.size(); first += 1027) {
        const qsizetype count = std::min<qsizetype>(1027, merges.size() - first);
        BiffRecord record(RecordId::mergedCells);
        record.u16(quint16(count));
        for (qsizetype i = first; i < first + count; ++i)
            record.u16(merges[i].row)
                .u16(merges[i].row)
                .u16(merges[i].firstColumn)
                .u16(merges[i].lastColumn);
        record.appendTo(out);
    }
    appendEof(out);
    return out;
}

QByteArray XlsWorkbookWriterPrivate::globalsBefore(QList<int> *sheetOffsetPositions) const
{
    QByteArray out;
    appendBof(out, workbookGlobals);
    BiffRecord(RecordId::codePage).u16(utf16CodePage).appendTo(out);
    BiffRecord(RecordId::window1)
        .u16(0)
        .u16(0)
        .u16(0x4000)
        .u16(0x2000)
        .u16(0x0038) // horizontal and vertical scroll bars, sheet tabs
        .u16(0)
        .u16(0)
        .u16(1)
        .u16(600)
        .appendTo(out);
    BiffRecord(RecordId::dateMode).u16(0).appendTo(out); // 1900 date system
    if (!paletteColours.isEmpty()) {
        BiffRecord colours(RecordId::palette);
        colours.u16(paletteSize);
        for (int i = 0; i < paletteSize; ++i) {
            const quint32 c = paletteColours.value(i, 0xFFFFFF);
            colours.u8(quint8(c >> 16)).u8(quint8(c >> 8)).u8(quint8(c)).u8(0);
        }
        colours.appendTo(out);
    }

    for (int i = 0; i < 4; ++i)
        appendFont(out, false);
    appendFont(out, true);
    for (const FontRecord &f : fonts)
        appendFont(out, f);

    const std::pair<quint16, const char16_t *> formats[] = {
        {dateFormatIndex, u"dd.mm.yyyy"},
        {timeFormatIndex, u"hh:mm"},
        {dateTimeFormatIndex, u"dd.mm.yyyy hh:mm"},
    };
    for (const auto &[index, code] : formats)
        BiffRecord(RecordId::format).u16(index).longString(QStringView(code)).appendTo(out);

    appendXf(out, 0, 0, true, 0x00);
    for (quint16 i = 1; i < styleXfCount; ++i)
        appendXf(out, i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, 0xF4);
    constexpr quint8 usedFont = 0x08;
    constexpr quint8 usedFormat = 0x04;
    appendXf(out, 0, 0, false, 0x00);
    appendXf(out, boldFont, 0, false, usedFont);
    appendXf(out, 0, dateFormatIndex, false, usedFormat);
    appendXf(out, 0, timeFormatIndex, false, usedFormat);
    appendXf(out, 0, dateTimeFormatIndex, false, usedFormat);
    for (const XfRecord &x : xfs) {
        // Thin lines on the sides asked for; the fill as a solid pattern
        const auto side = [&](int bit) { return quint32(x.borders & bit ? 1 : 0); };
        const quint32 colour = x.borderColour;
        const quint32 lines = side(XlsCellFormat::Left) | side(XlsCellFormat::Right) << 4 |
                              side(XlsCellFormat::Top) << 8 | side(XlsCellFormat::Bottom) << 12 |
                              colour << 16 | colour << 23;
        const quint32 more = colour | colour << 7 | (x.fillColour ? quint32(1) << 26 : 0);
        BiffRecord(RecordId::xf)
            .u16(x.font)
            .u16(0)
            .u16(0x0001)
            .u8(x.align)
            .u8(0)
            .u8(0)
            .u8(0x08 | 0x10 | 0x20 | 0x40) // font, alignment, borders, fill of their own
            .u32(lines)
            .u32(more)
            .u16(quint16((x.fillColour ? x.fillColour : 0x40) | 0x41 << 7))
            .appendTo(out);
    }

    BiffRecord(RecordId::style).u16(0x8000).u8(0).u8(0xFF).appendTo(out); // Normal

    for (int i = 0; i < sheets.size(); ++i) {
        sheetOffsetPositions->append(int(out.size()) + 4);
        BiffRecord(RecordId::boundSheet)
            .u32(0) // filled in once the globals' size is known
            .u8(0)  // visible
            .u8(0)  // worksheet
            .shortString(baseName + QString::number(i + 1))
            .appendTo(out);
    }
    return out;
}

bool XlsWorkbookWriterPrivate::writeWorkbook(GsfOutput *stream)
{
    QList<int> offsetPositions;
    QByteArray globals = globalsBefore(&offsetPositions);
    globals.append(strings.serialize(quint32(globals.size())));
    appendEof(globals);

    QList<QByteArray> heads;
    QList<QByteArray> tails;
    quint64 position = quint64(globals.size());
    for (int i = 0; i < sheets.size(); ++i) {
        const SheetPart &sheet = sheets.at(i);
        heads.append(sheetHead(sheet));
        tails.append(sheetTail(i));
        if (position > std::numeric_limits<quint32>::max())
            return fail(tr("Liste bir Excel 97-2003 dosyasına sığmayacak kadar büyük."));
        qToLittleEndian(quint32(position), globals.data() + offsetPositions.at(i));
        position += quint64(heads.last().size()) + quint64(sheet.spoolEnd - sheet.spoolStart) +
                    quint64(tails.last().size());
    }

    auto put = [&](const QByteArray &bytes) {
        errno = 0;
        const bool ok = gsf_output_write(stream, size_t(bytes.size()),
                                         reinterpret_cast<const guint8 *>(bytes.constData()));
        if (!ok && writeErrno == 0)
            writeErrno = errno;
        return ok;
    };
    if (!put(globals))
        return false;
    for (int i = 0; i < sheets.size(); ++i) {
        if (!put(heads.at(i)))
            return false;
        const SheetPart &sheet = sheets.at(i);
        if (!spool->seek(sheet.spoolStart))
            return fail(spool->errorString());
        qint64 left = sheet.spoolEnd - sheet.spoolStart;
        while (left > 0) {
            const QByteArray chunk = spool->read(std::min<qint64>(left, spoolChunk));
            if (chunk.isEmpty())
                return fail(spool->errorString());
            if (!put(chunk))
                return false;
            left -= chunk.size();
        }
        if (!put(tails.at(i)))
            return false;
    }
    return true;
}

void XlsWorkbookWriterPrivate::releaseFiles()
{
    if (target)
        target->cancelWriting();
    target.reset();
    spool.reset();
    pending.clear();
    strings = SharedStringTable();
}

XlsWorkbookWriter::XlsWorkbookWriter() : d(std::make_unique<XlsWorkbookWriterPrivate>()) {}

XlsWorkbookWriter::~XlsWorkbookWriter()
{
    d->releaseFiles();
}

void XlsWorkbookWriter::setSheetBaseName(const QString &baseName)
{
    d->baseName = cleanSheetBaseName(baseName);
}

QString XlsWorkbookWriter::sheetBaseName() const
{
    return d->baseName;
}

bool XlsWorkbookWriter::open(const QString &fileName, const QStringList &columnCaptions)
{
    d->releaseFiles();
    d->captions.clear();
    d->sheets.clear();
    d->rows = 0;
    d->cellFormats.clear();
    d->fonts.clear();
    d->xfs.clear();
    d->paletteColours.clear();
    d->failed = false;
    d->error.clear();
    d->fileName = fileName;
    if (columnCaptions.size() > maxColumns)
        return d->fail(tr("Bir Excel sayfası en fazla 256 sütun alabilir."));
    for (const QString &caption : columnCaptions) {
        if (caption.size() > maxTextLength)
            return d->fail(tr("Bir Excel hücresine en fazla 32767 karakter yazılabilir."));
    }

    d->target = std::make_unique<SafeFile>(fileName);
    if (!d->target->open(QIODevice::WriteOnly)) {
        const QString reason = d->target->errorString();
        d->target.reset();
        return d->fail(reason);
    }
    // Cells wait here until the shared strings, which precede all sheets, are complete.
    d->spool = std::make_unique<QTemporaryFile>();
    if (!d->spool->open()) {
        const QString reason = d->spool->errorString();
        d->releaseFiles();
        return d->fail(reason);
    }
    d->captions = columnCaptions;
    d->startSheet();
    return true;
}

bool XlsWorkbookWriter::addRow(const QVariantList &cells)
{
    return addRow(cells, {});
}

int XlsWorkbookWriter::formatIndex(const XlsCellFormat &format)
{
    const qsizetype known = d->cellFormats.indexOf(format);
    if (known >= 0)
        return XlsWorkbookWriterPrivate::firstLaidOutXf + int(known);
    FontRecord font;
    font.name = format.fontName.isEmpty() ? QStringLiteral("Arial") : format.fontName;
    font.twips = quint16(std::clamp(qRound(format.pointSize * 20), 20, 8180));
    font.bold = format.bold;
    font.italic = format.italic;
    font.underline = format.underline;
    font.strikeOut = format.strikeOut;
    if (format.color != XlsCellFormat::noColour && (format.color & 0xFFFFFF) != 0)
        font.colour = d->colourIndex(format.color);
    qsizetype fontIndex = d->fonts.indexOf(font);
    if (fontIndex < 0) {
        d->fonts.append(font);
        fontIndex = d->fonts.size() - 1;
    }
    XfRecord xf;
    xf.font = quint16(boldFont + 1 + fontIndex);
    xf.align = quint8(int(format.align) | (format.wrap ? 0x08 : 0) | int(format.valign) << 4);
    xf.borders = format.borders & 15;
    xf.borderColour = format.borders && format.borderColor != XlsCellFormat::noColour
                          ? d->colourIndex(format.borderColor)
                          : quint16(0x40);
    if (format.fill != XlsCellFormat::noColour)
        xf.fillColour = d->colourIndex(format.fill);
    d->cellFormats.append(format);
    d->xfs.append(xf);
    return XlsWorkbookWriterPrivate::firstLaidOutXf + int(d->cellFormats.size() - 1);
}

bool XlsWorkbookWriter::addRow(const QVariantList &cells, const QList<int> &formats)
{
    if (d->failed)
        return false;
    if (!d->target)
        return d->fail(tr("Excel dosyası yazmak için açılmadı."));
    if (cells.size() > maxColumns)
        return d->fail(tr("Bir Excel sayfası en fazla 256 sütun alabilir."));
    if (d->sheets.last().rows >= maxRowsPerSheet)
        d->startSheet();
    SheetPart &sheet = d->sheets.last();
    const int row = sheet.rows;
    const int lastXf = XlsWorkbookWriterPrivate::firstLaidOutXf + int(d->xfs.size()) - 1;
    for (int column = 0; column < cells.size(); ++column) {
        const QVariant &value = cells.at(column);
        const int xf = formats.isEmpty() ? -1 : formats.value(column, -1);
        const int used = xf >= XlsWorkbookWriterPrivate::firstLaidOutXf && xf <= lastXf ? xf : -1;
        if (used >= 0 && (value.isNull() ||
                          (value.typeId() == QMetaType::QString && value.toString().isEmpty()))) {
            // An empty cell that still shows its fill or frame
            BiffRecord(RecordId::blank)
                .u16(quint16(row))
                .u16(quint16(column))
                .u16(quint16(used))
                .appendTo(d->pending);
            continue;
        }
        d->appendCell(row, column, value, used);
    }
    if (d->failed)
        return false;
    ++sheet.rows;
    ++d->rows;
    if (d->pending.size() >= spoolChunk)
        return d->flushPending();
    return true;
}

void XlsWorkbookWriter::setColumnWidths(const QList<double> &pixels)
{
    d->columnPixels = pixels;
}

void XlsWorkbookWriter::mergeInLastRow(int firstColumn, int lastColumn)
{
    if (!d->target || d->sheets.isEmpty() || d->sheets.last().rows == 0 ||
        firstColumn >= lastColumn || firstColumn < 0 || lastColumn >= maxColumns)
        return;
    SheetPart &sheet = d->sheets.last();
    sheet.merges.append({quint16(sheet.rows - 1), quint16(firstColumn), quint16(lastColumn)});
    sheet.columns = std::max(sheet.columns, lastColumn + 1);
}

void XlsWorkbookWriter::addPageBreak()
{
    if (!d->target || d->sheets.isEmpty())
        return;
    SheetPart &sheet = d->sheets.last();
    // A break at a sheet's end is the next sheet's start
    if (sheet.rows > 0 && sheet.rows < maxRowsPerSheet &&
        (sheet.pageBreaks.isEmpty() || sheet.pageBreaks.last() < sheet.rows))
        sheet.pageBreaks.append(quint16(sheet.rows));
}

bool XlsWorkbookWriter::commit()
{
    if (d->failed) {
        d->releaseFiles();
        return false;
    }
    if (!d->target)
        return d->fail(tr("Excel dosyası yazmak için açılmadı."));
    if (d->flushPending() && !d->spool->flush())
        d->fail(d->spool->errorString());
    if (d->failed) {
        d->releaseFiles();
        return false;
    }
    d->sheets.last().spoolEnd = d->spool->pos();

    static std::once_flag gsfReady;
    std::call_once(gsfReady, [] { gsf_init(); });

    // libgsf writes (and seeks back to the compound file's header) through its own stdio
    // stream on a duplicate of the new file's descriptor; the safe file then syncs it and
    // alone decides whether it replaces the target.
    const int fd = ::dup(d->target->handle());
    FILE *file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        d->systemFailure(systemErrorText(err));
        d->releaseFiles();
        return false;
    }

    bool ok = true;
    {
        const QByteArray nativeName = QFile::encodeName(d->fileName);
        GObjectPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(nativeName.constData(), file, TRUE));
        GObjectPtr<GsfOutfile> compound(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
        GObjectPtr<GsfOutput> stream(
            compound ? gsf_outfile_new_child(compound.get(), "Workbook", FALSE) : nullptr);
        if (!stream) {
            ok = d->systemFailure(tr("Excel dosyası oluşturulamadı."));
        } else {
            d->writeErrno = 0;
            ok = d->writeWorkbook(stream.get());
            // Closing writes the compound file's directory and header.
            const auto close = [this](GsfOutput *output) {
                errno = 0;
                if (gsf_output_close(output))
                    return true;
                if (d->writeErrno == 0)
                    d->writeErrno = errno;
                return false;
            };
            if (!close(stream.get()))
                ok = false;
            if (!close(GSF_OUTPUT(compound.get())))
                ok = false;
            if (!gsf_output_is_closed(sink.get()) && !close(sink.get()))
                ok = false;
            if (!ok && !d->failed) {
                QString reason =
                    d->writeErrno != 0 ? systemErrorText(d->writeErrno) : gsfError(stream.get());
                if (reason.isEmpty())
                    reason = gsfError(GSF_OUTPUT(compound.get()));
                if (reason.isEmpty())
                    reason = gsfError(sink.get());
                if (reason.isEmpty())
                    reason = tr("Excel dosyası yazılamadı.");
                d->systemFailure(reason);
            }
        }
    }
    // Buffered bytes may only meet a full disk here.
    errno = 0;
    if (::fflush(file) != 0 && ok)
        ok = d->systemFailure(systemErrorText(errno));
    if (::fclose(file) != 0 && ok)
        ok = d->systemFailure(systemErrorText(errno));

    if (ok && !d->target->commit())
        ok = d->fail(d->target->errorString());
    if (ok)
        d->target.reset();
    d->releaseFiles();
    return ok;
}

void XlsWorkbookWriter::cancel()
{
    d->releaseFiles();
}

bool XlsWorkbookWriter::isOpen() const
{
    return d->target != nullptr;
}

qint64 XlsWorkbookWriter::rowCount() const
{
    return d->rows;
}

int XlsWorkbookWriter::sheetCount() const
{
    return int(d->sheets.size());
}

QString XlsWorkbookWriter::errorString() const
{
    return d->error;
}

bool XlsWorkbookWriter::write(const QString &fileName, const QStringList &columnCaptions,
                              const QList<QVariantList> &rows, QString *errorString,
                              const QString &sheetBaseName)
{
    XlsWorkbookWriter writer;
    if (!sheetBaseName.isNull())
        writer.setSheetBaseName(sheetBaseName);
    bool ok = writer.open(fileName, columnCaptions);
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = writer.addRow(rows.at(i));
    ok = ok && writer.commit();
    if (!ok && errorString)
        *errorString = writer.errorString();
    return ok;
}
