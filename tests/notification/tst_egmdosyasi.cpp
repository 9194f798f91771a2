/*
 * Exercises the notification-file builder. EgmDosyasiOlustur takes an EgmGirdi (facility code,
 * creation moment, sending date, guest records) and a folder, writes a file named after the
 * sending date, and returns an EgmSonuc with ok, error, the native path and the body lines;
 * egmGovdeSatirlari returns the body alone. The file has two lines ahead of the body, the second a
 * hash line over the body joined with CRLF, which the tests recompute with OpenSSL or with the
 * project's MD5Ozet. Cases cover the worked sample in egmornek, field formatting, XML escaping,
 * letters outside the file's code page, control characters, streamed input, and failures that must
 * leave the folder as it was.
 */
#include "egmdogrulayici.h"
#include "egmdosyasi.h"
#include "egmornek.h"
#include "iso88599.h"
#include "md5.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <openssl/evp.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Index of a guest line in the body: K01 of the first guest is line 5.
constexpr qsizetype kAnaAdi = 11;
// These indices count from the same start as kAnaAdi. A guest block is 26 lines long (see
// siraNoFollowsRowOrder), so they hold for the first guest only, and guest i's copy lies 26 * i
// lines further on.
constexpr qsizetype kDogumTarihi = 13;
constexpr qsizetype kGelisTarihi = 23;
constexpr qsizetype kAyrilisTarihi = 24;

// The sending date used by girdi(); it gives the file name 2018-07-20.xml in every test that
// writes a file.
const QDate kGonderim(2018, 7, 20);

// Reference digest computed apart from the builder: EVP_Digest with MD5 fills ozet and sets
// uzunluk to the digest length, and those bytes become upper-case hex. Callers feed it toLatin1()
// bytes, so it only matches the builder where the text is all Latin-1.
QString opensslMd5Upper(const QByteArray &bytes)
{
    unsigned char ozet[EVP_MAX_MD_SIZE];
    unsigned int uzunluk = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), ozet, &uzunluk, EVP_md5(), nullptr);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(ozet), int(uzunluk)).toHex().toUpper());
}

// Rebuilds the text the hash line covers: every body line followed by CRLF, the last one included,
// so {"a", "b"} becomes "a\r\nb\r\n". For the worked example this text is 871 characters long.
QString ozetMetni(const QStringList &govde)
{
    return govde.join(u"\r\n"_s) + u"\r\n"_s;
}

// An unreadable or missing file yields an empty array, so a comparison against expected bytes
// fails rather than the helper stopping the test.
QByteArray oku(const QString &yol)
{
    QFile dosya(yol);
    if (!dosya.open(QIODevice::ReadOnly))
        return {};
    return dosya.readAll();
}

// Latin-1 turns each byte into one character. The file ends with CRLF, which leaves an empty last
// piece that is dropped here. A lone LF stays inside its line.
QStringList dosyaSatirlari(const QByteArray &baytlar)
{
    QStringList satirlar = QString::fromLatin1(baytlar).split(u"\r\n"_s);
    if (!satirlar.isEmpty() && satirlar.last().isEmpty())
        satirlar.removeLast();
    return satirlar;
}

// The aggregate order is facility code, creation moment from the sample, sending date, records.
// tahsisKodu defaults to "12345" and is varied only by the escaping and control-character tests.
EgmGirdi girdi(const QList<QVariantMap> &kayitlar, const QString &tahsisKodu = u"12345"_s)
{
    return EgmGirdi{tahsisKodu, egmornek::olusturma(), kGonderim, kayitlar};
}

// The record is taken by value, so the caller's map is untouched, and insert overwrites an
// existing column. A null QVariant keeps the column present with a null value, which is a
// different case from removing it.
QVariantMap degistir(QVariantMap kayit, const QString &kolon, const QVariant &deger)
{
    kayit.insert(kolon, deger);
    return kayit;
}

