#include "iso88599.h"

#include <array>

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
    // Below U+0100 each character is its own byte, but for the six that Latin-5 gave away.
    static const std::array<char, 256> kLatin1 = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = char(b);
        for (const Degisim &d : kDegisimler)
            t[d.bayt] = '?';
        return t;
    }();
    const qsizetype basta = hedef.size();
    const qsizetype n = text.size();
    hedef.resize(basta + n);
    char *yaz = hedef.data() + basta;
    const char16_t *kaynak = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = kaynak[i];
        if (u < 0x100) {
            *yaz++ = kLatin1[u];
            continue;
        }
        char bayt = '?';
        for (const Degisim &d : kDegisimler) {
            if (d.karakter == u) {
                bayt = char(d.bayt);
                break;
            }
        }
        // One character, one substitute: the pair's second half is not written again.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(kaynak[i + 1]))
            ++i;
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
