#include "GzipCodec.h"

#include <QBuffer>

#include <zlib.h>

bool GzipCodec::isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

bool GzipCodec::decompress(const QByteArray &data, QByteArray &out, qsizetype maxSize)
{
    out.clear();
    z_stream zs{};
    // 16 + MAX_WBITS: expect a gzip header rather than a bare zlib one
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof(buffer);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return false;
        }
        out.append(buffer, qsizetype(sizeof(buffer) - zs.avail_out));
        if (out.size() > maxSize || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
            inflateEnd(&zs);
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

QByteArray GzipCodec::compress(const QByteArray &data)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Writer gzip(&buffer);
    gzip.write(data);
    gzip.close();
    return gzip.ok() ? out : QByteArray();
}

struct GzipCodec::Writer::Stream
{
    z_stream zs{};
    bool started = false;
};

GzipCodec::Writer::Writer(QIODevice *target)
    : m_stream(std::make_unique<Stream>()), m_target(target)
{
    m_stream->started = deflateInit2(&m_stream->zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS,
                                     8, Z_DEFAULT_STRATEGY) == Z_OK;
    m_ok = m_stream->started;
    QIODevice::open(WriteOnly | Unbuffered);
}

GzipCodec::Writer::~Writer()
{
    if (m_stream->started)
        deflateEnd(&m_stream->zs);
}

bool GzipCodec::Writer::deflateInto(int flush)
{
    char buffer[64 * 1024];
    int rc = Z_OK;
    do {
        m_stream->zs.next_out = reinterpret_cast<Bytef *>(buffer);
        m_stream->zs.avail_out = sizeof(buffer);
        rc = deflate(&m_stream->zs, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        const qint64 made = qint64(sizeof(buffer) - m_stream->zs.avail_out);
        if (made > 0 && m_target->write(buffer, made) != made)
            return false;
    } while (m_stream->zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    return true;
}

bool GzipCodec::Writer::deflatePending(int flush)
{
    m_stream->zs.next_in = reinterpret_cast<Bytef *>(m_pending.data());
    m_stream->zs.avail_in = uInt(m_pending.size());
    const bool ok = deflateInto(flush);
    m_pending.clear();
    return ok;
}

qint64 GzipCodec::Writer::writeData(const char *data, qint64 len)
{
    if (!m_ok)
        return -1;
    // A data stream writes a few bytes at a time; zlib is fed in large pieces.
    m_pending.append(data, len);
    if (m_pending.size() >= kPiece && !deflatePending(Z_NO_FLUSH)) {
        m_ok = false;
        return -1;
    }
    return len;
}

void GzipCodec::Writer::close()
{
    if (isOpen() && m_ok)
        m_ok = deflatePending(Z_FINISH);
    QIODevice::close();
}