// Hidden entries are listed too, so any temporary file left beside the result would appear and
// break a comparison with a single expected name.
QStringList klasordekiler(const QString &klasor)
{
    return QDir(klasor).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestEgmDosyasi : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void noGuests();
    void motherName_data();
    void motherName();
    void departure_data();
    void departure();
    void emptyDates_data();
    void emptyDates();
    void rearrangement_data();
    void rearrangement();
    void siraNoFollowsRowOrder();
    void reservedCharacters_data();
    void reservedCharacters();
    void foreignLetters_data();
    void foreignLetters();
    void controlCharacters_data();
    void controlCharacters();
    void rowsOneAtATime();
    void plantedLinkAndMode();
    void missingFolder();
    void emptyFolderRefused_data();
    void emptyFolderRefused();
    void invalidSendingDateRefused();
    void failedRenameKeepsEarlierFile();
    void failedWriteKeepsEarlierFile();
    void buildingTwiceReplaces();
    void clockOverload();
};

void TestEgmDosyasi::workedExample()
{
    QTemporaryDir klasor;
    QVERIFY(klasor.isValid());

    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    QVERIFY(sonuc.error.isEmpty());
    // The path is expected in native form, so on Windows it carries backslashes.
    QCOMPARE(sonuc.path, QDir::toNativeSeparators(klasor.filePath(u"2018-07-20.xml"_s)));
    // bodyLines() leaves out the two file lines ahead of the body, hence mid(2) on the sample.
    QCOMPARE(sonuc.bodyLines(), egmornek::satirlar().mid(2));
    QCOMPARE(ozetMetni(sonuc.bodyLines()).size(), 871);

    const QByteArray baytlar = oku(sonuc.path);
    // Of the 959 bytes, the 871 measured above are the body, leaving 88 for the two lines ahead of
    // it with their CRLFs.
    QCOMPARE(baytlar.size(), 959);
    QCOMPARE(baytlar, egmornek::dosyaBaytlari());
    // Only the final file remains, with no temporary copy beside it.
    QCOMPARE(klasordekiler(klasor.path()), QStringList{u"2018-07-20.xml"_s});
}

void TestEgmDosyasi::noGuests()
{
    QTemporaryDir klasor;
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({}), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));

    const QStringList beklenen = egmornek::satirlar().mid(2, 5) << u"       </Konaklama>"_s;
    QCOMPARE(sonuc.bodyLines(), beklenen);

    const QStringList satirlar = dosyaSatirlari(oku(sonuc.path));
    QCOMPARE(satirlar.size(), 8);
    QCOMPARE(satirlar.mid(2), beklenen);
    // Nothing beyond Latin-1 here, so the digest is the ordinary MD5 of the bytes.
    QCOMPARE(satirlar.at(1), u"<?hash %1?>"_s.arg(opensslMd5Upper(ozetMetni(beklenen).toLatin1())));
}

void TestEgmDosyasi::motherName_data()
{
    QTest::addColumn<QVariant>("deger");
    QTest::addColumn<QString>("satir");
    QTest::newRow("null") << QVariant() << u"       AnaAdi=\"yok\""_s;
    QTest::newRow("empty text") << QVariant(u""_s) << u"       AnaAdi=\"yok\""_s;
    // A single space counts as a given value. Only null, an empty string or a missing column give
    // "yok".
    QTest::newRow("blank is not trimmed") << QVariant(u" "_s) << u"       AnaAdi=\" \""_s;
    QTest::newRow("given") << QVariant(u"FATMA"_s) << u"       AnaAdi=\"FATMA\""_s;
}

void TestEgmDosyasi::motherName()
{
    QFETCH(QVariant, deger);
    QFETCH(QString, satir);
    const auto body = egmGovdeSatirlari(girdi({degistir(egmornek::aliKaya(), u"ANAADI"_s, deger)}));
    QCOMPARE(body.at(kAnaAdi), satir);

    // Removing the column altogether must behave like the null row.
    QVariantMap eksik = egmornek::aliKaya();
    eksik.remove(u"ANAADI"_s);
    QCOMPARE(egmGovdeSatirlari(girdi({eksik})).at(kAnaAdi), u"       AnaAdi=\"yok\""_s);
}

