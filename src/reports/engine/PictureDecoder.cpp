#include "PictureDecoder.h"

#include <QBuffer>

QImage PictureDecoder::decode(const QByteArray &data)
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
            QImage image;
            if (image.loadFromData(QByteArrayView(data).sliced(at), s.format))
                return image;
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
