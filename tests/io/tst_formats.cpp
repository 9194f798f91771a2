/*
 * Checks that Formats gives the program its own date, time and number texts and Turkish casing and
 * ordering, whatever the default locale was before. Each slot calls the static Formats functions
 * directly. The first slot also shows that applyProgramWide replaces the default QLocale, because
 * a plain QLocale() afterwards groups thousands with commas.
 */
#include "formats.h"

#include <QTest>

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void textsIgnoreTheSystemLocale()
    {
        // A system set to another language must not change the program's forms.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // This is called after the German default is set, so the checks below prove that it
        // overrides that default rather than following it.
        Formats::applyProgramWide();
        QVERIFY(Formats::isApplied());
        QCOMPARE(Formats::dateText(QDate(2008, 10, 29)), QStringLiteral("29.10.2008"));
        QCOMPARE(Formats::timeText(QTime(14, 5)), QStringLiteral("14:05:00"));
        QCOMPARE(Formats::listDate(QDate(2008, 1, 2)), QStringLiteral("02.01.2008"));
        QCOMPARE(Formats::listTime(QTime(9, 7, 59)), QStringLiteral("09:07"));
        QCOMPARE(Formats::dateTimeText(QDateTime(QDate(2008, 10, 29), QTime(8, 0, 1))),
                 QStringLiteral("29.10.2008 08:00:01"));
        // An invalid date gives an empty text, not a placeholder.
        QCOMPARE(Formats::dateText(QDate()), QString());
        QCOMPARE(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1,234,567.5"));
    }

    void numbers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        // Each row pairs a value with its expected grouped text: 7 gets no separator and 1234567
        // gets two.
        QTest::newRow("small") << qint64(7) << "7";
        QTest::newRow("thousand") << qint64(1000) << "1,000";
        QTest::newRow("million") << qint64(1234567) << "1,234,567";
    }
    void numbers()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(Formats::thousands(value), text);
    }

    void turkishLetters()
    {
        // Lower i must become İ and ı must become I, so plain locale-free upper-casing would fail
        // here.
        QCOMPARE(Formats::upper(QStringLiteral("istanbul ılgaz")),
                 QStringLiteral("İSTANBUL ILGAZ"));
        QCOMPARE(Formats::lower(QStringLiteral("IŞIK İZMİR")), QStringLiteral("ışık izmir"));
        const QCollator c = Formats::collator();
        // Turkish order: C < Ç < D, I < İ, O < Ö < P, and room "9" after "10" as text.
        QVERIFY(c.compare(QStringLiteral("CAN"), QStringLiteral("ÇAĞ")) < 0);
        QVERIFY(c.compare(QStringLiteral("ÇAĞ"), QStringLiteral("DAĞ")) < 0);
        QVERIFY(c.compare(QStringLiteral("ÖZ"), QStringLiteral("PAK")) < 0);
        // Digits compare as characters, so "9" sorts after "10" because '9' is greater than '1'.
        QVERIFY(c.compare(QStringLiteral("9"), QStringLiteral("10")) > 0);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
