#include "PdfExporter.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "TsvDataLoader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The PDF of a default template carries the guests' names as real text, Turkish letters
// included, with the fonts embedded.
class TestPdfExporter : public QObject
{
    Q_OBJECT
private slots:
    void turkishNamesSurviveInPdf_data();
    void turkishNamesSurviveInPdf();
    void pageCountAndSizeMatch();
    void unwritablePathFails();

private:
    static PreparedReport prepare(const QString &templateName, const QString &dataName);
};

PreparedReport TestPdfExporter::prepare(const QString &templateName, const QString &dataName)
{
    const QString root = qEnvironmentVariable("ARDEMO_SOURCE_DIR");
    ReportTemplate report;
    const auto loaded = TemplateFile::load(root + "/resources/Rapor/" + templateName, report);
    if (loaded.status != TemplateFile::LoadStatus::Loaded)
        qFatal("template not loaded: %s", qPrintable(loaded.error));
    ReportDataSources sources;
    TsvDataLoader loader;
    QString error;
    if (!loader.load(root + "/tests/reports/data/" + dataName, sources, &error))
        qFatal("data not loaded: %s", qPrintable(error));
    ReportPreparer preparer(sources);
    preparer.setNow(loader.now());
    return preparer.prepare(report);
}

void TestPdfExporter::turkishNamesSurviveInPdf_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QStringList>("expectedTexts");
    QTest::newRow("Egm") << QString::fromUtf8("Egm.fr3") << "guests_egm.tsv"
                         << QStringList{QString::fromUtf8("Çamlıca Şirin Otel"),
                                        "3406012",
                                        QString::fromUtf8("Şükrü"),
                                        QString::fromUtf8("İnce"),
                                        QString::fromUtf8("Gülşen"),
                                        "31250919908",
                                        QString::fromUtf8("Toplam misafir sayısı: 60"),
                                        "Sayfa 2 / 2"};
    QTest::newRow("departed") << QString::fromUtf8("Ayrılanlar_Listesi.fr3")
                              << "guests_departed.tsv"
                              << QStringList{
                                     QString::fromUtf8("Ayrılan Misafirler Listesi"),
                                     QString::fromUtf8("Toplam ayrılan misafir sayısı: 40")};
}

void TestPdfExporter::turkishNamesSurviveInPdf()
{
    QFETCH(QString, templateName);
    QFETCH(QString, dataName);
    QFETCH(QStringList, expectedTexts);

    const PreparedReport prepared = prepare(templateName, dataName);
    QVERIFY2(prepared.ok(), qPrintable(prepared.error));
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("out.pdf");
    QString error;
    QVERIFY2(PdfExporter::exportToFile(prepared, pdfPath, &error, templateName), qPrintable(error));

    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY2(bytes.contains("/FontFile2"), "fonts must be embedded");
    if (!qEnvironmentVariableIsEmpty("ARDEMO_KEEP_PDF"))
        QFile::copy(pdfPath, qEnvironmentVariable("ARDEMO_KEEP_PDF") + "/" + templateName + ".pdf");

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess process;
    process.start(pdftotext, {"-enc", "UTF-8", pdfPath, "-"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &expected : expectedTexts)
        QVERIFY2(text.contains(expected), qPrintable("missing in PDF text: " + expected));
}

void TestPdfExporter::pageCountAndSizeMatch()
{
    const PreparedReport prepared = prepare(QString::fromUtf8("Egm.fr3"), "guests_egm.tsv");
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("out.pdf");
    QVERIFY(PdfExporter::exportToFile(prepared, pdfPath, nullptr));
    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "),
             qsizetype(prepared.pages.size()));
    // A4 in points
    QVERIFY(bytes.contains("/MediaBox [0 0 595"));
}

void TestPdfExporter::unwritablePathFails()
{
    PreparedReport prepared;
    prepared.pages.append(PreparedPage{100, 100, {}});
    QString error;
    QVERIFY(!PdfExporter::exportToFile(prepared, "/nonexistent-folder/x.pdf", &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestPdfExporter)
#include "tst_pdfexporter.moc"
