/*
 * Tests the zone parser and the OCR mending in Mrz through data-driven QTest slots: each *_data
 * slot fills named columns, and its slot fetches them or compares results to them with QTEST.
 * Zones come from three fixed specimens or from MrzOrnek::olustur, which builds lines from a
 * Belge. Every parse is given kBugun, so two-digit years resolve the same way on every run. The
 * helpers oku and birlestir turn text or lines into a Zone, and bozuk alters one digit. The
 * ocrDuzelt tests build a grid of per-cell offers over the TD3 specimen, then check the mended
 * lines and which cells come back doubtful.
 */
#include "mrz.h"
#include "mrzornek.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Mrz::Format;
using MrzOrnek::Belge;

namespace {

// The day the tests read zones on; centuries of two-digit years are decided from it.
const QDate kBugun(2024, 6, 15);

// Lines are 44 characters in TD3, 36 in TD2 and 30 in TD1; the refused rows' counts depend on
// these widths.
const QString kTd3 = QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                    "L898902C36UTO7408122F1204159ZE184226B<<<<<10");
const QString kTd2 = QStringLiteral("I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\n"
                                    "D231458907UTO7408122F1204159<<<<<<<6");
const QString kTd1 = QStringLiteral("I<UTOD231458907<<<<<<<<<<<<<<<\n"
                                    "7408122F1204159UTO<<<<<<<<<<<6\n"
                                    "ERIKSSON<<ANNA<MARIA<<<<<<<<<<");

// On a refused zone it logs the reason and returns an empty Zone, so the caller's comparisons fail
// one by one instead of the test dereferencing an empty optional.
Mrz::Zone oku(const QString &text)
{
    QString error;
    const auto z = Mrz::parse(text, kBugun, &error);
    if (!z)
        qWarning() << "no zone:" << error;
    return z.value_or(Mrz::Zone());
}

// Joins with a bare newline, the same separator the specimen strings use.
QString birlestir(const QStringList &lines)
{
    return lines.join(u'\n');
}

// A check digit made wrong: the next digit.
QString bozuk(QString line, int at)
{
    // For example '3' becomes '4' and '9' wraps to '0'. The character at at is expected to be a
    // digit.
    line[at] = QChar(u'0' + (line[at].digitValue() + 1) % 10);
    return line;
}

using Yer = std::pair<int, int>;

// What the recogniser offered for one cell, in place of the zone's own symbol.
struct Teklif
{
    // Row and column of the cell in the grid; ocrDuzelt uses them as hucreler[satir][sutun].
    int satir, sutun;
    // Replaces the cell's whole offer. It is written as pairs of a symbol and a number, and an
    // empty list stands for a cell where nothing was seen.
    Mrz::Hucre adaylar;
};

} // namespace

// Needed so QList<Teklif> can be used as a QTest column type.
Q_DECLARE_METATYPE(Teklif)

class TestMrz : public QObject
{
    Q_OBJECT

private slots:
    // Every row is expected to parse with all checks passing. Its columns are the fields read back
    // from the Zone.
    void specimens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");

