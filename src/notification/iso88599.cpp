#include "iso88599.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
        // Most of the text is ASCII: eight such characters at a time are their own bytes.
        while (n - i >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kaynak + i));
            const __m128i ustBitler = _mm_and_si128(v, _mm_set1_epi16(short(0xff80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(ustBitler, _mm_setzero_si128())) != 0xffff)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(yaz), _mm_packus_epi16(v, v));
            yaz += 8;
            i += 8;
        }
        if (i == n)
            break;
#endif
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