void TestEgmDosyasi::departure_data()
{
    QTest::addColumn<QVariant>("tarih");
    QTest::addColumn<QVariant>("saat");
    QTest::addColumn<QString>("satir");
    // The departure line is filled only from a valid date; a time without a date is ignored.
    QTest::newRow("staying") << QVariant() << QVariant() << u"       AyrilisTarihi=\"\""_s;
    QTest::newRow("staying, stray time")
        << QVariant() << QVariant(QTime(10, 5)) << u"       AyrilisTarihi=\"\""_s;
    QTest::newRow("departed") << QVariant(QDate(2018, 7, 21)) << QVariant(QTime(10, 5))
                              << u"       AyrilisTarihi=\"2018-07-21 10:05:00\""_s;
    // Date and time are joined with a space even when the time is missing, which leaves
    // "2018-07-21 " with a trailing blank.
    QTest::newRow("departed, no time")
        << QVariant(QDate(2018, 7, 21)) << QVariant() << u"       AyrilisTarihi=\"2018-07-21 \""_s;
}

void TestEgmDosyasi::departure()
{
    QFETCH(QVariant, tarih);
    QFETCH(QVariant, saat);
    QFETCH(QString, satir);
    QVariantMap kayit = egmornek::aliKaya();
    kayit[u"AYRILISTARIHI"_s] = tarih;
    kayit[u"AYRILISSAATI"_s] = saat;
    // DURUMU follows the date: "1" with a departure, "0" for a guest who is still staying.
    kayit[u"DURUMU"_s] = tarih.isValid() ? u"1"_s : u"0"_s;
    const QStringList body = egmGovdeSatirlari(girdi({kayit}));
    QCOMPARE(body.at(kAyrilisTarihi), satir);
    // The arrival line must not change, whatever the departure fields hold.
    QCOMPARE(body.at(kGelisTarihi), u"       GelisTarihi=\"2018-07-20 14:30:00\""_s);
}

void TestEgmDosyasi::emptyDates_data()
{
    QTest::addColumn<QString>("kolon");
    QTest::addColumn<QVariant>("deger");
    QTest::addColumn<qsizetype>("satirNo");
    QTest::addColumn<QString>("satir");
    // A missing or invalid date gives "--", the same result that egmYilAyGun gives for empty text
    // in rearrangement_data.
    QTest::newRow("no birth date")
        << u"DOGUMTARIHI"_s << QVariant() << kDogumTarihi << u"       DogumTarihi=\"--\""_s;
    QTest::newRow("invalid birth date")
        << u"DOGUMTARIHI"_s << QVariant(QDate()) << kDogumTarihi << u"       DogumTarihi=\"--\""_s;
    // A missing half of the arrival empties only its own part: "-- 14:30:00" without a date,
    // "2018-07-20 " without a time.
    QTest::newRow("no arrival date") << u"GELISTARIHI"_s << QVariant() << kGelisTarihi
                                     << u"       GelisTarihi=\"-- 14:30:00\""_s;
    QTest::newRow("no arrival time")
        << u"GELISSAATI"_s << QVariant() << kGelisTarihi << u"       GelisTarihi=\"2018-07-20 \""_s;
}

void TestEgmDosyasi::emptyDates()
{
    QFETCH(QString, kolon);
    QFETCH(QVariant, deger);
    QFETCH(qsizetype, satirNo);
    QFETCH(QString, satir);
    const auto body = egmGovdeSatirlari(girdi({degistir(egmornek::aliKaya(), kolon, deger)}));
    QCOMPARE(body.at(satirNo), satir);
}

// The expected values match fixed slices of day.month.year text: four characters of year from
// index 6, two of month from index 3 and two of day from index 0, joined with dashes.
void TestEgmDosyasi::rearrangement_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("date") << u"20.07.2018"_s << u"2018-07-20"_s;
    QTest::newRow("empty") << QString() << u"--"_s;
    // Traced through those slices, "1.2" has nothing at index 6 or 3, and its first two characters
    // are "1.", so the result is "" + "-" + "" + "-" + "1." = "--1.". In the next row, the time
    // after the year is never read.
    QTest::newRow("short") << u"1.2"_s << u"--1."_s;
    QTest::newRow("with time") << u"15.03.1980 00:00:00"_s << u"1980-03-15"_s;
}

void TestEgmDosyasi::rearrangement()
{
    QFETCH(QString, metin);
    QFETCH(QString, beklenen);
    QCOMPARE(egmYilAyGun(metin), beklenen);
}

