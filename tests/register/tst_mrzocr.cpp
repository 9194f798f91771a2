#include "mrzocr.h"
#include "mrzornek.h"
#include "mrzresim.h"

#include <QTest>

using namespace Qt::StringLiterals;
using MrzOrnek::Belge;

Q_DECLARE_METATYPE(MrzResim::Bozma)

namespace {

const QDate kBugun(2024, 6, 15);

QStringList td3()
{
    Belge b;
    b.optional = u"ZE184226B"_s;
    return MrzOrnek::olustur(b);
}

QStringList turkKimligi()
{
    Belge b;
    b.format = Mrz::Format::TD1;
    b.code = u"I"_s;
    b.state = b.nationality = u"TUR"_s;
    b.number = u"A15Z03816"_s;
    b.optional = u"10000000146"_s;
    b.surname = u"OZTURK"_s;
    b.given = u"SELIN<BUSRA"_s;
    b.birth = u"921105"_s;
    b.expiry = u"310522"_s;
    return MrzOrnek::olustur(b);
}

QStringList td2()
{
    Belge b;
    b.format = Mrz::Format::TD2;
    b.code = u"ID"_s;
    b.state = b.nationality = u"FRA"_s;
    b.number = u"X4RTBPFW4"_s;
    b.surname = u"MARTIN"_s;
    b.given = u"MAELYS<GAELLE<MARIE"_s;
    b.birth = u"950701"_s;
    b.sex = u'F';
    b.expiry = u"300228"_s;
    return MrzOrnek::olustur(b);
}

} // namespace

