#include "rememberedpassword.h"

namespace RememberedPassword {

const char kAlphabet[65] = "Kx7Qm2RbTz9LpWc4NvHe8YjAg0UsDk5FhX3rMa6GwVt1PdBnJq-Cy_EfSiZoIlOu";

bool encode(const QString &password, QString *encoded)
{
    encoded->clear();
    quint32 acc = 0;
    int bits = 0;
    QString out;
    for (const QChar c : password) {
        if (c.unicode() > 255)
            return false;
        acc = acc * 256 + c.unicode();
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            const quint32 group = acc >> bits;
            acc &= (1u << bits) - 1;
            out += QLatin1Char(kAlphabet[group]);
        }
    }
    if (bits > 0)
        out += QLatin1Char(kAlphabet[acc << (6 - bits)]);
    *encoded = out;
    return true;
}

QString decode(const QString &stored)
{
    const QLatin1String alphabet(kAlphabet, 64);
    quint32 acc = 0;
    int bits = 0;
    QString out;
    for (const QChar c : stored) {
        const qsizetype n = alphabet.indexOf(c);
        if (n < 0)
            break;
        acc = acc * 64 + quint32(n);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += QChar(char16_t((acc >> bits) % 256));
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

} // namespace RememberedPassword