// The IDs run 30, 10, 20, so any ordering by ID would move the names. SiraNo must count 1, 2, 3 in
// list order, and each name must sit in the block of its list position.
void TestEgmDosyasi::siraNoFollowsRowOrder()
{
    QList<QVariantMap> kayitlar;
    const QList<QPair<int, QString>> kisiler = {
        {30, u"ZEYNEP"_s}, {10, u"AHMET"_s}, {20, u"MEHMET"_s}};
    for (const auto &[id, ad] : kisiler) {
        QVariantMap kayit = egmornek::aliKaya();
        kayit[u"ID"_s] = id;
        kayit[u"ADI"_s] = ad;
        kayitlar << kayit;
    }

    QTemporaryDir klasor;
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi(kayitlar), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    const QStringList govde = sonuc.bodyLines();
    // Six body lines without guests plus 26 per guest gives 84 for three; the file has two more
    // lines ahead of the body.
    QCOMPARE(govde.size(), 6 + 26 * 3);
    QCOMPARE(dosyaSatirlari(oku(sonuc.path)).size(), 8 + 26 * 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(govde.at(5 + 26 * i), u"   <Kisi"_s);
        QCOMPARE(govde.at(6 + 26 * i), u"       SiraNo=\"%1\""_s.arg(i + 1));
        QCOMPARE(govde.at(8 + 26 * i), u"       Adi=\"%1\""_s.arg(kisiler.at(i).second));
    }
    QCOMPARE(govde.last(), u"       </Konaklama>"_s);
}

// &, <, > and " become entity references. An apostrophe stays as it is, since the attribute values
// are delimited by double quotes.
void TestEgmDosyasi::reservedCharacters_data()
{
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("tesisKodu");
    QTest::addColumn<QString>("adiSatiri");
    QTest::addColumn<QString>("tesisSatiri");
    QTest::newRow("ampersand") << u"A&B"_s << u"1&2"_s << u"       Adi=\"A&amp;B\""_s
                               << u"   TesisKodu=\"1&amp;2\""_s;
    QTest::newRow("angle brackets")
        << u"<x>"_s << u"<"_s << u"       Adi=\"&lt;x&gt;\""_s << u"   TesisKodu=\"&lt;\""_s;
    QTest::newRow("quotes") << u"\"Q\""_s << u"'"_s << u"       Adi=\"&quot;Q&quot;\""_s
                            << u"   TesisKodu=\"'\""_s;
    // Line breaks become numeric references, so CR and LF never split an attribute across body
    // lines, and the CRLF join in ozetMetni stays in step with the file's lines.
    QTest::newRow("line breaks") << u"A\r\nB\nC"_s << u"12345"_s
                                 << u"       Adi=\"A&#13;&#10;B&#10;C\""_s
                                 << u"   TesisKodu=\"12345\""_s;
    // Text that already looks like a reference is escaped again, so a reader gets "&amp;" back,
    // not "&".
    QTest::newRow("reference-like text")
        << u"&amp;"_s << u"12345"_s << u"       Adi=\"&amp;amp;\""_s << u"   TesisKodu=\"12345\""_s;
}

