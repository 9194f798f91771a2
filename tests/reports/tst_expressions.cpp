/*
 * Tests the report expression language from parsing to printed text. Each case parses a string
 * with ExpressionParser, evaluates it with an ExpressionEvaluator bound to a
 * ReportExpressionContext over the sources built in init, and renders the result with
 * DisplayFormatter. Each test slot reads one row at a time from its matching _data slot. Memo
 * expansion, display formats and band aggregates get their own contexts and inputs. Arithmetic is
 * checked both for its printed fallback value and for the warning it leaves on the context.
 */
#include "DisplayFormatter.h"
#include "ExpressionEvaluator.h"
#include "ExpressionParser.h"
#include "MemoTextExpander.h"
#include "MemoryDataSource.h"
#include "ReportDataSources.h"
#include "ReportExpressionContext.h"
#include "ReportObject.h"

#include <QtTest>

class TestExpressions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void evaluatesToText_data();
    void evaluatesToText();
    void arithmeticNeverTraps_data();
    void arithmeticNeverTraps();
    void malformedExpressionsRejected_data();
    void malformedExpressionsRejected();
    void memoTextExpanded_data();
    void memoTextExpanded();
    void displayFormats_data();
    void displayFormats();
    void aggregatesOverRange_data();
    void aggregatesOverRange();

private:
    // Registry of data sets looked up by alias in field references. It is rebuilt before every
    // test function.
    ReportDataSources m_sources;
    // Kept beside the registry so contexts can point their row and aggregate ranges straight at
    // the guest set.
    std::shared_ptr<MemoryDataSource> m_guests;
};

// QtTest calls init before every test function, so every data row starts from fresh sources. The
// third guest's fee is null; the aggregate rows rely on that.
void TestExpressions::init()
{
    // Empties the registry so each test sees only the two sets added below.
    m_sources.clear();
    m_guests = std::make_shared<MemoryDataSource>(
        "Fr_Rapor", QStringList{"ADI", "SOYADI", "ODA NO", "UCRET", "GELISTARIHI", "UYRUK"});
    // Row 0 is the row evaluatesToText reads. Its Turkish letters test non-ASCII field values.
    m_guests->addRow({QString::fromUtf8("Şükrü"), QString::fromUtf8("Çelik"), "101", 100.5,
                      QDate(2024, 5, 1), "TC"});
    m_guests->addRow({"Hans", QString::fromUtf8("Müller"), "102", 200, QDate(2024, 5, 3), "DE"});
    // A null fee, so aggregates must skip it: SUM gives 100.5 + 200 = 300.5 and COUNT of values
    // gives 2.
    m_guests->addRow(
        {"Ilgaz", QString::fromUtf8("İnce"), "103", QVariant(), QDate(2024, 5, 2), "TC"});
    m_sources.add(m_guests);
    auto firma =
        std::make_shared<MemoryDataSource>("Fr_Firma", QStringList{"UNVANI", "TAHSISKODU"});
    firma->addRow({"Birinci Otel", "111"});
    firma->addRow({QString::fromUtf8("Çamlıca Otel"), "3406012"});
    // Moves the company set to its second row. The "facility current row" case expects "Çamlıca
    // Otel" even though the context only sets a row for the guests.
    firma->setCurrentRow(1);
    m_sources.add(firma);
}

