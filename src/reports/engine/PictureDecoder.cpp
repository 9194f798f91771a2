#include "PictureDecoder.h"

#include "ReportLimits.h"

#include <QBuffer>
#include <QImageReader>

QImage PictureDecoder::decodeImage(const QByteArray &bytes, const char *format, QString *refusal)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The header states the size: a picture too large to hold is refused before decoding
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > ReportLimits::pictureSide || size.height() > ReportLimits::pictureSide ||
         qint64(size.width()) * size.height() > ReportLimits::picturePixels)) {
        if (refusal)
            *refusal = QStringLiteral("resim çok büyük (%1 × %2 piksel)")
                           .arg(size.width())
                           .arg(size.height());
        return {};
    }
    return reader.read();
}

QImage PictureDecoder::decode(const QByteArray &data, QString *refusal)
{
    if (data.isEmpty())
        return {};
    struct Signature
    {
        QByteArray magic;
        const char *format;
    };
    const Signature signatures[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "PNG"},
        {QByteArray("\xFF\xD8\xFF", 3), "JPEG"},
        {QByteArray("BM", 2), "BMP"},
    };
    // The prefix is short: a length byte, a class name and maybe a 4-byte size
    const qsizetype searchLimit = qMin<qsizetype>(data.size(), 64);
    for (const Signature &s : signatures) {
        qsizetype at = data.indexOf(s.magic);
        while (at >= 0 && at < searchLimit) {
            QString why;
            const QImage image = decodeImage(data.sliced(at), s.format, &why);
            if (!image.isNull())
                return image;
            if (!why.isEmpty()) {
                if (refusal)
                    *refusal = why;
                return {};
            }
            at = data.indexOf(s.magic, at + 1);
        }
    }
    return {};
}

QByteArray PictureDecoder::encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray className("TPngImage");
    return char(className.size()) + className + png;
}
