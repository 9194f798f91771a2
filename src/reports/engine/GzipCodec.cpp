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

struct GzipCodec::Reader::Stream
{
    z_stream zs{};
    bool started = false;
};

GzipCodec::Reader::Reader(QIODevice *source)
    : m_stream(std::make_unique<Stream>()), m_source(source)
{
    // 16 + MAX_WBITS: expect a gzip header rather than a bare zlib one
    m_stream->started = inflateInit2(&m_stream->zs, 16 + MAX_WBITS) == Z_OK;
    m_ok = m_stream->started;
    QIODevice::open(ReadOnly);
}

GzipCodec::Reader::~Reader()
{
    if (m_stream->started)
        inflateEnd(&m_stream->zs);
}

bool GzipCodec::Reader::inflateMore()
{
    if (m_finished || !m_ok)
        return false;
    constexpr int kPiece = 64 * 1024;
    z_stream &zs = m_stream->zs;
    m_out.resize(kPiece);
    m_outAt = 0;
    zs.next_out = reinterpret_cast<Bytef *>(m_out.data());
    zs.avail_out = kPiece;
    while (zs.avail_out == uInt(kPiece)) {
        if (zs.avail_in == 0) {
            m_in = m_source->read(kPiece);
            // The source ran out before the stream's end: a file cut short
            if (m_in.isEmpty()) {
                m_ok = false;
                break;
            }
            zs.next_in = reinterpret_cast<Bytef *>(m_in.data());
            zs.avail_in = uInt(m_in.size());
        }
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            m_finished = true;
            break;
        }
        if (rc != Z_OK) {
            m_ok = false;
            break;
        }
    }
    m_out.resize(m_ok ? kPiece - qsizetype(zs.avail_out) : 0);
    return !m_out.isEmpty();
}

qint64 GzipCodec::Reader::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        if (m_outAt == m_out.size() && !inflateMore())
            break;
        const qint64 n = qMin(maxSize - done, qint64(m_out.size() - m_outAt));
        memcpy(data + done, m_out.constData() + m_outAt, size_t(n));
        m_outAt += n;
        done += n;
    }
    if (!m_ok)
        return -1;
    return done > 0 || !m_finished ? done : -1;
}

qint64 GzipCodec::Reader::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + (m_out.size() - m_outAt);
}

bool GzipCodec::Reader::atStreamEnd()
{
    return bytesAvailable() == 0 && !inflateMore() && m_ok && m_finished;
}

qint64 GzipCodec::Reader::remainingAtMost() const
{
    if (m_finished)
        return bytesAvailable();
    return bytesAvailable() + (qint64(m_stream->zs.avail_in) + m_source->bytesAvailable()) * 1032 +
           64 * 1024;
}