// Rows cover reference syntaxes, case-insensitive aliases and fields, and unknown names printing
// empty text. They also cover system values taken from the context, operator precedence, Turkish
// case mapping and built-in functions.
void TestExpressions::evaluatesToText_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field") << "Fr_Rapor.\"ADI\"" << QString::fromUtf8("Şükrü");
    QTest::newRow("field in angle brackets")
        << "<Fr_Rapor.\"SOYADI\">" << QString::fromUtf8("Çelik");
    QTest::newRow("field name with a blank") << "<Fr_Rapor.\"ODA NO\">"
                                             << "101";
    QTest::newRow("alias and field in other case")
        << "fr_rapor.\"adi\"" << QString::fromUtf8("Şükrü");
    QTest::newRow("unquoted field") << "Fr_Rapor.UYRUK"
                                    << "TC";
    QTest::newRow("facility current row")
        << "<Fr_Firma.\"UNVANI\">" << QString::fromUtf8("Çamlıca Otel");
    QTest::newRow("unknown field is empty") << "<Fr_Rapor.\"YOK\">"
                                            << "";
    QTest::newRow("unknown data set is empty") << "<Fr_Yok.\"ADI\">"
                                               << "";
    QTest::newRow("page in upper case") << "PAGE#"
                                        << "3";
    QTest::newRow("page in angle brackets") << "<Page#>"
                                            << "3";
    QTest::newRow("total pages") << "TotalPages#"
                                 << "7";
    QTest::newRow("line") << "Line#"
                          << "2";
    // The context clock is 2024-05-10 09:15:30, and default text prints dates as dd.mm.yyyy.
    QTest::newRow("date") << "Date"
                          << "10.05.2024";
    QTest::newRow("time") << "Time"
                          << "09:15:30";
    QTest::newRow("precedence") << "1 + 2 * 3"
                                << "7";
    QTest::newRow("parentheses") << "(1 + 2) * 3"
                                 << "9";
    QTest::newRow("division") << "7 / 2"
                              << "3.5";
    // 7 div 2 is 3, times 10 is 30, and 7 mod 2 adds 1, giving 31.
    QTest::newRow("div and mod") << "(7 div 2) * 10 + 7 mod 2"
                                 << "31";
    // Division by zero yields a value whose default text is empty, not a parse or evaluation
    // failure.
    QTest::newRow("division by zero is empty") << "1 / 0"
                                               << "";
    QTest::newRow("unary minus") << "-(2 - 5)"
                                 << "3";
    QTest::newRow("string concatenation")
        << "<Fr_Rapor.\"ADI\"> + ' ' + <Fr_Rapor.\"SOYADI\">" << QString::fromUtf8("Şükrü Çelik");
    // A doubled single quote inside a string literal stands for one quote.
    QTest::newRow("quote inside string") << "'O''Neil'"
                                         << "O'Neil";
    // Row 0 has a fee of 100.5, which is more than 100. Booleans print as "True".
    QTest::newRow("comparison") << "<Fr_Rapor.\"UCRET\"> > 100"
                                << "True";
    QTest::newRow("not and or") << "not (1 = 2) and (1 <> 1 or 2 >= 2)"
                                << "True";
    QTest::newRow("iif") << "IIF(<Fr_Rapor.\"UYRUK\"> = 'TC', 'Yerli', 'Yabancı')"
                         << "Yerli";
    // Turkish rules map i to İ and ı to I, unlike a locale-free upper-casing.
    QTest::newRow("turkish upper case")
        << "UpperCase('ilgın çiçek')" << QString::fromUtf8("İLGIN ÇİÇEK");
    QTest::newRow("turkish lower case") << "LowerCase('IŞIK İLE')" << QString::fromUtf8("ışık ile");
    // Copy counts from 1: taking 3 characters from position 2 of 'Ardemo' gives 'rde', and
    // Length('abc') adds "3".
    QTest::newRow("copy and length") << "Copy('Ardemo', 2, 3) + IntToStr(Length('abc'))"
                                     << "rde3";
    QTest::newRow("format date") << "FormatDateTime('dd.mm.yyyy', <Fr_Rapor.\"GELISTARIHI\">)"
                                 << "01.05.2024";
    // Adding a number to a date adds days: 01.05.2024 + 2 is 03.05.2024.
    QTest::newRow("date plus days") << "<Fr_Rapor.\"GELISTARIHI\"> + 2"
                                    << "03.05.2024";
    QTest::newRow("format float") << "FormatFloat('#,##0.00', 1234567.891)"
                                  << "1,234,567.89";
    // Baslik is a report variable holding a parsed expression, worked out when used: row 0's ADI
    // plus '!'.
    QTest::newRow("report variable") << "Baslik" << QString::fromUtf8("Şükrü!");
}

