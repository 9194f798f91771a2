#include "Cp1254.h"

#include <QHash>

namespace {

// 0x80..0x9F; 0 where the code page has no character
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// Where the code page differs from Latin-1 above 0x9F
struct Turkish
{
    unsigned char byte;
    char16_t code;
};
const Turkish kTurkish[] = {{0xD0, 0x011E}, {0xDD, 0x0130}, {0xDE, 0x015E},
                            {0xF0, 0x011F}, {0xFD, 0x0131}, {0xFE, 0x015F}};

char16_t toUnicode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : u'?';
    for (const Turkish &t : kTurkish) {
        if (t.byte == b)
            return t.code;
    }
    return b;
}

const QHash<char16_t, unsigned char> &encoder()
{
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char16_t u = toUnicode(static_cast<unsigned char>(b));
            if (u != u'?')
                t.insert(u, static_cast<unsigned char>(b));
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray Cp1254::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        const auto it = encoder().constFind(u);
        out += it != encoder().constEnd() ? char(*it) : '?';
    }
    return out;
}

QString Cp1254::decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += QChar(toUnicode(static_cast<unsigned char>(c)));
    return out;
}
