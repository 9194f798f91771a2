/*
 * Builds machine-readable zones for TD1, TD2 and TD3 documents from a Belge whose fields default
 * to a complete TD3 passport, so a test changes only the fields it cares about. olustur pads each
 * field with '<' through doldur, puts a check digit from haneC after the number, the birth date
 * and the expiry, and ends the last data line with a composite digit over the fields that carry
 * their own digits. The lines come out 30, 36 and 44 characters long for the three formats.
 */
#pragma once

#include "mrz.h"

#include <QStringList>

// Zones built from their fields, with check digits computed here on their own (7-3-1 over
// '<' 0, digits, letters 10 to 35), so tests and benchmarks can make any document.
namespace MrzOrnek {

// Weights repeat 7, 3, 1 by position and the result is the sum modulo 10; for "740812" the sum is
// 49+12+0+56+3+2 = 122, giving 2.
inline int hane(QStringView s)
{
    static const int w[3] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const int v = c == u'<' ? 0 : c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        sum += v * w[i % 3];
    }
    return sum % 10;
}

inline QChar haneC(QStringView s)
{
    return QChar(u'0' + hane(s));
}

// The true argument truncates, so a field longer than n is cut to n as well as padded up to it.
inline QString doldur(const QString &s, int n)
{
    return s.leftJustified(n, u'<', true);
}

struct Belge
{
    Mrz::Format format = Mrz::Format::TD3;
    QString code = QStringLiteral("P");
    QString state = QStringLiteral("UTO");
    QString surname = QStringLiteral("ERIKSSON");
    QString given = QStringLiteral("ANNA<MARIA");
    QString number = QStringLiteral("L898902C3");
    QString nationality = QStringLiteral("UTO");
    QString birth = QStringLiteral("740812");
    QChar sex = u'F';
    QString expiry = QStringLiteral("120415");
    QString optional;  // TD3 personal number, TD2 optional data, TD1 first line's
    QString optional2; // TD1 second line's
};

// Surname and given names are joined by "<<" only when given names exist, then filled or cut to
// the line width n.
inline QString isim(const Belge &b, int n)
{
    return doldur(b.surname + (b.given.isEmpty() ? QString() : QStringLiteral("<<") + b.given), n);
}

// Document number field, its check digit place and the optional data that follows.
inline QString numara(const Belge &b, int optLen)
{
    // A number of up to nine characters sits padded with its digit after it; a longer one keeps
    // nine characters, puts '<' in the digit place, and carries the rest, a digit over the whole
    // number, a '<' and the optional data in the optional field of optLen.
    if (b.number.size() <= 9)
        return doldur(b.number, 9) + haneC(doldur(b.number, 9)) + doldur(b.optional, optLen);
    return b.number.left(9) + u'<' +
           doldur(b.number.mid(9) + haneC(b.number) + u'<' + b.optional, optLen);
}

inline QStringList olustur(const Belge &b)
{
    const QString code = doldur(b.code, 2), state = doldur(b.state, 3),
                  nat = doldur(b.nationality, 3);
    const QString birth = b.birth + haneC(b.birth), expiry = b.expiry + haneC(b.expiry);
    switch (b.format) {
    case Mrz::Format::TD1: {
        const QString l1 = code + state + numara(b, 15);
        QString l2 = birth + b.sex + expiry + nat + doldur(b.optional2, 11);
        // The composite covers line one from position 5 (number, digit, optional data) and line
        // two's birth date, expiry and second optional field, skipping sex and nationality.
        l2 += haneC(QString(l1.mid(5) + l2.left(7) + l2.mid(8, 7) + l2.mid(18, 11)));
        return {l1, l2, isim(b, 30)};
    }
    case Mrz::Format::TD2: {
        const QString num = numara(b, 7);
        const QString l2 = num.left(10) + nat + birth + b.sex + expiry + num.mid(10);
        return {code + state + isim(b, 31),
                l2 + haneC(QString(l2.left(10) + l2.mid(13, 7) + l2.mid(21)))};
    }
    // TD3 leaves the switch and is built below, so a Belge left at its defaults comes out there.
    case Mrz::Format::TD3:
        break;
    }
    const QString pn = doldur(b.optional, 14);
    const QString num = doldur(b.number, 9);
    // The personal number is padded to 14 and gets its own digit; the composite then skips
    // nationality (positions 10 to 12) and sex (position 20).
    const QString l2 = num + haneC(num) + nat + birth + b.sex + expiry + pn + haneC(pn);
    return {code + state + isim(b, 39),
            l2 + haneC(QString(l2.left(10) + l2.mid(13, 7) + l2.mid(21)))};
}

} // namespace MrzOrnek
