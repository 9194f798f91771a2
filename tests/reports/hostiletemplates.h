#pragma once

#include <QByteArray>
#include <QString>
#include <zlib.h>

// Templates made as an attacker or a careless user would make them. Every one must end
// within the engine's bounds, with a warning; the tests and the template fuzzer share them.
namespace HostileTemplates {

// One page: `titleObjects` in the report title, `rowObjects` in a master data band over
// `dataSet` (no master band without them)
inline QByteArray page(const QString &titleObjects, const QString &rowObjects = {},
                       const QString &dataSet = QStringLiteral("Fr_Rapor"))
{
    const QString master =
        rowObjects.isEmpty()
            ? QString()
            : QStringLiteral(
                  R"(<TfrxMasterData Name="MasterData1" Top="200" Height="20" Width="718" )"
                  R"(DataSet="%1" DataSetName="%1" Stretched="True">%2</TfrxMasterData>)")
                  .arg(dataSet, rowObjects);
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
<TfrxReportTitle Name="Title1" Top="20" Height="120" Width="718">%1</TfrxReportTitle>%2
</TfrxReportPage></TfrxReport>
)")
        .arg(titleObjects, master)
        .toUtf8();
}

inline QString memo(const QString &name, const QString &text, const QString &attributes = {})
{
    return QStringLiteral(R"(<TfrxMemoView Name="%1" Left="0" Top="0" Width="600" Height="18" )"
                          R"(Text="%2" %3/>)")
        .arg(name, text.toHtmlEscaped(), attributes);
}

inline QByteArray expression(const QString &expressionText)
{
    return page(
        memo(QStringLiteral("Hesap"), QLatin1Char('[') + expressionText + QLatin1Char(']')));
}

inline QByteArray richText(const QString &html)
{
    return page(QStringLiteral(R"(<TfrxRichView Name="Zengin" Left="0" Top="0" Width="300" )"
                               R"(Height="110" Text="%1"/>)")
                    .arg(html.toHtmlEscaped()));
}

// Rows and columns on the same unique column: as many headers each way as data rows
inline QByteArray crossTable(const QString &dataSet, const QString &keyField)
{
    return page(QStringLiteral(R"(<TfrxDBCrossView Name="Capraz" Left="0" Top="0" Width="700" )"
                               R"(Height="100" DataSet="%1" RowFields.Text="%2" )"
                               R"(ColumnFields.Text="%2" CellFields.Text="%2" Frame.Typ="15"/>)")
                    .arg(dataSet, keyField));
}

// A memo of `length` letters without a blank, printed on every row
inline QByteArray longMemo(qsizetype length)
{
    return page(QString(), memo(QStringLiteral("Uzun"), QString(length, QLatin1Char('A')),
                                QStringLiteral(R"(StretchMode="smActualHeight")")));
}

// A PNG that claims `width` × `height` pixels and holds none of them
inline QByteArray pngHeader(quint32 width, quint32 height)
{
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    auto chunk = [&](const QByteArray &typeAndData) {
        const quint32 crc = quint32(crc32(
            0, reinterpret_cast<const Bytef *>(typeAndData.constData()), uInt(typeAndData.size())));
        return be32(quint32(typeAndData.size() - 4)) + typeAndData + be32(crc);
    };
    // 8 bits, RGBA, no interlace
    const QByteArray ihdr =
        QByteArray("IHDR") + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk("IDAT") + chunk("IEND");
}

inline QByteArray picture(const QByteArray &imageBytes)
{
    const QByteArray data = QByteArray("\x09TPngImage") + imageBytes;
    return page(QStringLiteral(R"(<TfrxPictureView Name="Resim" Left="0" Top="0" Width="200" )"
                               R"(Height="100" Picture.PropData="%1"/>)")
                    .arg(QString::fromLatin1(data.toHex())));
}

// A gzip template whose XML, blank after blank, inflates to `inflated` bytes. Compressed
// piece by piece, so that making it needs no such memory.
inline QByteArray gzipBomb(qsizetype inflated)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[64 * 1024];
    auto feed = [&](const QByteArray &in, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>"), Z_NO_FLUSH);
    const QByteArray blanks(1024 * 1024, ' ');
    for (qsizetype done = 0; done < inflated; done += blanks.size())
        feed(blanks, Z_NO_FLUSH);
    feed(QByteArray("</TfrxReport>"), Z_FINISH);
    deflateEnd(&zs);
    return out;
}

// Many small objects: far more elements than any real template holds
inline QByteArray manyElements(int count)
{
    QString objects;
    objects.reserve(count * 20);
    for (int i = 0; i < count; ++i)
        objects += QStringLiteral("<TfrxLineView/>");
    return page(objects);
}

} // namespace HostileTemplates
