#include "md5.h"

#include <array>
#include <vector>

namespace {

constexpr std::array<quint32, 64> kSabitler = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::array<int, 16> kKaydirmalar = {7, 12, 17, 22, 5, 9,  14, 20,
                                              4, 11, 16, 23, 6, 10, 15, 21};

inline quint32 solaDondur(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void blokIsle(std::array<quint32, 4> &durum, const quint32 *blok)
{
    quint32 a = durum[0];
    quint32 b = durum[1];
    quint32 c = durum[2];
    quint32 d = durum[3];
    for (int i = 0; i < 64; ++i) {
        const int tur = i / 16;
        quint32 f;
        int g;
        switch (tur) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        const quint32 gecici = d;
        d = c;
        c = b;
        b = b + solaDondur(a + f + kSabitler[i] + blok[g], kKaydirmalar[tur * 4 + i % 4]);
        a = gecici;
    }
    durum[0] += a;
    durum[1] += b;
    durum[2] += c;
    durum[3] += d;
}

} // namespace

QString MD5Ozet(const QString &text)
{
    const qsizetype n = text.size();
    const qsizetype kelimeSayisi = 16 * ((n + 8) / 64 + 1);
    std::vector<quint32> dizi(size_t(kelimeSayisi), 0);

    const QChar *c = text.constData();
    for (qsizetype j = 0; j < n; ++j)
        dizi[size_t(j / 4)] |= quint32(c[j].unicode()) << (8 * (j % 4));
    dizi[size_t(n / 4)] |= quint32(0x80) << (8 * (n % 4));
    dizi[size_t(kelimeSayisi - 2)] = quint32(quint64(n) * 8);

    std::array<quint32, 4> durum = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (qsizetype blok = 0; blok < kelimeSayisi; blok += 16)
        blokIsle(durum, dizi.data() + blok);

    static constexpr char kRakamlar[] = "0123456789abcdef";
    QString sonuc;
    sonuc.reserve(32);
    for (quint32 kelime : durum) {
        for (int bayt = 0; bayt < 4; ++bayt) {
            const quint32 deger = (kelime >> (8 * bayt)) & 0xff;
            sonuc += QLatin1Char(kRakamlar[deger >> 4]);
            sonuc += QLatin1Char(kRakamlar[deger & 0xf]);
        }
    }
    return sonuc;
}

QString TurkceBuyukHarf(const QString &text)
{
    QString sonuc = text;
    for (QChar &ch : sonuc) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'i':
            ch = QChar(u'İ');
            break;
        case u'ı':
            ch = QChar(u'I');
            break;
        case u'ç':
            ch = QChar(u'Ç');
            break;
        case u'ö':
            ch = QChar(u'Ö');
            break;
        case u'ü':
            ch = QChar(u'Ü');
            break;
        case u'ğ':
            ch = QChar(u'Ğ');
            break;
        case u'ş':
            ch = QChar(u'Ş');
            break;
        default:
            if (u >= u'a' && u <= u'z')
                ch = QChar(char16_t(u - u'a' + u'A'));
            break;
        }
    }
    return sonuc;
}
