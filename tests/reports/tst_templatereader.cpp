#include "GzipCodec.h"
#include "TemplateFile.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestTemplateReader : public QObject
{
    Q_OBJECT
private slots:
    void memoAttributesReadTolerantly_data();
    void memoAttributesReadTolerantly();
    void bandKindsRecognised_data();
    void bandKindsRecognised();
    void pageSettingsRead();
    void strayTextAfterRootIgnored();
    void objectsOnPageKept();
    void sectionsAndUnknownObjectsSurviveSave();
    void roundTripKeepsModel_data();
    void roundTripKeepsModel();
    void gzipFileReadLikePlain();
    void damagedInputRejected_data();
    void damagedInputRejected();
    void missingFileIsEmptyNotError();
};

static QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("ARDEMO_SOURCE_DIR") + QLatin1Char('/') + relative;
}

static QByteArray wrapInBand(const QByteArray &objectXml)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
           "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" DataSetName=\"Fr_Rapor\">" +
           objectXml + "</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

static ReportObject readSingleObject(const QByteArray &objectXml)
{
    ReportTemplate report;
    QString error;
    TemplateReader reader;
    if (!reader.read(wrapInBand(objectXml), report, &error) || report.pages.isEmpty() ||
        report.pages[0].bands.isEmpty() || report.pages[0].bands[0].objects.isEmpty())
        return {};
    return report.pages[0].bands[0].objects[0];
}

void TestTemplateReader::memoAttributesReadTolerantly_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("text");

    QTest::newRow("decimal point")
        << QByteArray("<TfrxMemoView Left=\"12.5\" Text=\"x\"/>") << 12.5 << "x";
    QTest::newRow("decimal comma")
        << QByteArray("<TfrxMemoView Left=\"12,5\" Text=\"x\"/>") << 12.5 << "x";
    QTest::newRow("quotes as entities")
        << QByteArray("<TfrxMemoView Left=\"0\" Text=\"[Fr_Rapor.&#34;ADI&#34;]\"/>") << 0.0
        << "[Fr_Rapor.\"ADI\"]";
    QTest::newRow("line breaks") << QByteArray("<TfrxMemoView Text=\"a&#13;&#10;b\"/>") << 0.0
                                 << "a\nb";
    QTest::newRow("unicode memo attribute")
        << QByteArray("<TfrxMemoView Memo.UTF8W=\"\xC5\x9E\xC3\xBCkr\xC3\xBC\"/>") << 0.0
        << QString::fromUtf8("Şükrü");
    QTest::newRow("utf-8 bytes in a single-byte attribute")
        << QByteArray("<TfrxMemoView Memo.UTF8=\"&#197;&#158;\"/>") << 0.0
        << QString::fromUtf8("Ş");
    QTest::newRow("garbage number falls back")
        << QByteArray("<TfrxMemoView Left=\"abc\"/>") << 0.0 << "";
}

void TestTemplateReader::memoAttributesReadTolerantly()
{
    QFETCH(QByteArray, xml);
    QFETCH(double, left);
    QFETCH(QString, text);
    const ReportObject o = readSingleObject(xml);
    QCOMPARE(o.kind, ReportObject::Kind::Memo);
    QCOMPARE(o.left, left);
    QCOMPARE(o.text, text);
}

void TestTemplateReader::bandKindsRecognised_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("kind");
    QTest::newRow("title") << "TfrxReportTitle" << int(ReportBand::Kind::ReportTitle);
    QTest::newRow("summary") << "TfrxReportSummary" << int(ReportBand::Kind::ReportSummary);
    QTest::newRow("page header") << "TfrxPageHeader" << int(ReportBand::Kind::PageHeader);
    QTest::newRow("page footer") << "TfrxPageFooter" << int(ReportBand::Kind::PageFooter);
    QTest::newRow("column header") << "TfrxColumnHeader" << int(ReportBand::Kind::ColumnHeader);
    QTest::newRow("header") << "TfrxHeader" << int(ReportBand::Kind::Header);
    QTest::newRow("footer") << "TfrxFooter" << int(ReportBand::Kind::Footer);
    QTest::newRow("master data") << "TfrxMasterData" << int(ReportBand::Kind::MasterData);
    QTest::newRow("group header") << "TfrxGroupHeader" << int(ReportBand::Kind::GroupHeader);
    QTest::newRow("group footer") << "TfrxGroupFooter" << int(ReportBand::Kind::GroupFooter);
    QTest::newRow("detail data is kept, not printed")
        << "TfrxDetailData" << int(ReportBand::Kind::Unsupported);
}