void TestEgmDosyasi::reservedCharacters()
{
    QFETCH(QString, adi);
    QFETCH(QString, tesisKodu);
    QFETCH(QString, adiSatiri);
    QFETCH(QString, tesisSatiri);

    // Setting these three fields to ASCII values is what makes the whole body Latin-1, which the
    // OpenSSL digest below relies on.
    QVariantMap kayit = egmornek::aliKaya();
    kayit[u"ADI"_s] = adi;
    kayit[u"ANAADI"_s] = u"AYSE"_s;
    kayit[u"NUFKAYILCE"_s] = u"CANKAYA"_s;
    kayit[u"MESLEGI"_s] = u"MUHENDIS"_s;

    QTemporaryDir klasor;
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({kayit}, tesisKodu), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    QCOMPARE(sonuc.bodyLines().at(8), adiSatiri);
    QCOMPARE(sonuc.bodyLines().at(1), tesisSatiri);

    // Every character lies in Latin-1 now, so the ordinary MD5 of the written body must match:
    // the digest covers the lines as written, references included.
    const QByteArray baytlar = oku(sonuc.path);
    const QStringList satirlar = dosyaSatirlari(baytlar);
    // The file's lines after the first two are exactly the returned body lines.
    QCOMPARE(satirlar.mid(2), sonuc.bodyLines());
    QCOMPARE(satirlar.at(1),
             u"<?hash %1?>"_s.arg(opensslMd5Upper(ozetMetni(sonuc.bodyLines()).toLatin1())));

    // An XML reader gets the original values back.
    QXmlStreamReader okuyucu(QString::fromLatin1(baytlar));
    QString okunanAdi;
    QString okunanTesis;
    while (!okuyucu.atEnd()) {
        if (okuyucu.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (okuyucu.name() == u"Konaklama"_s)
            okunanTesis = okuyucu.attributes().value(u"TesisKodu"_s).toString();
        else if (okuyucu.name() == u"Kisi"_s)
            okunanAdi = okuyucu.attributes().value(u"Adi"_s).toString();
    }
    QVERIFY2(!okuyucu.hasError(), qPrintable(okuyucu.errorString()));
    // The reader decodes the references. Numeric references to CR and LF survive XML
    // attribute-value normalization, which turns literal line breaks into spaces, so "A\r\nB\nC"
    // comes back unchanged.
    QCOMPARE(okunanAdi, adi);
    QCOMPARE(okunanTesis, tesisKodu);
}

void TestEgmDosyasi::foreignLetters_data()
{
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QByteArray>("baytlar");
    // The third column is the Adi value as encoded in the written file: letters the file can hold
    // are kept, and the others are given a plain Latin form.
    QTest::newRow("latin") << u"ŁUKASZ DVOŘÁK"_s << u"LUKASZ DVORÁK"_s
                           << QByteArray("LUKASZ DVOR\xc1K");
    QTest::newRow("cyrillic") << u"ИВАН ПЕТРОВ"_s << u"IVAN PETROV"_s << QByteArray("IVAN PETROV");
    // In the next row, € and the emoji are dropped with nothing put in their place. The spaces
    // around them remain, leaving three blanks in a row before ğ.
    QTest::newRow("han") << u"李"_s << u"li"_s << QByteArray("li");
    // Ð is Latin-1 but not Latin-5; Ø is both; € and the emoji have no Latin form; ğ is Latin-5.
    QTest::newRow("mixed") << u"Ð Ø € \U0001F600 ğ"_s << u"D Ø   ğ"_s
                           << QByteArray("D \xd8   \xf0");
}

void TestEgmDosyasi::foreignLetters()
{
    QFETCH(QString, adi);
    QFETCH(QString, yazilan);
    QFETCH(QByteArray, baytlar);
    QVariantMap kayit = egmornek::aliKaya();
    kayit[u"ADI"_s] = adi;

    QTemporaryDir klasor;
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({kayit}), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    // The returned body already holds the written forms, so it differs from the record wherever a
    // letter was replaced.
    QCOMPARE(sonuc.bodyLines().at(8), u"       Adi=\"%1\""_s.arg(yazilan));
    const QByteArray dosya = oku(sonuc.path);
    // The bytes are matched with the closing quote and CRLF, so the whole Adi line is checked, not
    // a fragment of it.
    QVERIFY(dosya.contains("       Adi=\"" + baytlar + "\"\r\n"));
    QCOMPARE(dosya.count('?'), 4); // the declaration's and the hash line's, no substitute

    // The digest covers the letters as written, so the file checks as the receiver checks it.
    const QString ozet = TurkceBuyukHarf(MD5Ozet(ozetMetni(sonuc.bodyLines())));
    // The project's MD5Ozet and TurkceBuyukHarf are used here instead of opensslMd5Upper, because
    // the written text may hold letters such as ğ that toLatin1() cannot carry.
    QVERIFY(dosya.contains((u"<?hash "_s + ozet + u"?>\r\n"_s).toLatin1()));
    // EgmDogrulayici::verify checks the raw bytes and must accept them.
    QVERIFY(EgmDogrulayici::verify(dosya).ok);
    // egmDegisenDegerler lists each changed field as "Adi: " plus its written form; the unchanged
    // sample yields an empty list.
    QCOMPARE(egmDegisenDegerler(kayit), QStringList{u"Adi: "_s + yazilan});
    QVERIFY(egmDegisenDegerler(egmornek::aliKaya()).isEmpty());
}

void TestEgmDosyasi::controlCharacters_data()
{
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("satir");
    QTest::addColumn<QString>("okunan");
    // The _s literal takes its length from the array, so the embedded NUL is part of a
    // three-character string rather than ending it.
    QTest::newRow("NUL") << u"A\u0000B"_s << u"AB"_s << u"AB"_s;
    QTest::newRow("C0") << u"A\u0001B\u001fC"_s << u"ABC"_s << u"ABC"_s;
    // Tab is the only control character kept: it is written as &#9; and read back as a tab.
    QTest::newRow("tab") << u"A\tB"_s << u"A&#9;B"_s << u"A\tB"_s;
    QTest::newRow("DEL and C1") << u"A\u007fB\u0085C\u009f"_s << u"ABC"_s << u"ABC"_s;
    // The non-characters U+FFFE and U+FFFF are dropped like the C0, DEL and C1 controls above.
    QTest::newRow("non-characters") << u"A\ufffeB\uffff"_s << u"AB"_s << u"AB"_s;
}

void TestEgmDosyasi::controlCharacters()
{
    QFETCH(QString, adi);
    QFETCH(QString, satir);
    QFETCH(QString, okunan);
    QVariantMap kayit = egmornek::aliKaya();
    kayit[u"ADI"_s] = adi;
    QTemporaryDir klasor;
    // The same text also serves as the facility code, so both the facility attribute and the guest
    // attribute go through the same filtering.
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({kayit}, adi), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    QCOMPARE(sonuc.bodyLines().at(8), u"       Adi=\"%1\""_s.arg(satir));
    QCOMPARE(sonuc.bodyLines().at(1), u"   TesisKodu=\"%1\""_s.arg(satir));

    // A strict reader takes the file as it is.
    const QByteArray dosya = oku(sonuc.path);
    // The bytes are decoded with iso88599Coz, the file's own code page. XML 1.0 forbids most
    // control characters even as references, so any left in the file would make the reader report
    // an error.
    QXmlStreamReader okuyucu(iso88599Coz(dosya));
    QString okunanAdi;
    while (!okuyucu.atEnd()) {
        if (okuyucu.readNext() == QXmlStreamReader::StartElement && okuyucu.name() == u"Kisi"_s)
            okunanAdi = okuyucu.attributes().value(u"Adi"_s).toString();
    }
    QVERIFY2(!okuyucu.hasError(), qPrintable(okuyucu.errorString()));
    QCOMPARE(okunanAdi, okunan);
    QVERIFY(EgmDogrulayici::verify(dosya).ok);
}

void TestEgmDosyasi::rowsOneAtATime()
{
    // Rows handed over one by one give the same file as a list; the body lines can be left out.
    QVariantMap ikinci = egmornek::aliKaya();
    // The second row holds Cyrillic letters, so letter replacement is exercised on the streamed
    // path as well.
    ikinci[u"ADI"_s] = u"ИВАН"_s;
    const QList<QVariantMap> kayitlar = {egmornek::aliKaya(), ikinci};
    QTemporaryDir liste;
    const EgmSonuc beklenen = EgmDosyasiOlustur(girdi(kayitlar), liste.path());
    QVERIFY2(beklenen.ok, qPrintable(beklenen.error));

    // girdi({}) leaves the record list empty, so every guest must come from kayitKaynagi.
    EgmGirdi g = girdi({});
    // The source hands each record to the callback in turn. It captures kayitlar by reference, so
    // the list must outlive every call of the source.
    g.kayitKaynagi = [&kayitlar](const std::function<void(const QVariantMap &)> &her) {
        for (const QVariantMap &k : kayitlar)
            her(k);
    };
    g.govdeSatirlariniVer = false;
    QTemporaryDir tek;
    const EgmSonuc sonuc = EgmDosyasiOlustur(g, tek.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    // With govdeSatirlariniVer false, the result carries no body lines, yet the file must be byte
    // for byte the one made from the list.
    QVERIFY(sonuc.bodyLines().isEmpty());
    QCOMPARE(oku(sonuc.path), oku(beklenen.path));
    QCOMPARE(klasordekiler(tek.path()), QStringList{u"2018-07-20.xml"_s});
}

// QFile::link plants a symbolic link at the file's name, pointing into another folder. The
// permission mask keeps the owner, user, group and other bits of QFile::Permissions; the expected
// set is read and write for the owner, read for the group, and nothing for others.
void TestEgmDosyasi::plantedLinkAndMode()
{
    // A link planted at the file's name must not carry the notification elsewhere.
    QTemporaryDir klasor;
    QTemporaryDir baska;
    const QString hedef = baska.filePath(u"baska.txt"_s);
    {
        QFile f(hedef);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dokunulmamali");
    }
    const QString yol = klasor.filePath(u"2018-07-20.xml"_s);
    QVERIFY(QFile::link(hedef, yol));

    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor.path());
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    // After the build the name holds a regular file, so the link was replaced rather than written
    // through.
    QVERIFY(!QFileInfo(yol).isSymLink());
    QCOMPARE(oku(yol), egmornek::dosyaBaytlari());
    // The link's target in the other folder keeps its text.
    QCOMPARE(oku(hedef), QByteArray("dokunulmamali"));
    // It holds identity numbers: owner and group only.
    QCOMPARE(QFileInfo(yol).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadUser | QFile::WriteUser |
                                                        QFile::ReadGroup);
}

// The parent "yok" does not exist. The build fails with an empty path, yet it still returns the
// body lines.
void TestEgmDosyasi::missingFolder()
{
    QTemporaryDir kok;
    const QString klasor = kok.filePath(u"yok/alt"_s);
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor);
    QVERIFY(!sonuc.ok);
    QVERIFY(sonuc.path.isEmpty());
    // The error message names the file that could not be written.
    QVERIFY(sonuc.error.contains(u"2018-07-20.xml"_s));
    QCOMPARE(sonuc.bodyLines(), egmornek::satirlar().mid(2));
    // Nothing is created under the root, not even the missing parent.
    QVERIFY(klasordekiler(kok.path()).isEmpty());
}

