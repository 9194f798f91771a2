#pragma once

#include <QByteArray>

// gzip streams, as templates and prepared reports may be stored compressed.
class GzipCodec
{
public:
    static bool isGzip(const QByteArray &data);
    // Fails (returns false) on damaged data or when the output would exceed maxSize; in the
    // latter case `out` holds the first bytes past maxSize, so the caller can tell which.
    static bool decompress(const QByteArray &data, QByteArray &out,
                           qsizetype maxSize = qsizetype(512) * 1024 * 1024);
    static QByteArray compress(const QByteArray &data);
};
