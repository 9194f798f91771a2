#include "egmdogrulayici.h"
#include "egmdosyasi.h"
#include "egmornek.h"
#include "iso88599.h"
#include "md5.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray uc(const QList<QVariantMap> &kayitlar)
{
    const EgmGirdi girdi{u"12345"_s, egmornek::olusturma(), QDate(2018, 7, 20), kayitlar};
    return egmDosyaIcerigi(egmGovdeSatirlari(girdi));
}

// The file with its hash line made to fit its body, so that a check behind the digest is reached.
QByteArray ozetiDuzelt(QByteArray dosya)
{
    const qsizetype bir = dosya.indexOf("\r\n");
    const qsizetype iki = dosya.indexOf("\r\n", bir + 2);
    const QString ozet = TurkceBuyukHarf(MD5Ozet(iso88599Coz(dosya.mid(iki + 2))));
    return dosya.replace(bir + 2, iki - bir - 2, "<?hash " + ozet.toLatin1() + "?>");
}

} // namespace

class TestEgmDogrulayici : public QObject
{
    Q_OBJECT

private slots:
    void acceptsWhatTheBuilderWrites_data();
    void acceptsWhatTheBuilderWrites();
    void rejectsEveryChangedByte_data();
    void rejectsEveryChangedByte();
    void rejectsBrokenLayout_data();
    void rejectsBrokenLayout();
    void rejectsWhatXmlRefuses_data();
    void rejectsWhatXmlRefuses();
    void refusesWhatIsNoFile();
    void boundedRead();
    void digestBlindSpot();
};

void TestEgmDogrulayici::acceptsWhatTheBuilderWrites_data()
{
    QTest::addColumn<QByteArray>("dosya");
    QVariantMap ozel = egmornek::aliKaya();
    ozel[u"ADI"_s] = u"A&B <\"C\">\r\nğış"_s;
    QVariantMap ayrilan = egmornek::aliKaya();
    ayrilan[u"AYRILISTARIHI"_s] = QDate(2018, 7, 20);
    ayrilan[u"AYRILISSAATI"_s] = QTime(10, 5);
    QTest::newRow("worked example") << egmornek::dosyaBaytlari();
    QTest::newRow("no guests") << uc({});
    QTest::newRow("three guests") << uc({egmornek::aliKaya(), ayrilan, egmornek::aliKaya()});
    QTest::newRow("reserved characters") << uc({ozel});
    QTest::newRow("empty row") << uc({QVariantMap()});
    // Guests of every script, and values with every class of control character: the builder
    // brings them into the file's range, and the file still checks.
    QList<QVariantMap> yabancilar;
    for (const QString &ad : {u"ŁUKASZ DVOŘÁK"_s, u"ИВАН ПЕТРОВ"_s, u"ΕΛΕΝΗ"_s, u"محمد"_s, u"李"_s,
                              u"Œ Ș Ő Đ"_s, u"A\u0000\u0001\u001f\t\u007f\u0085\ufffe\uffffB"_s}) {
        QVariantMap k = egmornek::aliKaya();
        k[u"ADI"_s] = ad;
        k[u"IKAMETADRESI"_s] = ad;
        yabancilar << k;
    }
    QTest::newRow("every script and control") << uc(yabancilar);
}

void TestEgmDogrulayici::acceptsWhatTheBuilderWrites()
{
    QFETCH(QByteArray, dosya);
    const EgmDogrulama sonuc = EgmDogrulayici::verify(dosya);
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    QVERIFY(sonuc.error.isEmpty());
}

void TestEgmDogrulayici::rejectsEveryChangedByte_data()
{
    QTest::addColumn<QByteArray>("dosya");
    QTest::addColumn<QByteArray>("maskeler");
    // Within Latin-1 the digest is plain MD5: any change of any byte must show.
    QVariantMap latin1 = egmornek::aliKaya();
    latin1[u"ADI"_s] = u"ALI & \u00c7\u00d6\u00e9"_s;
    latin1[u"ANAADI"_s] = u"AYSE"_s;
    latin1[u"MESLEGI"_s] = u"MUHENDIS"_s;
    QTest::newRow("latin-1 body") << uc({latin1}) << QByteArray("\x01\x20\x80");
    // With Turkish letters some byte changes digest alike (see digestBlindSpot); flipping the
    // case bit never does.
    QTest::newRow("worked example") << egmornek::dosyaBaytlari() << QByteArray("\x20");
}

