#include "egmornek.h"
#include "notificationcommands.h"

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
}

void TestNotificationCommands::md5Ozet()
{
    QFETCH(QByteArray, girdi);
    QFETCH(QString, cikti);
    QTextStream in(&girdi, QIODevice::ReadOnly);
    QString yazilan;
    QTextStream out(&yazilan);
    QCOMPARE(md5OzetCommand(in, out), 0);
    QCOMPARE(yazilan, cikti);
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
