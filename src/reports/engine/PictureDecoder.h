#pragma once

#include <QByteArray>
#include <QImage>

// Pictures are stored with a class-name prefix (and for some classes a size) before the
// image itself; the image is found by its signature (PNG, JPEG, BMP).
class PictureDecoder
{
public:
    // A picture beyond the engine's size bounds is not decoded: `refusal` then says why
    static QImage decode(const QByteArray &propertyData, QString *refusal = nullptr);
    // An image file's bytes (any format Qt reads), under the same bounds
    static QImage decodeImage(const QByteArray &bytes, const char *format, QString *refusal);
    static QByteArray encodePng(const QImage &image);
};