void TestEgmDosyasi::emptyFolderRefused_data()
{
    QTest::addColumn<QString>("klasor");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_s;
}

// The working folder is switched to an empty temporary one, so a file written relative to the
// current folder would show up. It is restored before any check, because a failing QVERIFY returns
// at once.
void TestEgmDosyasi::emptyFolderRefused()
{
    QFETCH(QString, klasor);
    QTemporaryDir calisma;
    const QString onceki = QDir::currentPath();
    QVERIFY(QDir::setCurrent(calisma.path()));
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor);
    QDir::setCurrent(onceki);

    QVERIFY(!sonuc.ok);
    QVERIFY(sonuc.path.isEmpty());
    QCOMPARE(sonuc.error, u"EGM dosyasının oluşturulacağı klasör belirtilmemiş."_s);
    // The 32 body lines are six plus 26 for the one guest, so the body is built even though
    // nothing is written.
    QCOMPARE(sonuc.bodyLines().size(), 32);
    QVERIFY(klasordekiler(calisma.path()).isEmpty());
}

void TestEgmDosyasi::invalidSendingDateRefused()
{
    QTemporaryDir klasor;
    EgmGirdi g = girdi({egmornek::aliKaya()});
    // An invalid QDate leaves no name for the file, so nothing may be written.
    g.gonderimTarihi = QDate();
    const EgmSonuc sonuc = EgmDosyasiOlustur(g, klasor.path());
    QVERIFY(!sonuc.ok);
    QCOMPARE(sonuc.error, u"Gönderim tarihi geçersiz."_s);
    QVERIFY(klasordekiler(klasor.path()).isEmpty());
}

