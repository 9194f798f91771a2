#include "xlsserial.h"

#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// Decodes an RK value the way a reader does.
double decodeRk(quint32 rk)
{
    double value;
    if (rk & 0x2u) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & ~0x3u) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x1u)
        value /= 100.0;
    return value;
}

} // namespace

class TestXlsSerial : public QObject
{
    Q_OBJECT

private slots:
    void fromDate_data();
    void fromDate();
    void fromTime_data();
    void fromTime();
    void fromDateTime();
    void toRk_data();
    void toRk();
};

void TestXlsSerial::fromDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("representable");
    QTest::addColumn<double>("serial");

    QTest::newRow("first day") << QDate(1900, 1, 1) << true << 1.0;
    QTest::newRow("end of January 1900") << QDate(1900, 1, 31) << true << 31.0;
    QTest::newRow("last real day before the phantom leap day")
        << QDate(1900, 2, 28) << true << 59.0;
    QTest::newRow("day after the phantom leap day") << QDate(1900, 3, 1) << true << 61.0;
    QTest::newRow("republic day 2008") << QDate(2008, 10, 29) << true << 39750.0;
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << true << 36526.0;
    QTest::newRow("last day") << QDate(9999, 12, 31) << true << 2958465.0;
    QTest::newRow("before the date system") << QDate(1899, 12, 31) << false << 0.0;
    QTest::newRow("after the date system") << QDate(10000, 1, 1) << false << 0.0;
    QTest::newRow("invalid") << QDate() << false << 0.0;
}

void TestXlsSerial::fromDate()
{
    QFETCH(QDate, date);
    QFETCH(bool, representable);
    QFETCH(double, serial);

    const std::optional<double> result = XlsSerial::fromDate(date);
    QCOMPARE(result.has_value(), representable);
    if (representable)
        QCOMPARE(*result, serial);
}

void TestXlsSerial::fromTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("fraction");

    QTest::newRow("midnight") << QTime(0, 0) << 0.0;
    QTest::newRow("noon") << QTime(12, 0) << 0.5;
    QTest::newRow("06:00") << QTime(6, 0) << 0.25;
    QTest::newRow("one second") << QTime(0, 0, 1) << 1.0 / 86400.0;
    QTest::newRow("last millisecond") << QTime(23, 59, 59, 999) << 86399999.0 / 86400000.0;
}

void TestXlsSerial::fromTime()
{
    QFETCH(QTime, time);
    QFETCH(double, fraction);

    QCOMPARE(XlsSerial::fromTime(time), fraction);
}

void TestXlsSerial::fromDateTime()
{
    const std::optional<double> value =
        XlsSerial::fromDateTime(QDateTime(QDate(2008, 10, 29), QTime(18, 0)));
    QVERIFY(value);
    QCOMPARE(*value, 39750.75);

    // Wall-clock time is kept whatever the time zone says.
    const QDateTime utc(QDate(2008, 10, 29), QTime(18, 0), Qt::UTC);
    QCOMPARE(*XlsSerial::fromDateTime(utc), 39750.75);

    QVERIFY(!XlsSerial::fromDateTime(QDateTime()));
    QVERIFY(!XlsSerial::fromDateTime(QDateTime(QDate(1800, 1, 1), QTime(1, 0))));
}

void TestXlsSerial::toRk_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");

    QTest::newRow("zero") << 0.0 << true;
    QTest::newRow("small integer") << 42.0 << true;
    QTest::newRow("negative integer") << -7.0 << true;
    QTest::newRow("largest 30-bit integer") << double((1 << 29) - 1) << true;
    QTest::newRow("smallest 30-bit integer") << double(-(1 << 29)) << true;
    QTest::newRow("integer beyond 30 bits with short mantissa") << double(1 << 30) << true;
    QTest::newRow("identity number") << 12345678901.0 << false;
    QTest::newRow("hundredths") << 1.23 << true;
    QTest::newRow("negative hundredths") << -45.67 << true;
    QTest::newRow("half") << 0.5 << true;
    QTest::newRow("one tenth of a cent") << 0.001 << false;
    QTest::newRow("third") << 1.0 / 3.0 << false;
    QTest::newRow("date serial") << 39750.0 << true;
    QTest::newRow("date and time in hundredths of a day") << 39750.6 << true;
    QTest::newRow("date and time to the second") << 39750.0 + 50405.0 / 86400.0 << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestXlsSerial::toRk()
{
    QFETCH(double, value);
    QFETCH(bool, fits);

    const std::optional<quint32> rk = XlsSerial::toRk(value);
    QCOMPARE(rk.has_value(), fits);
    if (rk)
        QCOMPARE(decodeRk(*rk), value);
}

QTEST_GUILESS_MAIN(TestXlsSerial)
#include "tst_xlsserial.moc"
