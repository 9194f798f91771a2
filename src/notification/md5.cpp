#include "md5.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline quint32 solaDondur(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The rounds written out, so the compiler keeps the state in registers and the constants and
// shifts inline; a loop with a switch per step ran at a third of this speed. The word and the
// constant are added before the round function, and G's two halves (disjoint bits) are added
// rather than combined, so that less of each step waits for the previous one.
#define MD5_ADIM(f, a, b, c, d, x, t, s) a = b + solaDondur(a + x + t + f(b, c, d), s)
#define MD5_F(b, c, d) (d ^ (b & (c ^ d)))
#define MD5_G(b, c, d) ((c & ~d) + (b & d))
#define MD5_H(b, c, d) (b ^ (c ^ d))
#define MD5_I(b, c, d) (c ^ (b | ~d))

void blokIsle(std::array<quint32, 4> &durum, const quint32 *x)
{
    quint32 a = durum[0];
    quint32 b = durum[1];
    quint32 c = durum[2];
    quint32 d = durum[3];
    const auto &k = kSabitler;

    MD5_ADIM(MD5_F, a, b, c, d, x[0], k[0], 7);
    MD5_ADIM(MD5_F, d, a, b, c, x[1], k[1], 12);
    MD5_ADIM(MD5_F, c, d, a, b, x[2], k[2], 17);
    MD5_ADIM(MD5_F, b, c, d, a, x[3], k[3], 22);
    MD5_ADIM(MD5_F, a, b, c, d, x[4], k[4], 7);
    MD5_ADIM(MD5_F, d, a, b, c, x[5], k[5], 12);
    MD5_ADIM(MD5_F, c, d, a, b, x[6], k[6], 17);
    MD5_ADIM(MD5_F, b, c, d, a, x[7], k[7], 22);
    MD5_ADIM(MD5_F, a, b, c, d, x[8], k[8], 7);
    MD5_ADIM(MD5_F, d, a, b, c, x[9], k[9], 12);
    MD5_ADIM(MD5_F, c, d, a, b, x[10], k[10], 17);
    MD5_ADIM(MD5_F, b, c, d, a, x[11], k[11], 22);
    MD5_ADIM(MD5_F, a, b, c, d, x[12], k[12], 7);
    MD5_ADIM(MD5_F, d, a, b, c, x[13], k[13], 12);
    MD5_ADIM(MD5_F, c, d, a, b, x[14], k[14], 17);
    MD5_ADIM(MD5_F, b, c, d, a, x[15], k[15], 22);

    MD5_ADIM(MD5_G, a, b, c, d, x[1], k[16], 5);
    MD5_ADIM(MD5_G, d, a, b, c, x[6], k[17], 9);
    MD5_ADIM(MD5_G, c, d, a, b, x[11], k[18], 14);
    MD5_ADIM(MD5_G, b, c, d, a, x[0], k[19], 20);
    MD5_ADIM(MD5_G, a, b, c, d, x[5], k[20], 5);
    MD5_ADIM(MD5_G, d, a, b, c, x[10], k[21], 9);
    MD5_ADIM(MD5_G, c, d, a, b, x[15], k[22], 14);
    MD5_ADIM(MD5_G, b, c, d, a, x[4], k[23], 20);
    MD5_ADIM(MD5_G, a, b, c, d, x[9], k[24], 5);
    MD5_ADIM(MD5_G, d, a, b, c, x[14], k[25], 9);
    MD5_ADIM(MD5_G, c, d, a, b, x[3], k[26], 14);
    MD5_ADIM(MD5_G, b, c, d, a, x[8], k[27], 20);
    MD5_ADIM(MD5_G, a, b, c, d, x[13], k[28], 5);
    MD5_ADIM(MD5_G, d, a, b, c, x[2], k[29], 9);
    MD5_ADIM(MD5_G, c, d, a, b, x[7], k[30], 14);
    MD5_ADIM(MD5_G, b, c, d, a, x[12], k[31], 20);

    MD5_ADIM(MD5_H, a, b, c, d, x[5], k[32], 4);
    MD5_ADIM(MD5_H, d, a, b, c, x[8], k[33], 11);
    MD5_ADIM(MD5_H, c, d, a, b, x[11], k[34], 16);
    MD5_ADIM(MD5_H, b, c, d, a, x[14], k[35], 23);
    MD5_ADIM(MD5_H, a, b, c, d, x[1], k[36], 4);
    MD5_ADIM(MD5_H, d, a, b, c, x[4], k[37], 11);
    MD5_ADIM(MD5_H, c, d, a, b, x[7], k[38], 16);
    MD5_ADIM(MD5_H, b, c, d, a, x[10], k[39], 23);
    MD5_ADIM(MD5_H, a, b, c, d, x[13], k[40], 4);
    MD5_ADIM(MD5_H, d, a, b, c, x[0], k[41], 11);
    MD5_ADIM(MD5_H, c, d, a, b, x[3], k[42], 16);
    MD5_ADIM(MD5_H, b, c, d, a, x[6], k[43], 23);
    MD5_ADIM(MD5_H, a, b, c, d, x[9], k[44], 4);
    MD5_ADIM(MD5_H, d, a, b, c, x[12], k[45], 11);
    MD5_ADIM(MD5_H, c, d, a, b, x[15], k[46], 16);
    MD5_ADIM(MD5_H, b, c, d, a, x[2], k[47], 23);

    MD5_ADIM(MD5_I, a, b, c, d, x[0], k[48], 6);
    MD5_ADIM(MD5_I, d, a, b, c, x[7], k[49], 10);
    MD5_ADIM(MD5_I, c, d, a, b, x[14], k[50], 15);
    MD5_ADIM(MD5_I, b, c, d, a, x[5], k[51], 21);
    MD5_ADIM(MD5_I, a, b, c, d, x[12], k[52], 6);
    MD5_ADIM(MD5_I, d, a, b, c, x[3], k[53], 10);
    MD5_ADIM(MD5_I, c, d, a, b, x[10], k[54], 15);
    MD5_ADIM(MD5_I, b, c, d, a, x[1], k[55], 21);
    MD5_ADIM(MD5_I, a, b, c, d, x[8], k[56], 6);
    MD5_ADIM(MD5_I, d, a, b, c, x[15], k[57], 10);
    MD5_ADIM(MD5_I, c, d, a, b, x[6], k[58], 15);
    MD5_ADIM(MD5_I, b, c, d, a, x[13], k[59], 21);
    MD5_ADIM(MD5_I, a, b, c, d, x[4], k[60], 6);
    MD5_ADIM(MD5_I, d, a, b, c, x[11], k[61], 10);
    MD5_ADIM(MD5_I, c, d, a, b, x[2], k[62], 15);
    MD5_ADIM(MD5_I, b, c, d, a, x[9], k[63], 21);

    durum[0] += a;
    durum[1] += b;
    durum[2] += c;
    durum[3] += d;
}

