#include "iso88599.h"

namespace {

// Latin-5 is Latin-1 with six Icelandic letters swapped for Turkish ones.
struct Degisim
{
    uchar bayt;
    char16_t karakter;
};

constexpr Degisim kDegisimler[] = {
    {0xd0, u'Ğ'}, {0xdd, u'İ'}, {0xde, u'Ş'}, {0xf0, u'ğ'}, {0xfd, u'ı'}, {0xfe, u'ş'},
};

} // namespace

void iso88599Ekle(QByteArray &hedef, QStringView text)
{
    const qsizetype basta = hedef.size();
    const qsizetype n = text.size();
    hedef.resize(basta + n);
    char *yaz = hedef.data() + basta;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // Below the first swapped byte every character is its own byte.
        if (u < 0xd0) {
            *yaz++ = char(u);
            continue;
        }
        char bayt = '?';
        if (u < 0x100) {
            bayt = char(u);
            for (const Degisim &d : kDegisimler) {
                if (d.bayt == u) {
                    bayt = '?';
                    break;
                }
            }
        } else {
            for (const Degisim &d : kDegisimler) {
                if (d.karakter == u) {
                    bayt = char(d.bayt);
                    break;
                }
            }
            // One character, one substitute: the pair's second half is not written again.
            if (QChar::isHighSurrogate(u) && i + 1 < n && text.at(i + 1).isLowSurrogate())
                ++i;
        }
        *yaz++ = bayt;
    }
    hedef.truncate(yaz - hedef.constData());
}

QByteArray iso88599Kodla(const QString &text)
{
    QByteArray sonuc;
    iso88599Ekle(sonuc, text);
    return sonuc;
}

QString iso88599Coz(QByteArrayView bytes)
{
    QString sonuc;
    sonuc.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar b = uchar(c);
        char16_t u = b;
        for (const Degisim &d : kDegisimler) {
            if (d.bayt == b) {
                u = d.karakter;
                break;
            }
        }
        sonuc += QChar(u);
    }
    return sonuc;
}