void TestEgmDosyasi::failedRenameKeepsEarlierFile()
{
    // A folder standing where the file should go: the new file cannot take its place.
    QTemporaryDir klasor;
    QVERIFY(QDir(klasor.path()).mkdir(u"2018-07-20.xml"_s));
    const EgmSonuc sonuc = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor.path());
    QVERIFY(!sonuc.ok);
    QVERIFY(sonuc.path.isEmpty());
    QVERIFY(!sonuc.error.isEmpty());
    // Any temporary file left beside the directory would show up here, since hidden entries are
    // listed.
    QCOMPARE(klasordekiler(klasor.path()), QStringList{u"2018-07-20.xml"_s});
    QVERIFY(QFileInfo(klasor.filePath(u"2018-07-20.xml"_s)).isDir());
}

// On Linux, RLIMIT_FSIZE caps the size of any file the process writes.
void TestEgmDosyasi::failedWriteKeepsEarlierFile()
{
#ifdef Q_OS_LINUX
    QTemporaryDir klasor;
    const EgmSonuc ilk = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor.path());
    QVERIFY2(ilk.ok, qPrintable(ilk.error));

    // A file size limit makes the disk "full" half-way through the new, longer file.
    rlimit onceki{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &onceki), 0);
    // Past the limit the kernel sends SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write fail with an error instead.
    const auto oncekiSinyal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit sinir = onceki;
    // 600 bytes is below the 959 of a one-guest file, let alone three guests, so the new file
    // cannot be completed. Only the soft limit is lowered, so it can be raised back to its old
    // value.
    sinir.rlim_cur = 600;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &sinir), 0);
    const EgmSonuc ikinci = EgmDosyasiOlustur(
        girdi({egmornek::aliKaya(), egmornek::aliKaya(), egmornek::aliKaya()}), klasor.path());
    // The limit and the signal action are restored before any check, since a failing check returns
    // at once and would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &onceki);
    std::signal(SIGXFSZ, oncekiSinyal);

    QVERIFY(!ikinci.ok);
    QVERIFY(ikinci.path.isEmpty());
    QVERIFY(!ikinci.error.isEmpty());
    // The body lines are still returned: 6 + 26 * 3.
    QCOMPARE(ikinci.bodyLines().size(), 6 + 26 * 3);
    // The earlier one-guest file stays byte for byte as it was.
    QCOMPARE(oku(ilk.path), egmornek::dosyaBaytlari());
    QCOMPARE(klasordekiler(klasor.path()), QStringList{u"2018-07-20.xml"_s});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestEgmDosyasi::buildingTwiceReplaces()
{
    QTemporaryDir klasor;
    QVariantMap ikinciKisi = egmornek::aliKaya();
    ikinciKisi[u"ADI"_s] = u"VELİ"_s;
    const EgmSonuc ilk =
        EgmDosyasiOlustur(girdi({egmornek::aliKaya(), ikinciKisi}), klasor.path() + u'/');
    QVERIFY2(ilk.ok, qPrintable(ilk.error));
    QCOMPARE(dosyaSatirlari(oku(ilk.path)).size(), 8 + 26 * 2);

    const EgmSonuc ikinci = EgmDosyasiOlustur(girdi({egmornek::aliKaya()}), klasor.path());
    QVERIFY2(ikinci.ok, qPrintable(ikinci.error));
    QCOMPARE(ikinci.path, ilk.path);
    // The shorter second file fully replaces the longer first one, with nothing of the first
    // file's tail left behind.
    QCOMPARE(oku(ikinci.path), egmornek::dosyaBaytlari());
    QCOMPARE(klasordekiler(klasor.path()), QStringList{u"2018-07-20.xml"_s});
}

