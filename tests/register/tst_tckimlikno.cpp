#include "tckimlikno.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>

namespace {

// The published rule on the eleven characters, written independently of the
// program's own formulation: d10 = (7*(d1+d3+d5+d7+d9) - (d2+d4+d6+d8)) mod 10,
// d11 = (d1+...+d10) mod 10. The leading-digit condition is left to the caller.
bool publishedCheckDigits(const QString &number)
{
    int d[12] = {};
    for (int i = 1; i <= 11; ++i)
        d[i] = number[i - 1].digitValue();
    const int odd = d[1] + d[3] + d[5] + d[7] + d[9];
    const int even = d[2] + d[4] + d[6] + d[8];
    const int d10 = ((7 * odd - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 1; i <= 10; ++i)
        sum += d[i];
    return d[10] == d10 && d[11] == sum % 10;
}

QString withCheckDigits(const QString &nine)
{
    int d[10] = {};
    for (int i = 1; i <= 9; ++i)
        d[i] = nine[i - 1].digitValue();
    const int odd = d[1] + d[3] + d[5] + d[7] + d[9];
    const int even = d[2] + d[4] + d[6] + d[8];
    const int d10 = ((7 * odd - even) % 10 + 10) % 10;
    const int d11 = (odd + even + d10) % 10;
    return nine + QString::number(d10) + QString::number(d11);
}

QString randomDigits(QRandomGenerator &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + rng.bounded(10));
    return s;
}

// The same value written as d.ddddddddddE10.
QString exponentForm(const QString &eleven)
{
    return eleven.left(1) + u'.' + eleven.mid(1) + QStringLiteral("E10");
}

} // namespace

class TestTcKimlikNo : public QObject
{
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void agreesWithPublishedRule();
    void command_data();
    void command();
};

void TestTcKimlikNo::edgeCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    // Nothing to convert.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("digits then letter") << "178a" << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("inf") << "INF" << false;
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("hexadecimal") << "0x178" << false;

    // All digits 0 give check digits 0.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("eleven zeros") << "00000000000" << true;

    // B0 = 1 gives Q1 = 7, Q2 = 8.
    QTest::newRow("178") << "178" << true;
    QTest::newRow("179") << "179" << false;
    QTest::newRow("100") << "100" << false;
    QTest::newRow("178 with leading zeros") << "00000000178" << true;

    // Well-formed numbers.
    QTest::newRow("10000000146") << "10000000146" << true;
    QTest::newRow("12345678950") << "12345678950" << true;
    QTest::newRow("12345678951") << "12345678951" << false;
    QTest::newRow("12345678940") << "12345678940" << false;
    QTest::newRow("99999999990") << "99999999990" << true;
    QTest::newRow("99999999999") << "99999999999" << false;

    // Judged by value: a leading 0 is not refused as such.
    QTest::newRow("leading zero, digits fit") << "01234567840" << true;
    QTest::newRow("leading zero, digits wrong") << "01234567841" << false;

    // Blanks around the number do not matter, inside it they do; only the
    // blank itself counts as one.
    QTest::newRow("leading blanks") << "   10000000146" << true;
    QTest::newRow("trailing blanks") << "10000000146  " << true;
    QTest::newRow("blanks both sides") << " 178 " << true;
    QTest::newRow("blank between digits") << "1000000 0146" << false;
    QTest::newRow("tab before") << "\t178" << false;
    QTest::newRow("newline after") << "178\n" << false;
    QTest::newRow("no-break space before") << QStringLiteral("\u00a0178") << false;
    QTest::newRow("blank after sign") << "- 178" << false;

    // Decimal separator is '.', a comma is never accepted; only the value counts.
    QTest::newRow("zero fraction") << "178.0" << true;
    QTest::newRow("long zero fraction") << "10000000146.000" << true;
    QTest::newRow("non-zero fraction") << "178.5" << false;
    QTest::newRow("small fraction") << "178.000001" << false;
    QTest::newRow("comma as decimal") << "178,0" << false;
    QTest::newRow("thousands separator") << "10,000,000,146" << false;
    // A fraction far below the precision the value is held in is rounded away.
    QTest::newRow("fraction below precision")
        << "178.0000000000000000000000000000000000000001" << true;
    // Digits are required on both sides of the separator.
    QTest::newRow("separator without fraction") << "178." << false;
    QTest::newRow("separator without integer part") << ".0" << false;
    QTest::newRow("two separators") << "1.7.8" << false;

    // Exponent forms.
    QTest::newRow("1.78E2") << "1.78E2" << true;
    QTest::newRow("lower-case e") << "1.78e2" << true;
    QTest::newRow("1780E-1") << "1780E-1" << true;
    QTest::newRow("exponent with plus") << "17.8E+1" << true;
    QTest::newRow("1.785E2") << "1.785E2" << false;
    QTest::newRow("exponent form of a valid number") << "1.0000000146E10" << true;
    QTest::newRow("exponent without digits") << "178E" << false;
    QTest::newRow("exponent sign without digits") << "178E+" << false;
    QTest::newRow("exponent alone") << "E2" << false;
    QTest::newRow("beyond double range") << "1E400" << false;
    QTest::newRow("negative beyond double range") << "-1E400" << false;
    // Not zero, so it differs from the computed 0.
    QTest::newRow("tiny value") << "1E-400" << false;

    // Signs.
    QTest::newRow("plus sign") << "+178" << true;
    QTest::newRow("minus zero") << "-0" << true;
    // -178: B0 = -2, digits -2, -1, -1, ... (remainders keep the sign, the
    // quotient is floored), S_odd = -6, S_even = -4, Q1 = 2, Q2 = 2,
    // E = -200 + 22 = -178.
    QTest::newRow("-178") << "-178" << true;
    QTest::newRow("-179") << "-179" << false;
    // -1 and -10: B0 = -1, every digit -1, S_odd = -5, S_even = -4, Q1 = 9,
    // Q2 = 0, E = -100 + 90 = -10.
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("-10") << "-10" << true;
    QTest::newRow("two signs") << "--178" << false;

    // Only nine digits above the last two enter the check digits; the rest
    // stays in B0. Twelve digits: highest digit 1 not summed.
    QTest::newRow("1E11") << "1E11" << true;
    QTest::newRow("twelve digits") << "123456789510" << true;
    QTest::newRow("twelve digits, wrong") << "123456789511" << false;
    QTest::newRow("1E12: hundreds beyond 32 bits") << "1E12" << false;
    // B0 at the ends of the 32-bit range: 2147483647 with the check digits of
    // 147483647 (82); one more and the hundreds part no longer fits.
    QTest::newRow("largest hundreds part") << "2.14748364782E11" << true;
    QTest::newRow("largest hundreds part, wrong") << "2.14748364781E11" << false;
    QTest::newRow("hundreds part 2^31") << "2.14748364800E11" << false;
    // B0 = -2147483648: digits -8,-5,-7,-4,-9,-5,-8,-5,-2, Q1 = 1, Q2 = 8.
    QTest::newRow("smallest hundreds part") << "-2.14748364782E11" << true;
    QTest::newRow("below smallest hundreds part") << "-2.14748364801E11" << false;
}

