// The raw compression function is only reachable through the older interface.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "md5.h"

#include <QRandomGenerator>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/md5.h>

using namespace Qt::StringLiterals;

namespace {

QString hex(const unsigned char *bytes, int count)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), count).toHex());
}

QString opensslMd5(const QByteArray &bytes)
{
    unsigned char ozet[EVP_MAX_MD_SIZE];
    unsigned int uzunluk = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), ozet, &uzunluk, EVP_md5(), nullptr);
    return hex(ozet, int(uzunluk));
}

// The message written out byte by byte, independently of the word-wise forming: low byte of each
// unit, the previous unit's high byte added inside a word, the marker, the length in bytes.
QString modelMd5(const QString &text)
{
    const qsizetype n = text.size();
    const qsizetype bloklar = (n + 8) / 64 + 1;
    QByteArray mesaj(bloklar * 64, '\0');
    const auto yuksek = [&text](qsizetype m) {
        return m % 4 != 0 ? char(text.at(m - 1).unicode() >> 8) : char(0);
    };
    for (qsizetype m = 0; m < n; ++m)
        mesaj[m] = char(text.at(m).unicode() & 0xff) | yuksek(m);
    mesaj[n] = char(0x80) | (n > 0 ? yuksek(n) : char(0));
    const quint64 bitler = quint64(n) * 8;
    for (int i = 0; i < 8; ++i)
        mesaj[mesaj.size() - 8 + i] = char((bitler >> (8 * i)) & 0xff);

    MD5_CTX ctx;
    MD5_Init(&ctx);
    for (qsizetype b = 0; b < bloklar; ++b)
        MD5_Transform(&ctx, reinterpret_cast<const unsigned char *>(mesaj.constData() + 64 * b));
    unsigned char ozet[16];
    const MD5_LONG durum[4] = {ctx.A, ctx.B, ctx.C, ctx.D};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            ozet[4 * k + i] = (durum[k] >> (8 * i)) & 0xff;
    return hex(ozet, 16);
}

QString rastgeleMetin(QRandomGenerator &uretec, qsizetype uzunluk, char16_t enBuyuk)
{
    QString metin(uzunluk, Qt::Uninitialized);
    for (QChar &ch : metin)
        ch = QChar(char16_t(uretec.bounded(int(enBuyuk) + 1)));
    return metin;
}

} // namespace

class TestMd5 : public QObject
{
    Q_OBJECT

private slots:
    void knownDigests_data();
    void knownDigests();
    void latin1AgreesWithOpenssl_data();
    void latin1AgreesWithOpenssl();
    void wideUnitsFollowTheByteRule();
    void lostHighByte();
    void notTheFileBytes();
    void upperCase_data();
    void upperCase();
    void inPieces();
};

void TestMd5::knownDigests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_s;
    QTest::newRow("abc") << u"abc"_s << u"900150983cd24fb0d6963f7d28e17f72"_s;
    QTest::newRow("A, g-breve") << u"Ağ"_s << u"1f535d7891a9955b97ff90ebe0ea0c55"_s;
    QTest::newRow("rfc1321 alphabet")
        << u"abcdefghijklmnopqrstuvwxyz"_s << u"c3fcd3d76192e4007dfb496cca67e13b"_s;
}

void TestMd5::knownDigests()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(MD5Ozet(text), digest);
    QCOMPARE(TurkceBuyukHarf(MD5Ozet(text)), digest.toUpper());
}

void TestMd5::latin1AgreesWithOpenssl_data()
{
    QTest::addColumn<QString>("text");
    QRandomGenerator uretec(4021);
    for (int uzunluk = 0; uzunluk <= 200; ++uzunluk) {
        QTest::addRow("random %d", uzunluk) << rastgeleMetin(uretec, uzunluk, 0xff);
        QTest::addRow("0xFF x %d", uzunluk) << QString(uzunluk, QChar(0xff));
    }
}

void TestMd5::latin1AgreesWithOpenssl()
{
    QFETCH(QString, text);
    QCOMPARE(MD5Ozet(text), opensslMd5(text.toLatin1()));
}

