#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

struct EgmDogrulama
{
    bool ok = false;
    QString error; // Turkish description of the first fault found
};

// Checks a notification file as the builder writes it: declaration, line layout, CR LF line
// ends, values that a strict XML reader accepts, and that the hash line carries the digest of
// the body. It reads line by line, so a file costs no more memory than its longest line.
class EgmDogrulayici
{
public:
    // Far beyond any real day (a hundred thousand guests make about 90 MB); larger is refused
    // unread.
    static constexpr qint64 kEnBuyukBoyut = 128LL * 1024 * 1024;
    // Far beyond any line the builder writes (its longest values are a few hundred characters).
    static constexpr qint64 kEnUzunSatir = 64 * 1024;

    static EgmDogrulama verify(const QByteArray &fileBytes);
    // Reads the device from its current position to its end.
    static EgmDogrulama verify(QIODevice &device);
    // Opens and checks a file; what is not a regular file (a folder, a pipe, a device) or is
    // larger than kEnBuyukBoyut is refused without being read.
    static EgmDogrulama verifyFile(const QString &path);
};