void TestEgmDogrulayici::rejectsEveryChangedByte()
{
    QFETCH(QByteArray, dosya);
    QFETCH(QByteArray, maskeler);
    QVERIFY(EgmDogrulayici::verify(dosya).ok);
    for (qsizetype i = 0; i < dosya.size(); ++i) {
        for (const char maske : maskeler) {
            QByteArray bozuk = dosya;
            bozuk[i] = char(bozuk[i] ^ maske);
            const EgmDogrulama sonuc = EgmDogrulayici::verify(bozuk);
            QVERIFY2(!sonuc.ok,
                     qPrintable(u"byte %1 ^ %2 accepted"_s.arg(i).arg(uchar(maske), 0, 16)));
            QVERIFY(!sonuc.error.isEmpty());
        }
    }
}

void TestEgmDogrulayici::rejectsBrokenLayout_data()
{
    QTest::addColumn<QByteArray>("dosya");
    QTest::addColumn<QString>("hata");
    const QByteArray dogru = egmornek::dosyaBaytlari();

    QByteArray lf = dogru;
    lf.replace("\r\n", "\n");
    QByteArray sonEksik = dogru;
    sonEksik.chop(2);
    QByteArray bom = "\xef\xbb\xbf" + dogru;
    QByteArray fazla = dogru + "\r\n";
    QByteArray kucukHarf = dogru;
    kucukHarf.replace("5FBAD723", "5fbad723");
    QByteArray siraNo = uc({egmornek::aliKaya(), egmornek::aliKaya()});
    siraNo.replace("SiraNo=\"2\"", "SiraNo=\"3\"");
    QByteArray tirnak = dogru;
    tirnak.replace("KAYA", "KA\"A");
    QByteArray eksikKisi = dogru;
    eksikKisi.replace("       NufusCilt=\"12\"\r\n", "");

    QTest::newRow("empty") << QByteArray() << u"Dosya boş."_s;
    QTest::newRow("LF line ends") << lf << u"Dosya CR LF ile bitmiyor."_s;
    QTest::newRow("no final line end") << sonEksik << u"Dosya CR LF ile bitmiyor."_s;
    QTest::newRow("byte order mark") << bom << u"1. satır hatalı"_s;
    QTest::newRow("extra empty line") << fazla << u"34. satırdan sonra fazladan"_s;
    QTest::newRow("lower-case digest") << kucukHarf << u"2. satır hatalı"_s;
    QTest::newRow("SiraNo out of order") << siraNo << u"35. satır hatalı"_s;
    QTest::newRow("raw quote") << tirnak << u"12. satır hatalı"_s;
    QTest::newRow("missing attribute") << eksikKisi << u"30. satır hatalı"_s;
    QTest::newRow("digest mismatch")
        << QByteArray(dogru).replace("ANKARA\"\r\n       Dogum", "ANKARa\"\r\n       Dogum")
        << u"Özet uyuşmuyor"_s;
}

void TestEgmDogrulayici::rejectsBrokenLayout()
{
    QFETCH(QByteArray, dosya);
    QFETCH(QString, hata);
    const EgmDogrulama sonuc = EgmDogrulayici::verify(dosya);
    QVERIFY(!sonuc.ok);
    QVERIFY2(sonuc.error.startsWith(hata), qPrintable(sonuc.error));
}

void TestEgmDogrulayici::rejectsWhatXmlRefuses_data()
{
    // Each with a fitting digest: a matching digest must not let a broken document through.
    QTest::addColumn<QByteArray>("dosya");
    QTest::addColumn<QString>("hata");
    const QByteArray dogru = egmornek::dosyaBaytlari();
    const auto adi = [&dogru](const QByteArray &deger) {
        return ozetiDuzelt(QByteArray(dogru).replace("Adi=\"AL\xdd\"", "Adi=\"" + deger + "\""));
    };
    QTest::newRow("C0 control") << adi("A\x01") << u"11. satır hatalı: değerde denetim"_s;
    QTest::newRow("raw tab") << adi("A\tB") << u"11. satır hatalı: değerde denetim"_s;
    QTest::newRow("DEL") << adi("A\x7f") << u"11. satır hatalı: değerde denetim"_s;
    QTest::newRow("C1 control") << adi("A\x85") << u"11. satır hatalı: değerde denetim"_s;
    QTest::newRow("reference to NUL") << adi("&#0;") << u"11. satır hatalı: değerde geçersiz"_s;
    QTest::newRow("reference to a control")
        << adi("&#x1;") << u"11. satır hatalı: değerde geçersiz"_s;
    QTest::newRow("reference to a surrogate")
        << adi("&#xD800;") << u"11. satır hatalı: değerde geçersiz"_s;
    QTest::newRow("reference beyond Unicode")
        << adi("&#99999999;") << u"11. satır hatalı: değerde geçersiz"_s;
    QTest::newRow("unknown entity") << adi("&nbsp;") << u"11. satır hatalı: değerde geçersiz"_s;
    QTest::newRow("bare ampersand") << adi("A & B") << u"11. satır hatalı: değerde"_s;
    QTest::newRow("less-than") << adi("A<B") << u"11. satır hatalı: değerde çıplak <"_s;
    QTest::newRow("facility code")
        << ozetiDuzelt(QByteArray(dogru).replace("TesisKodu=\"12345\"", "TesisKodu=\"1\x02\""))
        << u"4. satır hatalı: değerde denetim"_s;
}

