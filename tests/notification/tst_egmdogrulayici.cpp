#include "egmdogrulayici.h"
#include "egmdosyasi.h"
#include "egmornek.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray uc(const QList<QVariantMap> &kayitlar)
{
    const EgmGirdi girdi{u"12345"_s, egmornek::olusturma(), QDate(2018, 7, 20), kayitlar};
    return egmDosyaIcerigi(egmGovdeSatirlari(girdi));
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