        // Shared by the three UTO specimens. 74 resolves to 1974 because 2074 lies after kBugun.
        // 12 resolves to 2012 because that falls within the 50 years before kBugun.
        const QDate b(1974, 8, 12), e(2012, 4, 15);
        QTest::newRow("passport TD3") << kTd3 << "TD3"
                                      << "P"
                                      << "L898902C3"
                                      << "ZE184226B"
                                      << "F" << b << e << "ERIKSSON"
                                      << "ANNA MARIA";
        // The TD2 specimen's line has only fillers where optional data would go, so the expected
        // personal number is empty.
        QTest::newRow("TD2") << kTd2 << "TD2"
                             << "I"
                             << "D23145890"
                             << ""
                             << "F" << b << e << "ERIKSSON"
                             << "ANNA MARIA";
        QTest::newRow("identity card TD1") << kTd1 << "TD1"
                                           << "I"
                                           << "D23145890"
                                           << ""
                                           << "F" << b << e << "ERIKSSON"
                                           << "ANNA MARIA";
        // A document number of twelve characters goes on in the optional data.
        QTest::newRow("TD1 long document number")
            << QStringLiteral("I<UTOD23145890<7349<<<<<<<<<<<\n"
                              "3407127M9507122UTO<<<<<<<<<<<2\n"
                              "STEVENSON<<PETER<JOHN<<<<<<<<<")
            << "TD1"
            << "I"
            << "D23145890734"
            << ""
            << "M" << QDate(1934, 7, 12) << QDate(1995, 7, 12) << "STEVENSON"
            << "PETER JOHN";
    }

    // Issuing state and nationality are the same for every row, so they are compared directly
    // instead of through a column.
    void specimens()
    {
        QFETCH(QString, text);
        const Mrz::Zone z = oku(text);
        QTEST(z.formatName(), "format");
        QTEST(z.documentCode, "code");
        QCOMPARE(z.issuingState, u"UTO"_s);
        QCOMPARE(z.nationality, u"UTO"_s);
        QTEST(z.documentNumber, "number");
        QTEST(z.personalNumber, "personal");
        QTEST(z.sex, "sex");
        QTEST(z.birthDate, "birth");
        QTEST(z.expiryDate, "expiry");
        QTEST(z.surname, "surname");
        QTEST(z.givenNames, "given");
        // On failure the message names the checks that failed.
        QVERIFY2(z.valid(), qPrintable(z.failedChecks.join(u',')));
    }

    // Every format, each check digit right and then made wrong on its own: exactly that
    // check fails (the composite is recomputed over the wrong digit, so it stays right).
    void generated_data()
    {
        // number and personal are what parse should extract. failed lists the check names in the
        // order the parser reports them.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("personal");

        // A row label and the document to build lines from.
        struct Tur
        {
            const char *ad;
            Belge b;
        };
        // Belge fields not set here keep Belge's defaults. The other documents are copies of this
        // one with a few fields changed.
        Belge td1;
        td1.format = Format::TD1;
        td1.code = u"ID"_s;
        td1.state = u"D"_s;
        td1.nationality = u"D"_s;
        td1.number = u"T22000129"_s;
        td1.surname = u"MUSTERMANN"_s;
        td1.given = u"ERIKA"_s;
        td1.birth = u"640812"_s;
        td1.expiry = u"310731"_s;
        // An eleven-digit optional field and a given name holding a filler between its two parts.
        Belge tr = td1;
        tr.code = u"I"_s;
        tr.state = tr.nationality = u"TUR"_s;
        tr.number = u"A01B23456"_s;
        tr.optional = u"10000000146"_s;
        tr.surname = u"YILMAZ"_s;
        tr.given = u"AYSE<NUR"_s;
        // A twelve-character number, so three characters and the number's check digit spill into
        // the optional data.
        Belge uzun = td1;
        uzun.number = u"AB1234567890"_s;
        uzun.optional = u"X7"_s;
        // The sex is a filler, so the parser must accept an unknown sex.
        Belge td2;
        td2.format = Format::TD2;
        td2.code = u"I"_s;
        td2.number = u"D23145890"_s;
        td2.optional = u"A1B2"_s;
        td2.sex = u'<';
        // An eleven-character number in TD2 spills into the optional area, which is otherwise left
        // empty.
        Belge td2uzun = td2;
        td2uzun.number = u"D2314589012"_s;
        td2uzun.optional = QString();
        // Everything except the optional data comes from Belge's defaults.
        Belge td3;
        td3.optional = u"ZE184226B"_s;
        Belge td3bos = td3;
        td3bos.optional = QString();
        td3bos.sex = u'M';
        const QList<Tur> turler = {{"TD1 ID D", td1},
                                   {"TD1 TUR", tr},
                                   {"TD1 long number", uzun},
                                   {"TD2", td2},
                                   {"TD2 long number", td2uzun},
                                   {"TD3", td3},
                                   {"TD3 no personal number", td3bos}};
        for (const Tur &t : turler) {
            const Belge &b = t.b;
            const QStringList lines = MrzOrnek::olustur(b);
            // The parser is expected to report fillers inside the personal number as blanks; for
            // example, an empty optional field gives "".
            QString personal = b.optional;
            personal.replace(u'<', u' ');
            // Unaltered lines: no check may fail.
            QTest::addRow("%s right", t.ad) << lines << QStringList() << b.number << personal;

            // Where each check digit stands, and the composite's.
            QList<std::pair<QString, std::pair<int, int>>> yerler;
            const bool td1f = b.format == Format::TD1;
            const int len = lines[1].size();
            const int numLine = td1f ? 0 : 1;
            int numCheck = td1f ? 14 : 9;
            if (b.number.size() > 9) // after the rest of the number in the optional data
                numCheck = (td1f ? 15 : 28) + int(b.number.size()) - 9;
            yerler.append({Mrz::kDocumentNumber, {numLine, numCheck}});
            // Birth and expiry check digits sit at columns 6 and 14 in TD1, and at 19 and 27 in
            // TD2 and TD3. Only TD3 has a personal-number check, at column 42.
            yerler.append({Mrz::kBirthDate, {1, td1f ? 6 : 19}});
            yerler.append({Mrz::kExpiryDate, {1, td1f ? 14 : 27}});
            if (b.format == Format::TD3)
                yerler.append({Mrz::kPersonalNumber, {1, 42}});
            for (const auto &[check, at] : yerler) {
                // Each row starts from a fresh copy, so only one check digit is altered per row.
                QStringList l = lines;
                l[at.first] = bozuk(l[at.first], at.second);
                // The composite, recomputed over the wrong digit.
                const QString &a = l[0], &c = l[1];
                const QString over = td1f ? a.mid(5) + c.left(7) + c.mid(8, 7) + c.mid(18, 11)
                                          : c.left(10) + c.mid(13, 7) + c.mid(21, len - 22);
                l[1][len - 1] = MrzOrnek::haneC(over);
                QTest::addRow("%s wrong %s", t.ad, qPrintable(check))
                    << l << QStringList{check} << b.number << personal;
            }
            QStringList l = lines;
            // Only the final composite digit changes, so it alone fails.
            l[1] = bozuk(l[1], len - 1);
            QTest::addRow("%s wrong composite", t.ad)
                << l << QStringList{Mrz::kComposite} << b.number << personal;
            // A wrong character in the birth date: its own check and the composite fail.
            l = lines;
            // Changes the second year digit of the birth date to 9, or to 8 if it already was 9.
            // For example, TD1 "640812" becomes "690812", which is still a real date. The
            // composite is not rewritten, so both checks fail, in that order.
            l[1][td1f ? 1 : 14] = l[1][td1f ? 1 : 14] == u'9' ? u'8' : u'9';
            QTest::addRow("%s misread birth date", t.ad)
                << l << QStringList{Mrz::kBirthDate, Mrz::kComposite} << b.number << personal;
        }
    }

    // Besides the extracted values, the parsed lines must equal the input lines exactly. The
    // failed check list is compared in order.
    void generated()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, failed);
        const Mrz::Zone z = oku(birlestir(lines));
        QCOMPARE(z.lines, lines);
        QCOMPARE(z.failedChecks, failed);
        QCOMPARE(z.valid(), failed.isEmpty());
        QTEST(z.documentNumber, "number");
        QTEST(z.personalNumber, "personal");
    }

    // What keyboards, document readers and pasting do to a zone.
    void quirks_data()
    {
        // text is the raw input, and expected is the line form parse must normalise it to.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QString td3lower = kTd3.toLower();
        QTest::newRow("lower case") << td3lower << kTd3;
        // Leading blanks, blanks before every CR LF, and a trailing blank and CR LF.
        QTest::newRow("CR LF and blanks at line ends")
            << QStringLiteral("  ") + QString(kTd3).replace(u'\n', u"   \r\n"_s) + u" \r\n"_s
            << kTd3;
        QTest::newRow("CR only") << QString(kTd1).replace(u'\n', u'\r') << kTd1;
        QTest::newRow("empty lines between") << QString(kTd2).replace(u"\n"_s, u"\n\n\n"_s) << kTd2;
        // The first line ends right after the name; parse is expected to pad it back to full width
        // with fillers.
        QTest::newRow("missing trailing filler, TD3")
            << QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA\n"
                              "L898902C36UTO7408122F1204159ZE184226B<<<<<10")
            << kTd3;
        QTest::newRow("missing trailing filler, TD1 first and third line")
            << QStringLiteral("I<UTOD231458907\n"
                              "7408122F1204159UTO<<<<<<<<<<<6\n"
                              "ERIKSSON<<ANNA<MARIA")
            << kTd1;
        // 88 characters with no break must be split back into two 44-character lines; the TD1 row
        // needs 90 split into three lines of 30.
        QTest::newRow("one unbroken line") << QString(kTd3).remove(u'\n') << kTd3;
        QTest::newRow("one unbroken line TD1") << QString(kTd1).remove(u'\n') << kTd1;
        // Control characters around the zone must be dropped.
        QTest::newRow("STX ETX around the zone") << u"\x02"_s + kTd2 + u"\x03\r\n"_s << kTd2;
        // A reader typing on a Turkish Q layout: its shifted comma arrives as Ö; Caps Lock
        // turns its capitals to lower case, and i to the dotless ı.
        QTest::newRow("Turkish Q layout")
            << QString(kTd3).replace(u'<', u'Ö').replace(u'I', u'ı') << kTd3;
        QTest::newRow("Turkish Q layout, Caps Lock")
            << QString(kTd3).toLower().replace(u'<', u'ö').replace(u'i', u'ı') << kTd3;
        QTest::newRow("dotted capital I") << QString(kTd3).replace(u'I', u'İ') << kTd3;
    }

    // Unlike oku, this stops at once when parse refuses the text, and it compares the normalised
    // lines rather than fields.
    void quirks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString error;
        const auto z = Mrz::parse(text, kBugun, &error);
        QVERIFY2(z, qPrintable(error));
        QCOMPARE(z->lines.join(u'\n'), expected);
        QVERIFY2(z->valid(), qPrintable(z->failedChecks.join(u',')));
    }

    // Not a zone: refused with a sentence saying why.
    void refused_data()
    {
        // words only has to appear somewhere in the error text, so the rows pin down the count or
        // character the message quotes, not the whole sentence.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");

        QTest::newRow("empty") << QString() << "satır yok";
        QTest::newRow("blanks") << u"  \r\n \n"_s << "satır yok";
        // The first 44 characters are exactly the first line, so only one line is left.
        QTest::newRow("one line") << kTd3.left(44) << "1 satır";
        QTest::newRow("four lines") << kTd1 + u"\nXYZ"_s << "4 satır";
        // Puts a '-' among the first line's fillers; the error must quote the character.
        QTest::newRow("a foreign character") << QString(kTd3).replace(38, 1, u"-"_s) << "\"-\"";
        QTest::newRow("a blank inside") << QString(kTd2).replace(u"ANNA<"_s, u"ANNA "_s) << "\" \"";
        // Dropping the last character leaves the second line at 43.
        QTest::newRow("second line cut short") << kTd3.left(kTd3.size() - 1) << "43 karakter";
        QTest::newRow("a line too long")
            << QString(kTd2).replace(u"\n"_s, u"<<\n"_s) << "38 karakter";
        // Removing "<6" leaves the second TD1 line at 28 characters.
        QTest::newRow("TD1 second line cut")
            << QString(kTd1).replace(u"<6\n"_s, u"\n"_s) << "28 karakter";
        QTest::newRow("starts with a digit") << u"1"_s + kTd3.mid(1) << "harfle";
        QTest::newRow("prose") << u"Sayın misafirimiz,\nhoş geldiniz."_s << "karakter";
    }

    // The refusal must come with an error that contains the row's words.
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QString error;
        QVERIFY(!Mrz::parse(text, kBugun, &error));
        QVERIFY2(error.contains(words), qPrintable(error));
    }

    // Two-digit years: a birth date is the latest one not after today, an expiry date lies
    // from 50 years before today to 49 after.
    void dates_data()
    {
        // With kBugun at 2024-06-15: "tomorrow" puts the birth in 1924 but the expiry in 2024.
        // Year 73 is 2049+24, so 2073, and 74 goes back to 1974. "000229" is valid because 2000 is
        // a leap year. 2023-02-29 and month 13 give null dates, and so do fillers.
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QDate>("birthDate");
        QTest::addColumn<QDate>("expiryDate");

        QTest::newRow("today") << "240615"
                               << "240615" << QDate(2024, 6, 15) << QDate(2024, 6, 15);
        QTest::newRow("tomorrow") << "240616"
                                  << "240616" << QDate(1924, 6, 16) << QDate(2024, 6, 16);
        QTest::newRow("later this century") << "250101"
                                            << "730101" << QDate(1925, 1, 1) << QDate(2073, 1, 1);
        QTest::newRow("expiry 49 years on")
            << "000229"
            << "731231" << QDate(2000, 2, 29) << QDate(2073, 12, 31);
        QTest::newRow("expiry 50 years back")
            << "991231"
            << "740101" << QDate(1999, 12, 31) << QDate(1974, 1, 1);
        QTest::newRow("no such day") << "230229"
                                     << "251332" << QDate() << QDate();
        QTest::newRow("unknown day and month") << "74<<<<"
                                               << "<<<<<<" << QDate() << QDate();
    }

    void dates()
    {
        QFETCH(QString, birth);
        QFETCH(QString, expiry);
        // Only the dates are set; everything else comes from Belge's defaults.
        Belge b;
        b.birth = birth;
        b.expiry = expiry;
        const Mrz::Zone z = oku(birlestir(MrzOrnek::olustur(b)));
        QTEST(z.birthDate, "birthDate");
        QTEST(z.expiryDate, "expiryDate");
        // The rows expect null dates for impossible or unknown days, yet no failed check: the
        // check digits are still computed over the characters as they stand.
        QVERIFY(z.valid());
    }

    void checkDigit_data()
    {
        // The expected digits follow the 7-3-1 weighting with letters from A=10. For example,
        // 520727 gives 35+6+0+49+6+7 = 103, so 3. "AB2134<<<" gives 70+33+2+7+9+4 = 125, so 5.
        // Fillers count as 0. A character outside the alphabet gives −1.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digit");
        QTest::newRow("fillers") << "<<<<<<<<<" << 0;
        QTest::newRow("digits") << "520727" << 3;
        QTest::newRow("letters") << "AB2134<<<" << 5;
        QTest::newRow("a foreign character") << "AB-1" << -1;
    }

    void checkDigit()
    {
        QFETCH(QString, text);
        QTEST(Mrz::checkDigit(text), "digit");
    }

    // The check-in form's values for a zone.
    void formValues_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QChar>("sex");
        QTest::addColumn<QString>("belgeTuru");
        QTest::addColumn<QString>("uyruk");
        QTest::addColumn<QString>("cinsiyet");

        QTest::newRow("passport") << "P"
                                  << "GBR"
                                  << "GBR" << QChar(u'M') << "P"
                                  << "GBR"
                                  << "E";
        QTest::newRow("Turkish passport") << "P"
                                          << "TUR"
                                          << "TUR" << QChar(u'F') << "P"
                                          << "TC"
                                          << "K";
        QTest::newRow("Turkish identity card") << "I"
                                               << "TUR"
                                               << "TUR" << QChar(u'F') << "N"
                                               << "TC"
                                               << "K";
        QTest::newRow("German identity card") << "ID"
                                              << "D"
                                              << "D" << QChar(u'M') << "A"
                                              << "DEU"
                                              << "E";
        QTest::newRow("French identity card") << "ID"
                                              << "FRA"
                                              << "FRA" << QChar(u'<') << "A"
                                              << "FRA"
                                              << "";
        QTest::newRow("other identity card") << "I"
                                             << "GEO"
                                             << "GEO" << QChar(u'M') << "D"
                                             << "GEO"
                                             << "E";
    }

    // Each zone is built as TD1 whatever the code, so only the fields under test change between
    // rows.
    void formValues()
    {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(QString, nationality);
        QFETCH(QChar, sex);
        Belge b;
        b.format = Format::TD1;
        b.code = code;
        b.state = state;
        b.nationality = nationality;
        b.sex = sex;
        const Mrz::Zone z = oku(birlestir(MrzOrnek::olustur(b)));
        QTEST(Mrz::belgeTuru(z), "belgeTuru");
        QTEST(Mrz::uyrukKodu(z.nationality), "uyruk");
        QTEST(Mrz::cinsiyet(z.sex), "cinsiyet");
    }

    // The zone mended by what the recogniser offered for each cell, never by a look-alike
    // table that swaps until a check digit passes; whatever nothing vouches for is doubtful.
    void ocrDuzelt_data()
    {
        // doubtful lists (line, column) cells sorted ascending, to match the sort in ocrDuzelt.
        QTest::addColumn<QList<Teklif>>("teklifler");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<Yer>>("doubtful");

        const QStringList td3 = kTd3.split(u'\n');
        QTest::newRow("sure read") << QList<Teklif>() << td3 << QList<Yer>();
        QTest::newRow("look-alikes in dates, vouched for by their check digits")
            << QList<Teklif>{{1, 15, {{u'O', 90}, {u'0', 5}}}, {1, 21, {{u'I', 90}, {u'1', 5}}}}
            << td3 << QList<Yer>();
        QTest::newRow("digits in the name: no check digit vouches for them")
            << QList<Teklif>{{0, 7, {{u'1', 90}, {u'I', 10}}}, {0, 10, {{u'5', 90}}}} << td3
            << QList<Yer>{{0, 7}, {0, 10}};
        // Column 5 lies in the document number. The expected output has the digit 0 whether it was
        // offered second or third, and the cell stays doubtful.
        QTest::newRow("document number: the likeliest alternative put in, doubtful")
            << QList<Teklif>{{1, 5, {{u'O', 80}, {u'0', 60}, {u'D', 10}}}} << td3
            << QList<Yer>{{1, 5}};
        QTest::newRow("document number: a further alternative put in, doubtful")
            << QList<Teklif>{{1, 5, {{u'O', 80}, {u'D', 60}, {u'0', 30}}}} << td3
            << QList<Yer>{{1, 5}};
        // Column 3 becomes 'B' with no alternative offered. The B stays, and all ten cells of the
        // number and its check digit are marked doubtful.
        QStringList b8 = td3;
        b8[1][3] = u'B';
        QList<Yer> alan;
        for (int c = 0; c < 10; ++c)
            alan.append({1, c});
        QTest::newRow("document number: no alternative, no look-alike swapping")
            << QList<Teklif>{{1, 3, {{u'B', 90}}}} << b8 << alan;
        // Column 38 lies among the fillers after the personal number. The K is kept and the cell
        // marked doubtful, although a filler was offered with a small number.
        QStringList k = td3;
        k[1][38] = u'K';
        QTest::newRow("filler read as K")
            << QList<Teklif>{{1, 38, {{u'K', 85}, {u'<', 2}}}} << k << QList<Yer>{{1, 38}};
        // Columns 36 and 35 are the personal number's last two characters. The rows expect the
        // specimen back, with only column 35 doubtful.
        QTest::newRow("G or 6: the check digits cannot tell")
            << QList<Teklif>{{1, 36, {{u'B', 90}, {u'8', 3}}}, {1, 35, {{u'6', 90}, {u'G', 12}}}}
            << td3 << QList<Yer>{{1, 35}};
        k = td3;
        k[1][40] = u'K';
        QTest::newRow("lone K among fillers, no filler offered")
            << QList<Teklif>{{1, 40, {{u'K', 90}}}} << k << QList<Yer>{{1, 40}};
        QTest::newRow("unclear name letter")
            << QList<Teklif>{{0, 20, {{u'M', 60}, {u'N', 45}}}} << td3 << QList<Yer>{{0, 20}};
        // Column 9 is set to 'T', and T is offered just above S. The T is put in and marked
        // doubtful.
        QStringList t = td3;
        t[0][9] = u'T';
        QTest::newRow("two symbols in the name's cell")
            << QList<Teklif>{{0, 9, {{u'T', 88}, {u'S', 87}}}} << t << QList<Yer>{{0, 9}};
        // Column 16 is a birth date digit. Between 8 and 3, the output keeps 8 and no cell is
        // doubtful.
        QTest::newRow("unclear digit, vouched for by its check digits")
            << QList<Teklif>{{1, 16, {{u'8', 60}, {u'3', 50}}}} << td3 << QList<Yer>();
        // An empty offer inside the name is expected to become a filler and to be doubtful.
        QTest::newRow("nothing seen inside the name")
            << QList<Teklif>{{0, 8, {}}}
            << QStringList{td3[0].left(8) + u'<' + td3[0].mid(9), td3[1]} << QList<Yer>{{0, 8}};
        // Fillers with low numbers and no real alternative are not doubtful.
        QTest::newRow("faint fillers, nothing else offered")
            << QList<Teklif>{{1, 39, {{u'<', 30}}}, {1, 40, {{u'<', 20}, {u'C', 5}}}} << td3
            << QList<Yer>();
        QTest::newRow("faint name letter")
            << QList<Teklif>{{0, 7, {{u'I', 30}}}} << td3 << QList<Yer>{{0, 7}};
        // Empty cells among the fillers after the name are restored without doubt.
        QTest::newRow("nothing seen past the name")
            << QList<Teklif>{{0, 40, {}}, {0, 43, {}}} << td3 << QList<Yer>();
    }

    // Builds the TD3 specimen as a grid in which every cell offers only its own symbol with 95.
    // The row's offers then replace single cells before mending.
    void ocrDuzelt()
    {
        QFETCH(QList<Teklif>, teklifler);
        QFETCH(QStringList, expected);
        QFETCH(QList<Yer>, doubtful);
        // Each cell its own symbol alone and sure, but where the row says otherwise.
        QList<QList<Mrz::Hucre>> hucreler;
        for (const QString &l : kTd3.split(u'\n')) {
            QList<Mrz::Hucre> satir;
            for (QChar c : l)
                satir.append({{c, 95}});
            hucreler.append(satir);
        }
        for (const Teklif &t : teklifler)
            hucreler[t.satir][t.sutun] = t.adaylar;
        const Mrz::Duzeltme d = Mrz::ocrDuzelt(hucreler, Format::TD3, kBugun);
        QCOMPARE(d.lines, expected);
        QList<Yer> supheli = d.supheli;
        // The order of supheli is not under test, so it is sorted before comparing.
        std::sort(supheli.begin(), supheli.end());
        QCOMPARE(supheli, doubtful);
    }

    // Plain lines: each character sure as it stands, fillers lost at a line's end restored.
    void ocrDuzeltText_data()
    {
        // Lines are passed as text, not as cells. doubtful is only a count of cells.
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("doubtful");

        const QStringList td3 = kTd3.split(u'\n');
        QStringList l = td3;
        // Drops the first line's last ten fillers; they must come back with no doubt.
        l[0].chop(10);
        QTest::newRow("fillers OCR dropped") << l << td3 << 0;
        Belge b;
        // A number mixing letters and digits. Its check digit, at column 9, is then altered. The
        // lines are expected back unchanged, with the ten cells of the number and its check digit
        // doubtful.
        b.number = u"ACH4K7XW3"_s;
        l = MrzOrnek::olustur(b);
        l[1] = bozuk(l[1], 9);
        QTest::newRow("document number left doubtful") << l << l << 10;
        l = td3;
        // The birth date "740812" is read with a letter O at column 15; the expected output
        // restores the digit without doubt.
        l[1].replace(13, 6, u"74O812"_s);
        QTest::newRow("a letter in the birth date") << l << td3 << 0;
        l[1].replace(13, 6, u"74O8I2"_s);
        QTest::newRow("two letters in the birth date: each may hide the other") << l << td3 << 2;
    }

    void ocrDuzeltText()
    {
        QFETCH(QStringList, read);
        QFETCH(QStringList, expected);
        const Mrz::Duzeltme d = Mrz::ocrDuzelt(read, Format::TD3, kBugun);
        QCOMPARE(d.lines, expected);
        QTEST(int(d.supheli.size()), "doubtful");
    }
};

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(TestMrz)
#include "tst_mrz.moc"