void TestExpressions::evaluatesToText()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    ReportExpressionContext context(m_sources);
    context.setRow(m_guests.get(), 0);
    context.setPageNumber(3);
    context.setTotalPages(7);
    context.setLineNumber(2);
    context.setNow(QDateTime(QDate(2024, 5, 10), QTime(9, 15, 30)));
    // The variable is stored as a tree, not text. nullptr means no error message is collected for
    // this fixed expression.
    context.setVariable("Baslik", ExpressionParser::parse("<Fr_Rapor.\"ADI\"> + '!'", nullptr));
    QString error;
    const ExpressionPtr node = ExpressionParser::parse(expression, &error);
    // parse returns a null pointer on failure and fills error, which becomes the failure message.
    QVERIFY2(node, qPrintable(error));
    ExpressionEvaluator evaluator(context);
    QCOMPARE(DisplayFormatter::defaultText(evaluator.evaluate(*node)), expected);
}

// Each row gives the printed text and a substring that must appear among the context's warnings.
// An empty warning means none may be raised. A 64-bit overflow falls back to floating point,
// printed with 15 significant digits.
void TestExpressions::arithmeticNeverTraps_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    // The smallest 64-bit integer is built by subtraction, so each literal stays within the signed
    // 64-bit range.
    const QString smallest = "(0 - 9223372036854775807 - 1)";
    QTest::newRow("sum within range") << "9223372036854775806 + 1"
                                      << "9223372036854775807" << QString();
    // 2^63 does not fit in a signed 64-bit integer, so it prints as 9.22337203685478e+18 with an
    // overflow warning.
    QTest::newRow("sum overflows") << "9223372036854775807 + 1"
                                   << "9.22337203685478e+18" << QString::fromUtf8("taşması");
    QTest::newRow("difference overflows")
        << smallest + " - 1"
        << "-9.22337203685478e+18" << QString::fromUtf8("taşması");
    QTest::newRow("product overflows") << "4294967296 * 4294967296"
                                       << "1.84467440737096e+19" << QString::fromUtf8("taşması");
    QTest::newRow("negation overflows")
        << "-" + smallest << "9.22337203685478e+18" << QString::fromUtf8("taşması");
    // The true quotient 2^63 is past the largest integer, so it prints as a double and the warning
    // names the exceeded bound.
    QTest::newRow("smallest div -1") << smallest + " div (0 - 1)"
                                     << "9.22337203685478e+18" << QString::fromUtf8("sınırı");
    // Any remainder modulo -1 is 0, so this case is exact and raises no warning.
    QTest::newRow("smallest mod -1") << smallest + " mod (0 - 1)"
                                     << "0" << QString();
    // The quotient -1e23 is far outside the integer range. It is still printed, with the bound
    // warning.
    QTest::newRow("huge float div -1") << "99999999999999999999999.0 div (0 - 1)"
                                       << "-1e+23" << QString::fromUtf8("sınırı");
    // 7.9 / 2 is 3.95, and div truncates that to 3.
    QTest::newRow("fraction div truncates") << "7.9 div 2"
                                            << "3" << QString();
    QTest::newRow("div by zero") << "1 div 0"
                                 << "" << QString::fromUtf8("Sıfıra bölme: 1 div 0");
    QTest::newRow("mod by zero") << "1 mod 0"
                                 << "" << QString::fromUtf8("Sıfıra bölme: 1 mod 0");
    // The divisor 0.5 truncates to 0, so mod counts it as division by zero.
    QTest::newRow("mod by a fraction that truncates to zero") << "5 mod 0.5"
                                                              << "" << QString::fromUtf8("Sıfıra");
    QTest::newRow("division by zero") << "1 / 0"
                                      << "" << QString::fromUtf8("Sıfıra bölme: 1 / 0");
    // IntToStr of a double past the integer range prints the double's exact decimal value, with no
    // warning.
    QTest::newRow("IntToStr beyond range") << "IntToStr(99999999999999999999999.0)"
                                           << "99999999999999991611392" << QString();
    QTest::newRow("IntToStr of the largest integer") << "IntToStr(9223372036854775807)"
                                                     << "9223372036854775807" << QString();
    // A start position far past the end of the string gives empty text and no warning.
    QTest::newRow("Copy from beyond range") << "Copy('Ardemo', 99999999999999999999999.0, 2)"
                                            << "" << QString();
    QTest::newRow("date moved beyond any calendar")
        << "<Fr_Rapor.\"GELISTARIHI\"> + 99999999999999999999999.0"
        << "" << QString();
    // The range below holds the three guests, so the sum is 3 × 9223372036854775807 ≈ 2.767e19.
    // That overflows, and the warning names SUM.
    QTest::newRow("sum of rows overflows") << "SUM(9223372036854775807)"
                                           << "2.76701161105643e+19" << QString::fromUtf8("SUM");
}