void TestTemplateReader::bandKindsRecognised()
{
    QFETCH(QString, className);
    QFETCH(int, kind);
    const QByteArray xml = "<TfrxReport><TfrxReportPage><" + className.toLatin1() +
                           " Name=\"B\" Height=\"10\" Condition=\"Fr_Rapor.&#34;UYRUK&#34;\"/>"
                           "</TfrxReportPage></TfrxReport>";
    ReportTemplate report;
    TemplateReader reader;
    QVERIFY(reader.read(xml, report, nullptr));
    QCOMPARE(report.pages[0].bands.size(), 1);
    QCOMPARE(int(report.pages[0].bands[0].kind), kind);
    QCOMPARE(report.pages[0].bands[0].condition, QStringLiteral("Fr_Rapor.\"UYRUK\""));
}

void TestTemplateReader::pageSettingsRead()
{
    const QByteArray xml =
        "<TfrxReport><TfrxReportPage PaperWidth=\"297\" PaperHeight=\"210\" "
        "Orientation=\"poLandscape\" "
        "LeftMargin=\"15,5\" TopMargin=\"7\" RightMargin=\"8\" BottomMargin=\"9\"/></TfrxReport>";
    ReportTemplate report;
    QVERIFY(TemplateReader().read(xml, report, nullptr));
    const ReportPage &p = report.pages[0];
    QCOMPARE(p.paperWidth, 297.0);
    QCOMPARE(p.paperHeight, 210.0);
    QVERIFY(p.landscape);
    QCOMPARE(p.leftMargin, 15.5);
    QCOMPARE(p.topMargin, 7.0);
    QCOMPARE(p.rightMargin, 8.0);
    QCOMPARE(p.bottomMargin, 9.0);
}

void TestTemplateReader::strayTextAfterRootIgnored()
{
    const QByteArray xml = "<TfrxReport><TfrxReportPage/></TfrxReport>\r\n\x1a garbage <x>";
    ReportTemplate report;
    QString error;
    QVERIFY2(TemplateReader().read(xml, report, &error), qPrintable(error));
    QCOMPARE(report.pages.size(), 1);
}

void TestTemplateReader::objectsOnPageKept()
{
    const QByteArray xml = "<TfrxReport><TfrxReportPage><TfrxMemoView Name=\"M\" Left=\"5\" "
                           "Text=\"[PAGE#]\"/><TfrxPageFooter Name=\"F\" Height=\"20\"/>"
                           "</TfrxReportPage></TfrxReport>";
    ReportTemplate report;
    QVERIFY(TemplateReader().read(xml, report, nullptr));
    QCOMPARE(report.pages[0].objects.size(), 1);
    QCOMPARE(report.pages[0].objects[0].text, QStringLiteral("[PAGE#]"));
    QCOMPARE(report.pages[0].bands.size(), 1);
}

void TestTemplateReader::sectionsAndUnknownObjectsSurviveSave()
{
    const QByteArray xml =
        "<TfrxReport Version=\"6.0\" ReportOptions.Name=\"R\"><Datasets><item DataSet=\"Fr_Rapor\" "
        "DataSetName=\"Fr_Rapor\"/></Datasets><Variables><item Name=\"V\" Value=\"1\"/></Variables>"
        "<Styles Name=\"S\"/><TfrxReportPage><TfrxMasterData Name=\"MD\" Height=\"20\">"
        "<TfrxOLEView Name=\"BC\" Left=\"1\" BarType=\"bcCode128\" Text=\"123\"><Extra "
        "A=\"b\"/>"
        "</TfrxOLEView><TfrxMemoView Name=\"M\" CustomThing=\"keep me\" Text=\"x\"/>"
        "</TfrxMasterData></TfrxReportPage></TfrxReport>";
    ReportTemplate report;
    QVERIFY(TemplateReader().read(xml, report, nullptr));
    const ReportObject &barcode = report.pages[0].bands[0].objects[0];
    QCOMPARE(barcode.kind, ReportObject::Kind::Unsupported);
    QCOMPARE(barcode.className, QStringLiteral("TfrxOLEView"));

    const QByteArray written = TemplateWriter().write(report);
    for (const char *expected :
         {"<Datasets>", "DataSetName=\"Fr_Rapor\"", "<Variables>", "Value=\"1\"", "<Styles",
          "ReportOptions.Name=\"R\"", "BarType=\"bcCode128\"", "<Extra A=\"b\"/>",
          "CustomThing=\"keep me\""})
        QVERIFY2(written.contains(expected), expected);

    ReportTemplate again;
    QVERIFY(TemplateReader().read(written, again, nullptr));
    QCOMPARE(again, report);
}