// This overload takes no creation moment, so the Tarih line must carry the current time, bracketed
// by clock readings taken one second before and after the call.
void TestEgmDosyasi::clockOverload()
{
    QTemporaryDir klasor;
    const QDateTime once = QDateTime::currentDateTime().addSecs(-1);
    // The sending date here is 21 July, so the file name follows the sending date, not the clock.
    const EgmSonuc sonuc =
        EgmDosyasiOlustur(u"12345"_s, klasor.path(), QDate(2018, 7, 21), {egmornek::aliKaya()});
    const QDateTime sonra = QDateTime::currentDateTime().addSecs(1);
    QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
    QCOMPARE(QFileInfo(sonuc.path).fileName(), u"2018-07-21.xml"_s);

    const QString tarihSatiri = sonuc.bodyLines().at(2);
    QVERIFY(tarihSatiri.startsWith(u"   Tarih=\""_s));
    // "   Tarih=\"" is 10 characters long and "yyyy-MM-dd HH:mm:ss" is 19, hence mid(10, 19).
    const QDateTime tarih =
        QDateTime::fromString(tarihSatiri.mid(10, 19), u"yyyy-MM-dd HH:mm:ss"_s);
    QVERIFY(tarih.isValid());
    // The written time has whole seconds, so the lower bound drops the milliseconds of the earlier
    // reading; otherwise a write in that same second could compare below it.
    QVERIFY(tarih >= once.addMSecs(-once.time().msec()) && tarih <= sonra);
}

QTEST_GUILESS_MAIN(TestEgmDosyasi)
#include "tst_egmdosyasi.moc"
