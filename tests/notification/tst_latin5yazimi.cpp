#include "iso88599.h"
#include "latin5yazimi.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The form in which a value enters the notification file.
class TestLatin5Yazimi : public QObject
{
    Q_OBJECT

private slots:
    void yazim_data();
    void yazim();
    void everyLatin5CharacterStays();
};

void TestLatin5Yazimi::yazim_data()
{
    QTest::addColumn<QString>("deger");
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("polish and czech") << u"ŁUKASZ DVOŘÁK"_s << u"LUKASZ DVORÁK"_s;
    QTest::newRow("cyrillic") << u"ИВАН ПЕТРОВ"_s << u"IVAN PETROV"_s;
    QTest::newRow("greek") << u"ΕΛΕΝΗ"_s << u"ELENE"_s;
    QTest::newRow("arabic") << u"محمد"_s << u"mhmd"_s;
    QTest::newRow("han") << u"李 小龙"_s << u"li xiao long"_s;
    QTest::newRow("latin letters latin-5 lacks") << u"Đ Œ Ș Ő ǅ ﬁ"_s << u"D OE S O Dz fi"_s;
    QTest::newRow("icelandic letters latin-5 swapped out") << u"ÐÝÞðýþ"_s << u"DYTHdyth"_s;
    QTest::newRow("latin-5 letters stay") << u"Ø Æ ß Å é ñ"_s << u"Ø Æ ß Å é ñ"_s;
    QTest::newRow("turkish") << u"ÇİĞDEM ŞÜKRÜ ığüşöç"_s << u"ÇİĞDEM ŞÜKRÜ ığüşöç"_s;
    QTest::newRow("accent typed apart") << u"DVORA\u0301K I\u0307"_s << u"DVORÁK İ"_s;
    QTest::newRow("no latin form: dropped, never ?") << u"A€B\U0001F600C"_s << u"ABC"_s;
    QTest::newRow("lone surrogate") << u"A"_s + QChar(0xd800) + u"B"_s << u"AB"_s;
    QTest::newRow("C0 controls") << u"A\u0000B\u0001C\u001fD"_s << u"ABCD"_s;
    QTest::newRow("tab, CR, LF stay") << u"A\tB\rC\nD"_s << u"A\tB\rC\nD"_s;
    QTest::newRow("DEL and C1 controls") << u"A\u007fB\u0085C\u009fD"_s << u"ABCD"_s;
    QTest::newRow("non-characters") << u"A\ufffeB\uffffC"_s << u"ABC"_s;
    QTest::newRow("control inside a foreign run") << u"Ł\u0001Ř"_s << u"LR"_s;
}

void TestLatin5Yazimi::yazim()
{
    QFETCH(QString, deger);
    QFETCH(QString, yazilan);
    const QString sonuc = latin5Yazimi(deger);
    QCOMPARE(sonuc, yazilan);
    // Every character has its byte: the encoder never needs its substitute.
    QVERIFY(!iso88599Kodla(sonuc).contains('?'));
    QCOMPARE(iso88599Coz(iso88599Kodla(sonuc)), sonuc);
}

void TestLatin5Yazimi::everyLatin5CharacterStays()
{
    QString hepsi;
    for (char16_t c = 0x20; c < 0x100; ++c) {
        if (c < 0x7f || c > 0x9f)
            hepsi += QChar(c);
    }
    hepsi += u"ĞğİıŞş"_s;
    QString beklenen;
    for (const QChar ch : hepsi) {
        if (latin5Karakteri(ch.unicode()))
            beklenen += ch;
    }
    QCOMPARE(beklenen.size(), hepsi.size() - 6);
    QCOMPARE(latin5Yazimi(beklenen), beklenen);
}

QTEST_GUILESS_MAIN(TestLatin5Yazimi)
#include "tst_latin5yazimi.moc"