class TestMrzOcr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (MrzResim::ocrB().isEmpty())
            QFAIL("the OCR-B font (fonts-ocr-b) is not installed");
    }

    // A handful of pictures: each must read back exactly.
    void readsBack_data()
    {
        QTest::addColumn<QStringList>("zone");
        QTest::addColumn<MrzResim::Bozma>("bozma");

        QTest::newRow("passport, noise") << td3() << MrzResim::Bozma{0, 0, 20, 7};
        QTest::newRow("Turkish identity card, turned 3 degrees")
            << turkKimligi() << MrzResim::Bozma{3, 0, 15, 11};
        QTest::newRow("TD2, blurred and turned back 2 degrees")
            << td2() << MrzResim::Bozma{-2, 1, 10, 5};
        QTest::newRow("passport, blur, noise, 1.5 degrees")
            << td3() << MrzResim::Bozma{1.5, 1, 15, 3};
        QTest::newRow("passport turned 5 degrees") << td3() << MrzResim::Bozma{5, 1, 10, 4};
        QTest::newRow("Turkish identity card turned back 8 degrees")
            << turkKimligi() << MrzResim::Bozma{-8, 0, 10, 9};
    }

    void readsBack()
    {
        QFETCH(QStringList, zone);
        QFETCH(MrzResim::Bozma, bozma);
        const QImage img = MrzResim::ciz(zone, bozma);
        const MrzOcr::Sonuc s = MrzOcr::oku(img, kBugun);
        QVERIFY2(s.hata.isEmpty(), qPrintable(s.hata));
        QCOMPARE(s.lines, zone);
        QVERIFY(s.supheli.isEmpty());
        const auto z = Mrz::parse(s.lines.join(u'\n'), kBugun);
        QVERIFY(z && z->valid());
    }

    // Marks on the zone the cells are cut past: a speck, two characters joined, a smudge.
    // Some must read exactly and sure; from the others every cell read wrong must come back
    // doubtful: never a wrong zone that looks right.
    void marks_data()
    {
        QTest::addColumn<QStringList>("zone");
        QTest::addColumn<MrzResim::Bozma>("bozma");
        QTest::addColumn<bool>("exact");

        MrzResim::Bozma b;
        b.nokta = {1, 4};
        QTest::newRow("speck in the document number") << td3() << b << true;
        b = {};
        b.nokta = {0, 9};
        QTest::newRow("speck in the name") << td3() << b << true;
        b = {};
        b.nokta = {1, 29};
        b.derece = -4;
        QTest::newRow("speck after the card's line, turned") << turkKimligi() << b << true;
        b = {};
        b.kopru = {1, 16};
        QTest::newRow("birth date digits joined") << td3() << b << false;
        b = {};
        b.kopru = {2, 2};
        b.derece = 2;
        QTest::newRow("name letters joined, turned") << turkKimligi() << b << false;
        b = {};
        b.leke = {0, 8};
        QTest::newRow("smudge on a name letter") << td3() << b << false;
        b = {};
        b.leke = {0, 7};
        QTest::newRow("smudge on a card's number") << turkKimligi() << b << false;
        b = {};
        b.leke = {1, 4};
        QTest::newRow("smudge on a TD2 birth date") << td2() << b << false;
    }

    void marks()
    {
        QFETCH(QStringList, zone);
        QFETCH(MrzResim::Bozma, bozma);
        const MrzOcr::Sonuc s = MrzOcr::oku(MrzResim::ciz(zone, bozma), kBugun);
        QVERIFY2(s.hata.isEmpty(), qPrintable(s.hata));
        QCOMPARE(s.lines.size(), zone.size());
        for (int i = 0; i < zone.size(); ++i) {
            QCOMPARE(s.lines[i].size(), zone[i].size());
            for (int c = 0; c < zone[i].size(); ++c) {
                if (s.lines[i][c] != zone[i][c])
                    QVERIFY2(s.supheli.contains({i, c}),
                             qPrintable(u"%1 read as %2 at %3:%4 without doubt"_s.arg(zone[i][c])
                                            .arg(s.lines[i][c])
                                            .arg(i)
                                            .arg(c)));
            }
        }
        if (QFETCH(bool, exact); exact) {
            QCOMPARE(s.lines, zone);
            QCOMPARE(s.supheli, (QList<std::pair<int, int>>()));
        }
    }

    void noZone()
    {
        QImage blank(800, 600, QImage::Format_Grayscale8);
        blank.fill(255);
        const MrzOcr::Sonuc s = MrzOcr::oku(blank, kBugun);
        QVERIFY(s.lines.isEmpty());
        QVERIFY(s.hata.contains(u"bulunamadı"_s));
        QVERIFY(!MrzOcr::dosyadanOku(u"/nonexistent/page.png"_s, kBugun).hata.isEmpty());
    }

    // OCR's text: lines of other print around, fillers dropped or doubled in a run, a card's
    // lines read a little long.
    void alaniSec_data()
    {
        QTest::addColumn<QString>("ocr");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("format");

        const int yok = -1, td1f = int(Mrz::Format::TD1), td3f = int(Mrz::Format::TD3);
        const QStringList z = td3();
        QTest::newRow("print above, blanks inside")
            << u"PASSPORT\nERIKSSON ANNA\n"_s + z[0].left(20) + u" "_s + z[0].mid(20) + u"\n\n"_s +
                   z[1] + u"\n"_s
            << z << td3f;
        QString kisa = z[0];
        kisa.remove(30, 3);
        QString uzun = z[1];
        uzun.insert(38, u"<<"_s);
        QTest::newRow("fillers lost and doubled") << kisa + u"\n"_s + uzun << z << td3f;
        const QStringList t = turkKimligi();
        QTest::newRow("TD1") << u"T.C. KIMLIK KARTI\n"_s + t.join(u'\n') << t << td1f;
        QStringList t2 = t;
        for (QString &l : t2)
            l.insert(l.indexOf(u"<<<"_s), u"<<"_s);
        QTest::newRow("TD1 read 32 long, not TD2") << t2.join(u'\n') << t << td1f;
        QTest::newRow("two card lines of 32, not TD2")
            << t2.mid(1).join(u'\n') << QStringList() << yok;
        QTest::newRow("nothing like a zone") << u"HELLO\nWORLD"_s << QStringList() << yok;
    }

    void alaniSec()
    {
        QFETCH(QString, ocr);
        Mrz::Format f = Mrz::Format::TD3;
        const QStringList lines = MrzOcr::alaniSec(ocr, &f);
        QTEST(lines, "expected");
        QTEST(lines.isEmpty() ? -1 : int(f), "format");
    }
};

QTEST_MAIN(TestMrzOcr)
#include "tst_mrzocr.moc"
