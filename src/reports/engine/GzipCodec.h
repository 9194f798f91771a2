#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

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

    // A gzip stream read from another device as it is inflated, so that what it holds is never
    // held whole. Reading ends at the end of the stream; ok() tells whether it was undamaged.
    class Reader : public QIODevice
    {
    public:
        explicit Reader(QIODevice *source);
        ~Reader() override;
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override;
        bool ok() const { return m_ok; }
        // Whether everything has been read and the stream ended whole, its checksum included
        bool atStreamEnd();
        // The most the rest of the stream can hold, from what is left of its source: deflate
        // makes a byte of at most 1032
        qint64 remainingAtMost() const;

    protected:
        qint64 readData(char *data, qint64 maxSize) override;
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        bool inflateMore();

        struct Stream;
        std::unique_ptr<Stream> m_stream;
        QIODevice *m_source;
        QByteArray m_in;
        QByteArray m_out;
        qsizetype m_outAt = 0;
        bool m_ok = true;
        bool m_finished = false;
    };

    // A gzip stream written as it is made into another device, so that what is compressed
    // is never held whole. close() ends the stream; ok() tells whether every byte got out.
    class Writer : public QIODevice
    {
    public:
        explicit Writer(QIODevice *target);
        ~Writer() override;
        void close() override;
        bool ok() const { return m_ok; }

    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 len) override;

    private:
        static constexpr qsizetype kPiece = 256 * 1024;
        bool deflateInto(int flush);
        bool deflatePending(int flush);

        struct Stream;
        std::unique_ptr<Stream> m_stream;
        QIODevice *m_target;
        QByteArray m_pending;
        bool m_ok = true;
    };
};