void TestTemplateReader::roundTripKeepsModel_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("all band kinds") << sourceFile("tests/reports/golden/bands.fr3");
    QTest::newRow("Egm") << sourceFile("resources/Rapor/Egm.fr3");
    QTest::newRow("departed list")
        << sourceFile(QString::fromUtf8("resources/Rapor/Ayrılanlar_Listesi.fr3"));
}

void TestTemplateReader::roundTripKeepsModel()
{
    QFETCH(QString, path);
    ReportTemplate original;
    const auto loaded = TemplateFile::load(path, original);
    QCOMPARE(loaded.status, TemplateFile::LoadStatus::Loaded);
    QVERIFY(!original.pages.isEmpty());

    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.fr3");
    QString error;
    QVERIFY2(TemplateFile::save(original, copy, &error), qPrintable(error));
    ReportTemplate reread;
    QCOMPARE(TemplateFile::load(copy, reread).status, TemplateFile::LoadStatus::Loaded);
    QCOMPARE(reread, original);
    // Saving is stable: a second save writes the same bytes
    QCOMPARE(TemplateWriter().write(reread), TemplateWriter().write(original));
}

void TestTemplateReader::gzipFileReadLikePlain()
{
    QFile file(sourceFile("resources/Rapor/Egm.fr3"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    const QByteArray packed = GzipCodec::compress(plain);
    QVERIFY(GzipCodec::isGzip(packed));
    QVERIFY(packed.size() < plain.size());

    ReportTemplate fromPlain, fromPacked;
    QCOMPARE(TemplateFile::loadFromData(plain, fromPlain).status, TemplateFile::LoadStatus::Loaded);
    QCOMPARE(TemplateFile::loadFromData(packed, fromPacked).status,
             TemplateFile::LoadStatus::Loaded);
    QCOMPARE(fromPacked, fromPlain);

    QTemporaryDir dir;
    QVERIFY(TemplateFile::save(fromPlain, dir.filePath("p.fr3"), nullptr, true));
    ReportTemplate fromSaved;
    QCOMPARE(TemplateFile::load(dir.filePath("p.fr3"), fromSaved).status,
             TemplateFile::LoadStatus::Loaded);
    QCOMPARE(fromSaved, fromPlain);
}

void TestTemplateReader::damagedInputRejected_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<TfrxReport><TfrxReportPage><TfrxMemoView Te");
    QTest::newRow("other root") << QByteArray("<html><body/></html>");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\x03", 4);
    QTest::newRow("broken gzip") << QByteArray("\x1f\x8b\x08\x00garbage", 12);
    QByteArray deep = "<TfrxReport>";
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    QTest::newRow("very deep nesting") << deep;
}

void TestTemplateReader::damagedInputRejected()
{
    QFETCH(QByteArray, data);
    ReportTemplate report;
    const auto result = TemplateFile::loadFromData(data, report);
    QCOMPARE(result.status, TemplateFile::LoadStatus::Damaged);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(report.isEmpty());
}

void TestTemplateReader::missingFileIsEmptyNotError()
{
    QTemporaryDir dir;
    ReportTemplate report;
    report.pages.append(ReportPage());
    const auto result = TemplateFile::load(dir.filePath("*.fr3"), report);
    QCOMPARE(result.status, TemplateFile::LoadStatus::Missing);
    QVERIFY(result.error.isEmpty());
    QVERIFY(report.isEmpty());
}

QTEST_GUILESS_MAIN(TestTemplateReader)
#include "tst_templatereader.moc"
