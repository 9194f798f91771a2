#include "iso88599.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestIso88599 : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void encode_data();
    void encode();
};

void TestIso88599::everyByteRoundTrips()
{
    QByteArray hepsi;
    for (int b = 0; b < 256; ++b)
        hepsi += char(b);
    const QString metin = iso88599Coz(hepsi);
    QCOMPARE(metin.size(), 256);
    QCOMPARE(iso88599Kodla(metin), hepsi);
}

void TestIso88599::encode_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QByteArray>("baytlar");
    QTest::newRow("turkish capitals") << u"ĞİŞ"_s << QByteArray("\xd0\xdd\xde");
    QTest::newRow("turkish small") << u"ğış"_s << QByteArray("\xf0\xfd\xfe");
    QTest::newRow("shared with latin-1") << u"ÇÖÜçöü"_s << QByteArray("\xc7\xd6\xdc\xe7\xf6\xfc");
    QTest::newRow("latin-1 letters it replaced") << u"ÐÝÞðýþ"_s << QByteArray("??????");
    QTest::newRow("outside both") << u"€Ω"_s << QByteArray("??");
    QTest::newRow("one substitute per character") << u"a\U0001F600b"_s << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + u"x"_s << QByteArray("?x");
}

void TestIso88599::encode()
{
    QFETCH(QString, metin);
    QFETCH(QByteArray, baytlar);
    QCOMPARE(iso88599Kodla(metin), baytlar);
}

QTEST_GUILESS_MAIN(TestIso88599)
#include "tst_iso88599.moc"