// The context gets an aggregate range over all three guests so the SUM row has rows to add. The
// map key is lower case while the default band name keeps its case.
void TestExpressions::arithmeticNeverTraps()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    ReportExpressionContext context(m_sources);
    context.setRow(m_guests.get(), 0);
    AggregateRange all;
    all.source = m_guests.get();
    all.first = 0;
    all.count = 3;
    context.setAggregateRanges({{"masterdata1", all}}, "MasterData1");
    QString error;
    const ExpressionPtr node = ExpressionParser::parse(expression, &error);
    QVERIFY2(node, qPrintable(error));
    ExpressionEvaluator evaluator(context);
    QCOMPARE(DisplayFormatter::defaultText(evaluator.evaluate(*node)), expected);
    // takeWarnings drains what evaluation collected. The entries are joined so one substring test
    // covers them all.
    const QString warnings = context.takeWarnings().join('\n');
    // No expected warning means evaluation must have left none at all.
    if (warning.isEmpty())
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    else
        QVERIFY2(warnings.contains(warning), qPrintable(warnings));
}

// Each row must fail to parse and must leave a non-empty message.
void TestExpressions::malformedExpressionsRejected_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("dangling operator") << "1 +";
    QTest::newRow("unclosed parenthesis") << "(1 + 2";
    QTest::newRow("unclosed string") << "'abc";
    QTest::newRow("unclosed reference") << "<Fr_Rapor.\"ADI\"";
    QTest::newRow("missing field") << "Fr_Rapor.";
    QTest::newRow("trailing garbage") << "1 2";
    QTest::newRow("stray character") << "1 ? 2";
    // 5000 opening parentheses that never close; the parser must still return failure with a
    // message.
    QTest::newRow("extremely deep") << QString(5000, QLatin1Char('(')) + "1";
}

void TestExpressions::malformedExpressionsRejected()
{
    QFETCH(QString, expression);
    QString error;
    QVERIFY(!ExpressionParser::parse(expression, &error));
    QVERIFY(!error.isEmpty());
}

// The delimiters column holds the opening and closing marks separated by a comma. Text between
// them is evaluated and replaced. Unclosed, empty or unparsable spans are kept word for word.
void TestExpressions::memoTextExpanded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Misafir Listesi"
                           << "[,]"
                           << "Misafir Listesi";
    QTest::newRow("two fields") << "[Fr_Rapor.\"ADI\"] [Fr_Rapor.\"SOYADI\"]"
                                << "[,]" << QString::fromUtf8("Şükrü Çelik");
    // A closing bracket inside a quoted string does not end the expression, so '[a]' is the IIF
    // result.
    QTest::newRow("brackets inside strings") << "[IIF(1=1, '[a]', 'b')]!"
                                             << "[,]"
                                             << "[a]!";
    QTest::newRow("unclosed bracket stays") << "Oda [Fr_Rapor.\"ODA NO\""
                                            << "[,]"
                                            << "Oda [Fr_Rapor.\"ODA NO\"";
    QTest::newRow("bad expression stays") << "a [1 +] b"
                                          << "[,]"
                                          << "a [1 +] b";
    QTest::newRow("empty brackets stay") << "[]"
                                         << "[,]"
                                         << "[]";
    // With "<%" and "%>" as marks, plain square brackets are ordinary text.
    QTest::newRow("other delimiters") << "<%Fr_Rapor.\"UYRUK\"%> [x]"
                                      << "<%,%>"
                                      << "TC [x]";
}

