#include "fuzztarget.h"
#include "tckimlikno.h"

// The check-digit rule written out independently, for eleven digits without a leading zero.
static bool kuralaUyar(const QString &s)
{
    int d[11];
    for (int i = 0; i < 11; ++i)
        d[i] = s[i].unicode() - '0';
    const int tek = d[0] + d[2] + d[4] + d[6] + d[8];
    const int cift = d[1] + d[3] + d[5] + d[7];
    const int onuncu = ((tek * 7 - cift) % 10 + 10) % 10;
    int toplam = 0;
    for (int i = 0; i < 10; ++i)
        toplam += d[i];
    return d[9] == onuncu && d[10] == toplam % 10;
}

// Any text is answered without harm; eleven digits are answered by the rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    TcKimlikNoKontrol(QString::fromUtf8(bytes));
    TcKimlikNoKontrol(QString::fromLatin1(bytes));
    // Eleven digits made from the input, and a valid number built from its first nine.
    QString digits;
    for (char c : bytes)
        digits += QChar(u'0' + (uchar(c) % 10));
    if (digits.size() >= 11) {
        QString s = digits.left(11);
        if (s[0] == u'0')
            s[0] = u'1';
        FUZZ_CHECK(TcKimlikNoKontrol(s) == kuralaUyar(s), qPrintable(s));
        FUZZ_CHECK(TcKimlikNoKontrol(u' ' + s + u' ') == kuralaUyar(s), "blanks around");
        QString v = s.left(9);
        int t = 0, c = 0, top = 0;
        for (int i = 0; i < 9; ++i)
            (i % 2 ? c : t) += v[i].unicode() - '0';
        v += QChar(u'0' + ((t * 7 - c) % 10 + 10) % 10);
        for (int i = 0; i < 10; ++i)
            top += v[i].unicode() - '0';
        v += QChar(u'0' + top % 10);
        FUZZ_CHECK(TcKimlikNoKontrol(v), qPrintable(v));
    }
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    return {"10000000146", "12345678901",  " 10000000146 ",
            "1e10",        "-10000000146", "1.0000000146E10"};
}