#undef MD5_ADIM
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

// Four code units make a word: each unit shifted by its byte position, so a unit's high byte
// falls into the next byte of the same word (and out of the word after the fourth unit).
inline quint32 kelime(const char16_t *u)
{
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

// A block of units below U+0100, as nearly every block is, makes its words from the units' low
// bytes in order (x86 is little-endian): narrowed sixteen at a time, this keeps up with a
// digest written in assembly. False, with nothing written, when a unit is wider.
inline bool birBaytlik(const char16_t *p, quint32 *blok)
{
#if defined(__SSE2__)
    const auto *v = reinterpret_cast<const __m128i *>(p);
    __m128i genis = _mm_setzero_si128();
    __m128i parca[8];
    for (int i = 0; i < 8; ++i) {
        parca[i] = _mm_loadu_si128(v + i);
        genis = _mm_or_si128(genis, parca[i]);
    }
    const __m128i ustBaytlar = _mm_srli_epi16(genis, 8);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ustBaytlar, _mm_setzero_si128())) != 0xffff)
        return false;
    auto *hedef = reinterpret_cast<__m128i *>(blok);
    for (int i = 0; i < 4; ++i)
        _mm_storeu_si128(hedef + i, _mm_packus_epi16(parca[2 * i], parca[2 * i + 1]));
    return true;
#else
    Q_UNUSED(p);
    Q_UNUSED(blok);
    return false;
#endif
}

} // namespace

Md5Ozetleyici::Md5Ozetleyici() : m_durum{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5Ozetleyici::ekle(QStringView metin)
{
    const auto *p = reinterpret_cast<const char16_t *>(metin.data());
    qsizetype n = metin.size();
    m_uzunluk += quint64(n);
    quint32 blok[16];

    // A block begun by an earlier piece is completed first.
    if (m_tamponda > 0) {
        const qsizetype al = std::min<qsizetype>(n, 64 - m_tamponda);
        std::copy(p, p + al, m_tampon + m_tamponda);
        m_tamponda += int(al);
        p += al;
        n -= al;
        if (m_tamponda < 64)
            return;
        for (int i = 0; i < 16; ++i)
            blok[i] = kelime(m_tampon + 4 * i);
        blokIsle(m_durum, blok);
        m_tamponda = 0;
    }

    // Whole blocks straight from the text, without forming the message in memory first.
    for (; n >= 64; p += 64, n -= 64) {
        if (!birBaytlik(p, blok)) {
            for (int i = 0; i < 16; ++i)
                blok[i] = kelime(p + 4 * i);
        }
        blokIsle(m_durum, blok);
    }
    std::copy(p, p + n, m_tampon);
    m_tamponda = int(n);
}

QString Md5Ozetleyici::sonuc() const
{
    std::array<quint32, 4> durum = m_durum;

    // The rest, the marker and the length in bits (its low 32 bits only) in one or two blocks.
    const int kalan = m_tamponda;
    quint32 son[32] = {};
    for (int j = 0; j < kalan; ++j)
        son[j / 4] |= quint32(m_tampon[j]) << (8 * (j % 4));
    son[kalan / 4] |= quint32(0x80) << (8 * (kalan % 4));
    const int sonBloklar = kalan + 8 < 64 ? 1 : 2;
    son[16 * sonBloklar - 2] = quint32(m_uzunluk * 8);
    for (int b = 0; b < sonBloklar; ++b)
        blokIsle(durum, son + 16 * b);

    static constexpr char kRakamlar[] = "0123456789abcdef";
    QString sonuc;
    sonuc.reserve(32);
    for (quint32 k : durum) {
        for (int bayt = 0; bayt < 4; ++bayt) {
            const quint32 deger = (k >> (8 * bayt)) & 0xff;
            sonuc += QLatin1Char(kRakamlar[deger >> 4]);
            sonuc += QLatin1Char(kRakamlar[deger & 0xf]);
        }
    }
    return sonuc;
}

QString MD5Ozet(const QString &text)
{
    Md5Ozetleyici ozet;
    ozet.ekle(text);
    return ozet.sonuc();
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