// The context gets no row, yet "two fields" expects the first guest's name.
void TestExpressions::memoTextExpanded()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiters);
    QFETCH(QString, expected);
    ReportExpressionContext context(m_sources);
    ExpressionEvaluator evaluator(context);
    MemoTextExpander expander(evaluator);
    // The memo object carries both the text and its delimiter setting into expand.
    ReportObject memo;
    memo.text = text;
    memo.expressionDelimiters = delimiters;
    QCOMPARE(expander.expand(memo), expected);
}

// Each row gives the value, format kind, format string and decimal separator, plus the text
// DisplayFormatter::format must return.
void TestExpressions::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("decimalSeparator");
    QTest::addColumn<QString>("expected");
    // Kinds are stored as int in the table and cast back to DisplayFormat::Kind in displayFormats.
    const int num = int(DisplayFormat::Kind::Numeric);
    const int dt = int(DisplayFormat::Kind::DateTime);
    // %2.2n gives two decimals with thousands separators.
    QTest::newRow("%2.2n") << QVariant(1234567.891) << num << "%2.2n"
                           << ""
                           << "1,234,567.89";
    QTest::newRow("%2.2f") << QVariant(1234.5) << num << "%2.2f"
                           << ""
                           << "1234.50";
    // The decimalSeparator setting replaces the point in the output.
    QTest::newRow("%2.2f with comma") << QVariant(1234.5) << num << "%2.2f"
                                      << ","
                                      << "1234,50";
    // %d rounds 41.6 to 42 rather than truncating it.
    QTest::newRow("%d") << QVariant(41.6) << num << "%d"
                        << ""
                        << "42";
    QTest::newRow("%g") << QVariant(0.5) << num << "%g"
                        << ""
                        << "0.5";
    QTest::newRow("pattern with thousands") << QVariant(-9876.5) << num << "#,##0.00"
                                            << ""
                                            << "-9,876.50";
    QTest::newRow("pattern with text") << QVariant(5) << num << "0.0 TL"
                                       << ""
                                       << "5.0 TL";
    // Text holding a comma decimal, "12,5", is read as the number 12.5.
    QTest::newRow("number as text") << QVariant("12,5") << num << "%2.2f"
                                    << ""
                                    << "12.50";
    // Text that is not a number passes through unchanged.
    QTest::newRow("not a number") << QVariant("abc") << num << "%2.2f"
                                  << ""
                                  << "abc";
    QTest::newRow("null") << QVariant() << num << "%2.2f"
                          << ""
                          << "";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << dt << "dd.mm.yyyy"
                          << ""
                          << "07.03.2024";
    // The slashes in the pattern come out as dots.
    QTest::newRow("date with slashes") << QVariant(QDate(2024, 3, 7)) << dt << "d/m/yy"
                                       << ""
                                       << "7.3.24";
    // Day and month names are Turkish.
    QTest::newRow("month and day names") << QVariant(QDate(2024, 3, 7)) << dt << "dddd, d mmmm yyyy"
                                         << "" << QString::fromUtf8("Perşembe, 7 Mart 2024");
    QTest::newRow("time") << QVariant(QTime(8, 5, 9)) << dt << "hh:nn:ss"
                          << ""
                          << "08:05:09";
    // mm right after hh means minutes, not month.
    QTest::newRow("minutes after hours") << QVariant(QTime(8, 5)) << dt << "hh:mm"
                                         << ""
                                         << "08:05";
    QTest::newRow("quoted literal")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(14, 30))) << dt << "dd.mm.yyyy 'saat' hh:nn"
        << ""
        << "07.03.2024 saat 14:30";
    // The Text kind with an empty format still prints a date as dd.mm.yyyy.
    QTest::newRow("text kind date")
        << QVariant(QDate(2024, 3, 7)) << int(DisplayFormat::Kind::Text) << ""
        << ""
        << "07.03.2024";
}

