#include "egmornek.h"
#include "notificationcommands.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNotificationCommands : public QObject
{
    Q_OBJECT

private slots:
    void md5Ozet_data();
    void md5Ozet();
    void md5OzetRefusesInvalidUtf8_data();
    void md5OzetRefusesInvalidUtf8();
    void verify();
};

void TestNotificationCommands::md5Ozet_data()
{
    QTest::addColumn<QByteArray>("girdi");
    QTest::addColumn<QString>("cikti");
    QTest::newRow("empty") << QByteArray() << u"d41d8cd98f00b204e9800998ecf8427e\n"_s;
    QTest::newRow("abc") << QByteArray("abc") << u"900150983cd24fb0d6963f7d28e17f72\n"_s;
    QTest::newRow("utf-8 g-breve") << u"Ağ"_s.toUtf8() << u"1f535d7891a9955b97ff90ebe0ea0c55\n"_s;
    // The CR LF is digested as given: MD5 of "a\r\nb" and of "a\nb" differ.
    QTest::newRow("crlf kept") << QByteArray("a\r\nb") << u"65d5f03c46e62e3f2babbe712d2ce464\n"_s;
    QTest::newRow("lf kept") << QByteArray("a\nb") << u"8cdeb44417f3c26826595d5820cf5700\n"_s;
    // A byte order mark at the start marks the encoding; it is not part of the text.
    QTest::newRow("leading BOM dropped") << QByteArray("\xef\xbb\xbf"
                                                       "abc")
                                         << u"900150983cd24fb0d6963f7d28e17f72\n"_s;
}

void TestNotificationCommands::md5Ozet()
{
    QFETCH(QByteArray, girdi);
    QFETCH(QString, cikti);
    QBuffer in(&girdi);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString yazilan;
    QString hata;
    QTextStream out(&yazilan);
    QTextStream err(&hata);
    QCOMPARE(md5OzetCommand(in, out, err), 0);
    QCOMPARE(yazilan, cikti);
    QVERIFY(hata.isEmpty());
}

void TestNotificationCommands::md5OzetRefusesInvalidUtf8_data()
{
    QTest::addColumn<QByteArray>("girdi");
    QTest::newRow("stray byte") << QByteArray("ab\xff"
                                              "cd");
    QTest::newRow("latin-5 bytes") << QByteArray("A\xf0");
    QTest::newRow("cut off at the end") << QByteArray("A\xc4");
    QTest::newRow("overlong") << QByteArray("\xc0\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
}

void TestNotificationCommands::md5OzetRefusesInvalidUtf8()
{
    QFETCH(QByteArray, girdi);
    QBuffer in(&girdi);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString yazilan;
    QString hata;
    QTextStream out(&yazilan);
    QTextStream err(&hata);
    QCOMPARE(md5OzetCommand(in, out, err), 2);
    QVERIFY(yazilan.isEmpty());
    QCOMPARE(hata, u"Girdi geçerli UTF-8 değil; özet hesaplanmadı.\n"_s);
}

void TestNotificationCommands::verify()
{
    QTemporaryDir klasor;
    const QString dogru = klasor.filePath(u"2018-07-20.xml"_s);
    const QString bozuk = klasor.filePath(u"bozuk.xml"_s);
    {
        QFile dosya(dogru);
        QVERIFY(dosya.open(QIODevice::WriteOnly));
        dosya.write(egmornek::dosyaBaytlari());
        QFile bozukDosya(bozuk);
        QVERIFY(bozukDosya.open(QIODevice::WriteOnly));
        bozukDosya.write(QByteArray(egmornek::dosyaBaytlari()).replace("KAYA", "KAYE"));
    }

    QString out;
    QString err;
    QTextStream outAkis(&out);
    QTextStream errAkis(&err);
    QCOMPARE(verifyCommand(dogru, outAkis, errAkis), 0);
    QCOMPARE(out, u"geçerli\n"_s);
    QVERIFY(err.isEmpty());

    out.clear();
    QCOMPARE(verifyCommand(bozuk, outAkis, errAkis), 1);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.startsWith(u"Özet uyuşmuyor"_s), qPrintable(err));

    err.clear();
    QCOMPARE(verifyCommand(klasor.filePath(u"yok.xml"_s), outAkis, errAkis), 1);
    QVERIFY(out.isEmpty());
    QVERIFY(err.contains(u"yok.xml"_s));
}

QTEST_GUILESS_MAIN(TestNotificationCommands)
#include "tst_notificationcommands.moc"
