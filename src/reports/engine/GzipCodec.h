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