void TestExpressions::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, decimalSeparator);
    QFETCH(QString, expected);
    DisplayFormat f;
    f.kind = DisplayFormat::Kind(kind);
    f.formatString = format;
    f.decimalSeparator = decimalSeparator;
    QCOMPARE(DisplayFormatter::format(value, f), expected);
}

// first and count choose which guest rows form the MasterData1 band range.
void TestExpressions::aggregatesOverRange_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // The null third fee is left out: 100.5 + 200 = 300.5.
    QTest::newRow("sum all (null left out)")
        << "SUM(<Fr_Rapor.\"UCRET\">, MasterData1)" << 0 << 3 << "300.5";
    QTest::newRow("sum default band") << "SUM(<Fr_Rapor.\"UCRET\">)" << 0 << 3 << "300.5";
    // The range holds only row 1, Hans, whose fee is 200.
    QTest::newRow("sum part") << "SUM(<Fr_Rapor.\"UCRET\">, MasterData1)" << 1 << 1 << "200";
    QTest::newRow("count band") << "COUNT(MasterData1)" << 0 << 3 << "3";
    // COUNT with an expression counts only non-null values, so 2 of the 3 rows.
    QTest::newRow("count values") << "COUNT(<Fr_Rapor.\"UCRET\">, MasterData1)" << 0 << 3 << "2";
    QTest::newRow("min date") << "MIN(<Fr_Rapor.\"GELISTARIHI\">)" << 0 << 3 << "01.05.2024";
    QTest::newRow("max date") << "MAX(<Fr_Rapor.\"GELISTARIHI\">)" << 0 << 3 << "03.05.2024";
    // 300.5 / 2 = 150.25, so the null row is also left out of the divisor.
    QTest::newRow("avg") << "AVG(<Fr_Rapor.\"UCRET\">)" << 0 << 3 << "150.25";
    // A range of zero rows sums to 0, not empty text.
    QTest::newRow("empty range") << "SUM(<Fr_Rapor.\"UCRET\">)" << 0 << 0 << "0";
    // An unknown band name gives 0 rather than a parse or evaluation error.
    QTest::newRow("unknown band") << "SUM(<Fr_Rapor.\"UCRET\">, Yok)" << 0 << 3 << "0";
    // Rows 0–1: SUM is 300.5 and COUNT is 2, so 300.5 / 2 * 2 = 300.5.
    QTest::newRow("inside arithmetic")
        << "SUM(<Fr_Rapor.\"UCRET\">) / COUNT(MasterData1) * 2" << 0 << 2 << "300.5";
}

// The context's guest row is set to 1 first so the final check can prove that aggregation puts it
// back.
void TestExpressions::aggregatesOverRange()
{
    QFETCH(QString, expression);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, expected);
    ReportExpressionContext context(m_sources);
    context.setRow(m_guests.get(), 1);
    context.setAggregateRanges({{"masterdata1", AggregateRange{m_guests.get(), first, count}}},
                               "MasterData1");
    ExpressionEvaluator evaluator(context);
    const ExpressionPtr node = ExpressionParser::parse(expression, nullptr);
    QVERIFY(node);
    QCOMPARE(DisplayFormatter::defaultText(evaluator.evaluate(*node)), expected);
    // The band's row is where it was before the aggregate ran
    QCOMPARE(context.row(m_guests.get()), 1);
}

// QTEST_GUILESS_MAIN creates only a core application, which is enough since nothing here paints.
QTEST_GUILESS_MAIN(TestExpressions)
#include "tst_expressions.moc"
