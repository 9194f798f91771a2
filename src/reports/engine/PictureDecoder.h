#pragma once

#include <QByteArray>
#include <QImage>

// Pictures are stored with a class-name prefix (and for some classes a size) before the
// image itself; the image is found by its signature (PNG, JPEG, BMP).
class PictureDecoder
{
public:
    static QImage decode(const QByteArray &propertyData);
    static QByteArray encodePng(const QImage &image);
};