void TestMd5::wideUnitsFollowTheByteRule()
{
    QRandomGenerator uretec(1254);
    for (int uzunluk = 0; uzunluk <= 200; ++uzunluk) {
        const QString metin = rastgeleMetin(uretec, uzunluk, 0xffff);
        QCOMPARE(MD5Ozet(metin), modelMd5(metin));
    }
    // Turkish letters at every place within a word, across both block edges.
    const QString turkce = u"ĞğİıŞşÇçÖöÜü"_s;
    for (int uzunluk = 50; uzunluk <= 70; ++uzunluk) {
        QString metin;
        for (int i = 0; i < uzunluk; ++i)
            metin += turkce.at(i % turkce.size());
        QCOMPARE(MD5Ozet(metin), modelMd5(metin));
    }
    // One wide unit at each place of a block among plain ones: blocks of plain units take a
    // shortcut, which must notice a single wide unit wherever it is.
    for (int yer = 0; yer < 128; ++yer) {
        QString metin = rastgeleMetin(uretec, 256, 0xff);
        metin[yer] = QChar(u'ş');
        QCOMPARE(MD5Ozet(metin), modelMd5(metin));
        metin[yer] = QChar(char16_t(0x100));
        QCOMPARE(MD5Ozet(metin), modelMd5(metin));
    }
}

void TestMd5::lostHighByte()
{
    // ğ in the last byte of a word loses its high byte ...
    QCOMPARE(MD5Ozet(u"abcğ"_s), MD5Ozet(u"abc\x1f"_s));
    // ... and elsewhere ORs it into the next byte: Ş (0x15E) then A gives 5E 41.
    QCOMPARE(MD5Ozet(u"ŞA"_s), opensslMd5(QByteArray("\x5e\x41")));
}

void TestMd5::notTheFileBytes()
{
    QVERIFY(MD5Ozet(u"Ağ"_s) != opensslMd5(QByteArray("\x41\xf0")));
    QVERIFY(MD5Ozet(u"Ağ"_s) != opensslMd5(u"Ağ"_s.toUtf8()));
}

void TestMd5::upperCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dotted i") << u"i"_s << u"İ"_s;
    QTest::newRow("dotless i") << u"ı"_s << u"I"_s;
    QTest::newRow("turkish letters") << u"çöüğş"_s << u"ÇÖÜĞŞ"_s;
    QTest::newRow("ascii") << u"abcxyz"_s << u"ABCXYZ"_s;
    QTest::newRow("already upper") << u"İIÇĞŞÖÜ"_s << u"İIÇĞŞÖÜ"_s;
    QTest::newRow("others unchanged") << u"09 -é\u00df\u00e4"_s << u"09 -é\u00df\u00e4"_s;
    QTest::newRow("digest") << u"5fbad723326ea358"_s << u"5FBAD723326EA358"_s;
    QTest::newRow("sentence") << u"istanbul ılık"_s << u"İSTANBUL ILIK"_s;
}

void TestMd5::upperCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TurkceBuyukHarf(text), expected);
}

void TestMd5::inPieces()
{
    // Pieces of every size, so that they end at each place of a word and of a block: the words
    // mix neighbouring units (the high byte of ğ falls into the next byte), so a piece boundary
    // must not change which units share a word.
    QString metin;
    for (int i = 0; i < 300; ++i)
        metin += QChar(i % 7 == 3 ? u'ğ' : char16_t(u'a' + i % 26));
    for (int parca = 1; parca <= 130; ++parca) {
        Md5Ozetleyici ozet;
        for (qsizetype i = 0; i < metin.size(); i += parca)
            ozet.ekle(QStringView(metin).mid(i, parca));
        QCOMPARE(ozet.sonuc(), MD5Ozet(metin));
    }
    // Taking the digest does not end the message.
    Md5Ozetleyici ozet;
    ozet.ekle(u"abc");
    QCOMPARE(ozet.sonuc(), u"900150983cd24fb0d6963f7d28e17f72"_s);
    ozet.ekle(u"Ağ");
    QCOMPARE(ozet.sonuc(), MD5Ozet(u"abcAğ"_s));
}

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