void TestTcKimlikNo::edgeCases()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(TcKimlikNoKontrol(text), accepted);
}

// Eleven-digit numbers from a fixed seed: valid ones, ones with a wrong check
// digit, ones with a changed body digit and random ones. Where the first digit
// is 0 the published rule would refuse outright, but this check judges the
// value, so such a number is accepted exactly when its check digits fit; the
// expectation below follows that.
void TestTcKimlikNo::agreesWithPublishedRule()
{
    QRandomGenerator rng(20081029);
    int leadingZeroAccepted = 0;
    int leadingZeroRefused = 0;
    for (int round = 0; round < 5000; ++round) {
        const QString valid = withCheckDigits(randomDigits(rng, 9));

        QString wrongCheck = valid;
        const int checkPos = 9 + rng.bounded(2);
        wrongCheck[checkPos] =
            QChar(u'0' + (wrongCheck[checkPos].digitValue() + 1 + rng.bounded(9)) % 10);

        QString changedBody = valid;
        const int bodyPos = rng.bounded(9);
        changedBody[bodyPos] =
            QChar(u'0' + (changedBody[bodyPos].digitValue() + 1 + rng.bounded(9)) % 10);

        const QString random = randomDigits(rng, 11);

        for (const QString &number : {valid, wrongCheck, changedBody, random}) {
            const bool expected = publishedCheckDigits(number);
            QVERIFY2(TcKimlikNoKontrol(number) == expected, qPrintable(number));
            // Only the value counts, whatever form it is written in.
            QVERIFY2(TcKimlikNoKontrol(exponentForm(number)) == expected, qPrintable(number));
            QVERIFY2(TcKimlikNoKontrol(QLatin1Char(' ') + number + QStringLiteral(".0 ")) ==
                         expected,
                     qPrintable(number));
            if (number[0] == u'0')
                ++(expected ? leadingZeroAccepted : leadingZeroRefused);
        }
        QVERIFY2(TcKimlikNoKontrol(valid), qPrintable(valid));
        QVERIFY2(!TcKimlikNoKontrol(wrongCheck), qPrintable(wrongCheck));
    }
    // The leading-zero divergence has really been exercised both ways.
    QVERIFY(leadingZeroAccepted > 0);
    QVERIFY(leadingZeroRefused > 0);
}

void TestTcKimlikNo::command_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("valid") << "10000000146" << QStringLiteral("geçerli\n") << 0;
    QTest::newRow("invalid") << "10000000147" << QStringLiteral("geçersiz\n") << 1;
    QTest::newRow("empty") << "" << QStringLiteral("geçersiz\n") << 1;
}

void TestTcKimlikNo::command()
{
    QFETCH(QString, text);
    QFETCH(QString, output);
    QFETCH(int, exitCode);

    QByteArray bytes;
    {
        QTextStream out(&bytes);
        QCOMPARE(tcknCommand(text, out), exitCode);
    }
    QCOMPARE(QString::fromUtf8(bytes), output);
}

QTEST_GUILESS_MAIN(TestTcKimlikNo)
#include "tst_tckimlikno.moc"