void TestEgmDogrulayici::rejectsWhatXmlRefuses()
{
    QFETCH(QByteArray, dosya);
    QFETCH(QString, hata);
    const EgmDogrulama sonuc = EgmDogrulayici::verify(dosya);
    QVERIFY(!sonuc.ok);
    QVERIFY2(sonuc.error.startsWith(hata), qPrintable(sonuc.error));
    // Allowed references pass.
    const QByteArray izinli =
        ozetiDuzelt(QByteArray(egmornek::dosyaBaytlari())
                        .replace("Adi=\"AL\xdd\"", "Adi=\"&#9;&#xA;&apos;>\""));
    QVERIFY2(EgmDogrulayici::verify(izinli).ok, qPrintable(EgmDogrulayici::verify(izinli).error));
}

void TestEgmDogrulayici::refusesWhatIsNoFile()
{
    QTemporaryDir klasor;
    // A pipe nobody writes to would make a reader wait forever.
    const QString boru = klasor.filePath(u"boru.xml"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
    for (const QString &yol : {boru, u"/dev/zero"_s, klasor.path()}) {
        const EgmDogrulama sonuc = EgmDogrulayici::verifyFile(yol);
        QVERIFY(!sonuc.ok);
        QVERIFY2(sonuc.error.contains(u"bir dosya değil"_s), qPrintable(sonuc.error));
    }
    const EgmDogrulama yok = EgmDogrulayici::verifyFile(klasor.filePath(u"yok.xml"_s));
    QVERIFY(!yok.ok);
    QVERIFY2(yok.error.contains(u"yok.xml açılamadı"_s), qPrintable(yok.error));

    // A link to a good file is read as the file.
    const QString dogru = klasor.filePath(u"dogru.xml"_s);
    {
        QFile f(dogru);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(egmornek::dosyaBaytlari());
    }
    QVERIFY(QFile::link(dogru, klasor.filePath(u"bag.xml"_s)));
    QVERIFY(EgmDogrulayici::verifyFile(klasor.filePath(u"bag.xml"_s)).ok);
}

void TestEgmDogrulayici::boundedRead()
{
    QTemporaryDir klasor;
    // Larger than any day: refused by its size, unread (the file is sparse, it costs no disk).
    const QString buyuk = klasor.filePath(u"buyuk.xml"_s);
    {
        QFile f(buyuk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(egmornek::dosyaBaytlari());
        QVERIFY(f.resize(EgmDogrulayici::kEnBuyukBoyut + 1));
    }
    const EgmDogrulama sonuc = EgmDogrulayici::verifyFile(buyuk);
    QVERIFY(!sonuc.ok);
    QVERIFY2(sonuc.error.contains(u"çok büyük"_s), qPrintable(sonuc.error));

    // A line no builder writes is not gathered up to the end of the file.
    QByteArray uzun = egmornek::dosyaBaytlari();
    uzun.replace("KAYA", QByteArray(EgmDogrulayici::kEnUzunSatir + 10, 'A'));
    const EgmDogrulama uzunSonuc = EgmDogrulayici::verify(uzun);
    QVERIFY(!uzunSonuc.ok);
    QVERIFY2(uzunSonuc.error.startsWith(u"12. satır çok uzun"_s), qPrintable(uzunSonuc.error));
}

void TestEgmDogrulayici::digestBlindSpot()
{
    // The digest keeps only the low byte of Ş (0x15E) and folds its high byte into the next
    // letter, so AYŞE and AY^E digest alike. A check by digest cannot see this change; the
    // receiving side digests the same way.
    QByteArray degisik = egmornek::dosyaBaytlari();
    degisik.replace("AY\xde"
                    "E",
                    "AY^E");
    QVERIFY(degisik != egmornek::dosyaBaytlari());
    QVERIFY(EgmDogrulayici::verify(degisik).ok);
}

QTEST_GUILESS_MAIN(TestEgmDogrulayici)
#include "tst_egmdogrulayici.moc"
