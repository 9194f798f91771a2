#include "ReportDumpCommand.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Prepared pages of fixed templates and data, compared as text against references kept
// in tests/reports/golden. ARDEMO_UPDATE_GOLDEN=1 rewrites the references.
class TestReportGolden : public QObject
{
    Q_OBJECT
private slots:
    void dumpMatchesReference_data();
    void dumpMatchesReference();
    void missingTemplateFails();
};

static QString sourceDir()
{
    const QString dir = qEnvironmentVariable("ARDEMO_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(ARDEMO_TEST_SOURCE_DIR) : dir;
}

void TestReportGolden::dumpMatchesReference_data()
{
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QString>("goldenPath");
    const QString root = sourceDir();
    QTest::newRow("all band kinds")
        << root + "/tests/reports/golden/bands.fr3" << root + "/tests/reports/golden/bands.tsv"
        << root + "/tests/reports/golden/bands.txt";
    QTest::newRow("Egm") << root + "/resources/Rapor/Egm.fr3"
                         << root + "/tests/reports/data/guests_egm.tsv"
                         << root + "/tests/reports/golden/egm.txt";
    QTest::newRow("departed list")
        << root + QString::fromUtf8("/resources/Rapor/Ayrılanlar_Listesi.fr3")
        << root + "/tests/reports/data/guests_departed.tsv"
        << root + "/tests/reports/golden/ayrilanlar.txt";
}

void TestReportGolden::dumpMatchesReference()
{
    QFETCH(QString, templatePath);
    QFETCH(QString, dataPath);
    QFETCH(QString, goldenPath);

    QString actual;
    QTextStream out(&actual);
    QCOMPARE(reportDumpCommand(templatePath, dataPath, out), 0);

    if (qEnvironmentVariableIntValue("ARDEMO_UPDATE_GOLDEN") == 1) {
        QFile file(goldenPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        QSKIP("reference rewritten");
    }
    QFile file(goldenPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(goldenPath));
    const QStringList expectedLines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMin(expectedLines.size(), actualLines.size()); ++i) {
        if (expectedLines[i] != actualLines[i]) {
            QFile dumped(QDir::temp().filePath(QFileInfo(goldenPath).fileName() + ".actual"));
            if (dumped.open(QIODevice::WriteOnly))
                dumped.write(actual.toUtf8());
            QFAIL(qPrintable(
                QStringLiteral("line %1 differs\nexpected: %2\nactual:   %3\nfull dump: %4")
                    .arg(i + 1)
                    .arg(expectedLines[i], actualLines[i], dumped.fileName())));
        }
    }
    QCOMPARE(actualLines.size(), expectedLines.size());
}

void TestReportGolden::missingTemplateFails()
{
    QString actual;
    QTextStream out(&actual);
    QCOMPARE(reportDumpCommand(QDir::temp().filePath("no-such-template.fr3"), QString(), out), 1);
    QVERIFY(actual.startsWith("error"));
}

QTEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
