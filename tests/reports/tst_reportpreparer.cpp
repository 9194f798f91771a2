#include "fulldisk.h"

#include "MemoryDataSource.h"
#include "PdfExporter.h"
#include "PreparedReportDumper.h"
#include "PreparedReportFile.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"

#include <QtTest>

// Preparation of small templates built in code: which texts land on which page, and where.
class TestReportPreparer : public QObject
{
    Q_OBJECT
private slots:
    void masterDataPrintsEveryRowInOrder();
    void pageBandsAndPageNumbersAcrossPages();
    void titleFirstSummaryLast();
    void groupsWithHeadersFootersAndTotals();
    void headerAndFooterSkippedWithoutRows();
    void unknownDataSetPrintsNoRowsButTheRest();
    void unconnectedDataSetRefused_data();
    void unconnectedDataSetRefused();
    void stretchedMemoGrowsBandAndShiftsNext();
    void bothDataSetsReachable();
    void rebindingShowsNewRows();
    void rowCountWithoutDataSet();
    void startNewPageOnGroup();
    void nestedGroupsKeepTheirColumnsAndOutline();
    void unsupportedObjectBecomesWarning();
    void emptyTemplateGivesNoPages();
    void progressCanCancel();
    void pagesKeptOnDiskReadBackAsPrepared();
    void pagesKeptAsTheyAreUntilTheLimitThenEncoded();
    void fullDiskEndsThePreparationInTurkish();
    void pageLostFromTheFileFailsTheOutputs();
    void finalPassSharesItsPagesAsTheyAreMade();

private:
    static ReportObject memo(const QString &text, double left = 0, double top = 0,
                             double width = 300, double height = 18);
    static ReportBand band(ReportBand::Kind kind, const QString &name, double top, double height,
                           QList<ReportObject> objects = {});
    static ReportTemplate singlePage(QList<ReportBand> bands, double paperHeight = 297);
    static std::shared_ptr<MemoryDataSource> guests(int count);
    static QStringList textsOf(const PreparedPage &page);
    static QList<QStringList> textsByPage(const PreparedReport &report);
    static const PagePrimitive *findText(const PreparedPage &page, const QString &text);
};

ReportObject TestReportPreparer::memo(const QString &text, double left, double top, double width,
                                      double height)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.className = "TfrxMemoView";
    o.text = text;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return o;
}

ReportBand TestReportPreparer::band(ReportBand::Kind kind, const QString &name, double top,
                                    double height, QList<ReportObject> objects)
{
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.top = top;
    b.height = height;
    b.width = 700;
    b.objects = objects;
    if (kind == ReportBand::Kind::MasterData)
        b.dataSetName = "Fr_Rapor";
    return b;
}

ReportTemplate TestReportPreparer::singlePage(QList<ReportBand> bands, double paperHeight)
{
    ReportPage page;
    page.paperHeight = paperHeight;
    page.bands = bands;
    ReportTemplate t;
    t.pages.append(page);
    return t;
}

std::shared_ptr<MemoryDataSource> TestReportPreparer::guests(int count)
{
    auto s =
        std::make_shared<MemoryDataSource>("Fr_Rapor", QStringList{"ADI", "UYRUK", "UCRET", "NOT"});
    static const char *const nationalities[] = {"DE", "DE", "TC", "TC", "TC", "GB"};
    for (int i = 0; i < count; ++i)
        s->addRow(
            {QStringLiteral("Misafir %1").arg(i + 1), nationalities[i % 6], 10 * (i + 1), ""});
    return s;
}

QStringList TestReportPreparer::textsOf(const PreparedPage &page)
{
    QStringList texts;
    for (const PagePrimitive &p : page.items) {
        if (p.kind == PagePrimitive::Kind::Text)
            texts.append(p.text);
    }
    return texts;
}

QList<QStringList> TestReportPreparer::textsByPage(const PreparedReport &report)
{
    QList<QStringList> pages;
    for (const PreparedPage &page : report.pages)
        pages.append(textsOf(page));
    return pages;
}

const PagePrimitive *TestReportPreparer::findText(const PreparedPage &page, const QString &text)
{
    for (const PagePrimitive &p : page.items) {
        if (p.kind == PagePrimitive::Kind::Text && p.text == text)
            return &p;
    }
    return nullptr;
}

void TestReportPreparer::masterDataPrintsEveryRowInOrder()
{
    ReportDataSources sources;
    sources.add(guests(3));
    const auto t = singlePage({band(ReportBand::Kind::MasterData, "MasterData1", 0, 20,
                                    {memo("[Line#]. [Fr_Rapor.\"ADI\"]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(textsOf(r.pages[0]), (QStringList{"1. Misafir 1", "2. Misafir 2", "3. Misafir 3"}));
    // Rows follow each other down the page, starting at the top margin (10 mm)
    const double top = 10 * 96 / 25.4;
    QCOMPARE(r.pages[0].items[0].rect.top(), top + 1);
    QCOMPARE(r.pages[0].items[1].rect.top(), top + 21);
}

void TestReportPreparer::pageBandsAndPageNumbersAcrossPages()
{
    ReportDataSources sources;
    sources.add(guests(100));
    const auto t = singlePage(
        {band(ReportBand::Kind::PageHeader, "PageHeader1", 0, 20, {memo("Misafir Listesi")}),
         band(ReportBand::Kind::MasterData, "MasterData1", 30, 20, {memo("[Fr_Rapor.\"ADI\"]")}),
         band(ReportBand::Kind::PageFooter, "PageFooter1", 90, 20,
              {memo("Sayfa [Page#] / [TotalPages#], bu sayfada [COUNT(MasterData1)]")})},
        100);
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    // 100 mm paper, 10 mm margins: 302.36 units, minus header and footer: 13 rows a page
    QCOMPARE(r.pages.size(), 8);
    const auto pages = textsByPage(r);
    for (int i = 0; i < pages.size(); ++i) {
        const int rows = qMin(13, 100 - i * 13);
        QCOMPARE(pages[i].size(), rows + 2);
        QCOMPARE(pages[i].first(), QStringLiteral("Misafir Listesi"));
        QCOMPARE(pages[i].last(),
                 QStringLiteral("Sayfa %1 / 8, bu sayfada %2").arg(i + 1).arg(rows));
        QCOMPARE(pages[i][1], QStringLiteral("Misafir %1").arg(i * 13 + 1));
    }
    // The footer sits at the bottom margin
    const PagePrimitive *footer = findText(r.pages[0], "Sayfa 1 / 8, bu sayfada 13");
    QVERIFY(footer);
    QCOMPARE(footer->rect.top() - 1 + 20, r.pages[0].height - 10 * 96 / 25.4);
}

void TestReportPreparer::titleFirstSummaryLast()
{
    ReportDataSources sources;
    sources.add(guests(25));
    auto header = band(ReportBand::Kind::Header, "Header1", 25, 20, {memo("Adı")});
    header.reprintOnNewPage = true;
    auto pageHeader = band(ReportBand::Kind::PageHeader, "PageHeader1", 12, 10, {memo("(devam)")});
    pageHeader.printOnFirstPage = false;
    const auto t = singlePage(
        {band(ReportBand::Kind::ReportTitle, "ReportTitle1", 0, 20, {memo("Başlık")}), pageHeader,
         header,
         band(ReportBand::Kind::MasterData, "MasterData1", 50, 20, {memo("[Fr_Rapor.\"ADI\"]")}),
         band(ReportBand::Kind::Footer, "Footer1", 80, 20,
              {memo("Toplam [SUM(<Fr_Rapor.\"UCRET\">)]")}),
         band(ReportBand::Kind::ReportSummary, "ReportSummary1", 110, 20, {memo("Son")})},
        100);
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    const auto pages = textsByPage(r);
    QVERIFY(pages.size() >= 2);
    QCOMPARE(pages.first().mid(0, 2), (QStringList{"Başlık", "Adı"}));
    QCOMPARE(pages[1].mid(0, 2), (QStringList{"(devam)", "Adı"}));
    for (int i = 1; i < pages.size(); ++i)
        QVERIFY(!pages[i].contains("Başlık"));
    // The footer closes the rows; the summary comes last, here on a page of its own
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[1].last(), QStringLiteral("Toplam 3250"));
    QCOMPARE(pages[2], (QStringList{"(devam)", "Son"}));
}

void TestReportPreparer::groupsWithHeadersFootersAndTotals()
{
    ReportDataSources sources;
    sources.add(guests(6)); // DE DE TC TC TC GB
    auto group = band(ReportBand::Kind::GroupHeader, "GroupHeader1", 10, 20,
                      {memo("Grup [Fr_Rapor.\"UYRUK\"] ([COUNT(MasterData1)])")});
    group.condition = "<Fr_Rapor.\"UYRUK\">";
    const auto t = singlePage(
        {group,
         band(ReportBand::Kind::MasterData, "MasterData1", 40, 20,
              {memo("[Line#] [Fr_Rapor.\"ADI\"]")}),
         band(ReportBand::Kind::GroupFooter, "GroupFooter1", 70, 20,
              {memo("Ara toplam [SUM(<Fr_Rapor.\"UCRET\">, MasterData1)] son [Fr_Rapor.\"ADI\"]")}),
         band(ReportBand::Kind::ReportSummary, "ReportSummary1", 100, 20,
              {memo("Genel [SUM(<Fr_Rapor.\"UCRET\">, MasterData1)] en çok "
                    "[MAX(<Fr_Rapor.\"UCRET\">)]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    QCOMPARE(
        textsOf(r.pages[0]),
        (QStringList{"Grup DE (2)", "1 Misafir 1", "2 Misafir 2", "Ara toplam 30 son Misafir 2",
                     "Grup TC (3)", "1 Misafir 3", "2 Misafir 4", "3 Misafir 5",
                     "Ara toplam 120 son Misafir 5", "Grup GB (1)", "1 Misafir 6",
                     "Ara toplam 60 son Misafir 6", "Genel 210 en çok 60"}));
}

void TestReportPreparer::headerAndFooterSkippedWithoutRows()
{
    ReportDataSources sources;
    sources.add(guests(0));
    const auto t = singlePage(
        {band(ReportBand::Kind::Header, "Header1", 0, 20, {memo("Başlık satırı")}),
         band(ReportBand::Kind::MasterData, "MasterData1", 30, 20, {memo("[Fr_Rapor.\"ADI\"]")}),
         band(ReportBand::Kind::Footer, "Footer1", 60, 20, {memo("Alt satır")}),
         band(ReportBand::Kind::ReportSummary, "ReportSummary1", 90, 20,
              {memo("Kayıt yok: [COUNT(MasterData1)]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(textsOf(r.pages[0]), QStringList{"Kayıt yok: 0"});
    // An empty list is a known band with no rows, not a fault of the template
    QVERIFY(r.warnings.isEmpty());
}

void TestReportPreparer::unknownDataSetPrintsNoRowsButTheRest()
{
    ReportDataSources sources;
    sources.add(guests(2));
    auto other = band(ReportBand::Kind::MasterData, "MasterData2", 40, 20, {memo("yabancı")});
    other.dataSetName = "frxDBDataset1";
    const auto t = singlePage(
        {band(ReportBand::Kind::ReportTitle, "ReportTitle1", 0, 20, {memo("Başlık")}), other,
         band(ReportBand::Kind::MasterData, "MasterData1", 70, 20, {memo("[Fr_Rapor.\"ADI\"]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY(r.ok());
    QCOMPARE(textsOf(r.pages[0]), (QStringList{"Başlık", "Misafir 1", "Misafir 2"}));
    QVERIFY(r.warnings.join('\n').contains("frxDBDataset1"));
}

void TestReportPreparer::unconnectedDataSetRefused_data()
{
    QTest::addColumn<QString>("dataSetName");
    QTest::addColumn<QString>("memoText");
    QTest::addColumn<bool>("refused");
    QTest::newRow("band bound to Fr_Rapor_Ust") << "Fr_Rapor_Ust"
                                                << "x" << true;
    QTest::newRow("field of Fr_Rapor_Alt") << "Fr_Rapor"
                                           << "[<Fr_Rapor_Alt.\"ADI\">]" << true;
    QTest::newRow("other letter case") << "Fr_Rapor"
                                       << "[FR_RAPOR_UST.\"ADI\"]" << true;
    QTest::newRow("name only in plain text") << "Fr_Rapor"
                                             << "Fr_Rapor_Ust yok" << false;
    QTest::newRow("Fr_Rapor itself") << "Fr_Rapor"
                                     << "[Fr_Rapor.\"ADI\"]" << false;
}

void TestReportPreparer::unconnectedDataSetRefused()
{
    QFETCH(QString, dataSetName);
    QFETCH(QString, memoText);
    QFETCH(bool, refused);
    ReportDataSources sources;
    sources.add(guests(2));
    sources.declareUnconnected("Fr_Rapor_Ust");
    sources.declareUnconnected("Fr_Rapor_Alt");
    auto data = band(ReportBand::Kind::MasterData, "MasterData1", 0, 20, {memo(memoText)});
    data.dataSetName = dataSetName;
    const PreparedReport r = ReportPreparer(sources).prepare(singlePage({data}));
    QCOMPARE(!r.ok(), refused);
    if (refused) {
        QVERIFY(r.pages.isEmpty());
        QVERIFY(r.error.contains("veriye bağlı değil"));
    }
}

void TestReportPreparer::stretchedMemoGrowsBandAndShiftsNext()
{
    auto source = std::make_shared<MemoryDataSource>("Fr_Rapor", QStringList{"NOT"});
    source->addRow({QString("Uzun bir not ").repeated(20)});
    source->addRow({"kısa"});
    ReportDataSources sources;
    sources.add(source);
    auto stretching = memo("[Fr_Rapor.\"NOT\"]", 0, 0, 150, 18);
    stretching.stretchMode = ReportObject::StretchMode::ActualHeight;
    auto below = memo("altında", 0, 18, 150, 18);
    auto data = band(ReportBand::Kind::MasterData, "MasterData1", 0, 36, {stretching, below});
    data.stretched = true;
    const PreparedReport r = ReportPreparer(sources).prepare(singlePage({data}));
    const PreparedPage &page = r.pages[0];
    const QList<PagePrimitive> &items = page.items;
    QCOMPARE(items.size(), 4);
    const double grownHeight = items[0].rect.height() + 2;
    QVERIFY2(grownHeight > 60, qPrintable(QString::number(grownHeight)));
    // The object below moved down by the growth; the next row starts after the grown band
    QCOMPARE(items[1].rect.top(), items[0].rect.top() - 1 + grownHeight + 1);
    QCOMPARE(items[2].rect.top(), items[1].rect.bottom() + 1 + 1);
    QCOMPARE(items[2].text, QStringLiteral("kısa"));
    QCOMPARE(items[3].rect.top() - items[2].rect.top(), 18.0);
}

void TestReportPreparer::bothDataSetsReachable()
{
    auto firma =
        std::make_shared<MemoryDataSource>("Fr_Firma", QStringList{"UNVANI", "TAHSISKODU"});
    firma->addRow({"Başka Otel", "1"});
    firma->addRow({"Çamlıca Otel", "3406012"});
    firma->setCurrentRow(1);
    ReportDataSources sources;
    sources.add(guests(2));
    sources.add(firma);
    const auto t = singlePage({band(ReportBand::Kind::ReportTitle, "ReportTitle1", 0, 20,
                                    {memo("[Fr_Firma.\"UNVANI\"] ([Fr_Firma.\"TAHSISKODU\"])")}),
                               band(ReportBand::Kind::MasterData, "MasterData1", 30, 20,
                                    {memo("[Fr_Rapor.\"ADI\"] @ [Fr_Firma.\"UNVANI\"]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QCOMPARE(textsOf(r.pages[0]), (QStringList{"Çamlıca Otel (3406012)", "Misafir 1 @ Çamlıca Otel",
                                               "Misafir 2 @ Çamlıca Otel"}));
}

void TestReportPreparer::rebindingShowsNewRows()
{
    const auto t = singlePage(
        {band(ReportBand::Kind::MasterData, "MasterData1", 0, 20, {memo("[Fr_Rapor.\"ADI\"]")})});
    ReportDataSources sources;
    auto work = std::make_shared<MemoryDataSource>("Fr_Rapor", QStringList{"ADI"});
    work->addRow({"İş tablosu"});
    sources.add(work);
    QCOMPARE(textsOf(ReportPreparer(sources).prepare(t).pages[0]), QStringList{"İş tablosu"});
    sources.add(guests(2)); // same name: replaces the earlier binding
    QCOMPARE(textsOf(ReportPreparer(sources).prepare(t).pages[0]),
             (QStringList{"Misafir 1", "Misafir 2"}));
}

void TestReportPreparer::rowCountWithoutDataSet()
{
    auto data = band(ReportBand::Kind::MasterData, "MasterData1", 0, 20, {memo("Satır [Line#]")});
    data.dataSetName.clear();
    data.rowCount = 3;
    const PreparedReport r = ReportPreparer(ReportDataSources()).prepare(singlePage({data}));
    QCOMPARE(textsOf(r.pages[0]), (QStringList{"Satır 1", "Satır 2", "Satır 3"}));
}

void TestReportPreparer::startNewPageOnGroup()
{
    ReportDataSources sources;
    sources.add(guests(6));
    auto group = band(ReportBand::Kind::GroupHeader, "GroupHeader1", 0, 20,
                      {memo("[Fr_Rapor.\"UYRUK\"] sayfa [Page#]")});
    group.condition = "Fr_Rapor.\"UYRUK\"";
    group.startNewPage = true;
    const auto t = singlePage({group, band(ReportBand::Kind::MasterData, "MasterData1", 30, 20,
                                           {memo("[Fr_Rapor.\"ADI\"]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QCOMPARE(r.pages.size(), 3);
    QCOMPARE(textsOf(r.pages[0]).first(), QStringLiteral("DE sayfa 1"));
    QCOMPARE(textsOf(r.pages[1]).first(), QStringLiteral("TC sayfa 2"));
    QCOMPARE(textsOf(r.pages[2]), (QStringList{"GB sayfa 3", "Misafir 6"}));
}

// Each level's header prints its own column, however many expressions are parsed after the
// groups' conditions; headers that name an outline text make the outline, nested as they are
void TestReportPreparer::nestedGroupsKeepTheirColumnsAndOutline()
{
    ReportDataSources sources;
    sources.add(guests(6)); // DE DE TC TC TC GB
    auto outer = band(ReportBand::Kind::GroupHeader, "GroupHeader1", 0, 20,
                      {memo("Uyruk [Fr_Rapor.\"UYRUK\"]")});
    outer.condition = "Fr_Rapor.\"UYRUK\"";
    outer.extraAttributes.append(XmlAttribute{"OutlineText", "Fr_Rapor.\"UYRUK\""});
    auto inner = band(ReportBand::Kind::GroupHeader, "GroupHeader2", 30, 20,
                      {memo("Ücret [Fr_Rapor.\"UCRET\"] [Fr_Rapor.\"NOT\"]")});
    inner.condition = "Fr_Rapor.\"UCRET\" div 30";
    inner.extraAttributes.append(XmlAttribute{"OutlineText", "[Fr_Rapor.\"UCRET\" div 30]"});
    const auto t =
        singlePage({outer, inner,
                    band(ReportBand::Kind::MasterData, "MasterData1", 60, 20,
                         {memo("[Fr_Rapor.\"ADI\"] [Fr_Rapor.\"UYRUK\"] [Fr_Rapor.\"UCRET\"]")})});
    const PreparedReport r = ReportPreparer(sources).prepare(t);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(textsOf(r.pages[0]),
             (QStringList{"Uyruk DE", "Ücret 10 ", "Misafir 1 DE 10", "Misafir 2 DE 20", "Uyruk TC",
                          "Ücret 30 ", "Misafir 3 TC 30", "Misafir 4 TC 40", "Misafir 5 TC 50",
                          "Uyruk GB", "Ücret 60 ", "Misafir 6 GB 60"}));
    QList<std::pair<QString, int>> outline;
    for (const OutlineEntry &e : r.outline) {
        outline.append({e.text, e.level});
        QCOMPARE(e.page, 0);
    }
    QCOMPARE(outline, (QList<std::pair<QString, int>>{
                          {"DE", 0}, {"0", 1}, {"TC", 0}, {"1", 1}, {"GB", 0}, {"2", 1}}));
    QCOMPARE(r.outline[1].top - r.outline[0].top, 20.0);
}

void TestReportPreparer::unsupportedObjectBecomesWarning()
{
    ReportObject chart;
    chart.kind = ReportObject::Kind::Unsupported;
    chart.className = "TfrxChartView";
    chart.name = "Chart1";
    chart.width = 100;
    chart.height = 50;
    ReportTemplate t = singlePage(
        {band(ReportBand::Kind::ReportTitle, "ReportTitle1", 0, 60, {chart, memo("Başlık", 120)})});
    t.scriptText = "begin\n  ShowMessage('x');\nend.";
    const PreparedReport r = ReportPreparer(ReportDataSources()).prepare(t);
    QVERIFY(r.ok());
    QCOMPARE(r.pages[0].items.size(), 2);
    QCOMPARE(r.pages[0].items[0].kind, PagePrimitive::Kind::Warning);
    QVERIFY(r.pages[0].items[0].text.contains("TfrxChartView"));
    QVERIFY(r.warnings.join('\n').contains("TfrxChartView"));
    QVERIFY(r.warnings.join('\n').contains("betiği"));
}

void TestReportPreparer::emptyTemplateGivesNoPages()
{
    const PreparedReport r = ReportPreparer(ReportDataSources()).prepare(ReportTemplate());
    QVERIFY(r.ok());
    QVERIFY(r.pages.isEmpty());
}

void TestReportPreparer::progressCanCancel()
{
    ReportDataSources sources;
    sources.add(guests(500));
    const auto t = singlePage(
        {band(ReportBand::Kind::MasterData, "MasterData1", 0, 100, {memo("[Fr_Rapor.\"ADI\"]")})});
    ReportPreparer preparer(sources);
    QList<int> seen;
    preparer.setProgressHandler([&](int pages) {
        seen.append(pages);
        return pages < 3;
    });
    const PreparedReport r = preparer.prepare(t);
    QVERIFY(!r.ok());
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
}

namespace {
// A list long enough for many pages that shows the total page count, so it is prepared twice
ReportTemplate longList(int paperHeight)
{
    ReportPage page;
    page.paperHeight = paperHeight;
    auto band = [](ReportBand::Kind kind, const QString &name, double top, const QString &text) {
        ReportBand b;
        b.kind = kind;
        b.name = name;
        b.top = top;
        b.height = 20;
        b.width = 700;
        ReportObject o;
        o.kind = ReportObject::Kind::Memo;
        o.width = 600;
        o.height = 18;
        o.text = text;
        b.objects.append(o);
        if (kind == ReportBand::Kind::MasterData)
            b.dataSetName = "Fr_Rapor";
        return b;
    };
    page.bands = {
        band(ReportBand::Kind::PageHeader, "PageHeader1", 0, "Misafir Listesi"),
        band(ReportBand::Kind::MasterData, "MasterData1", 30,
             "[Line#]. [Fr_Rapor.\"ADI\"] [Fr_Rapor.\"UYRUK\"]"),
        band(ReportBand::Kind::PageFooter, "PageFooter1", 90, "Sayfa [Page#] / [TotalPages#]")};
    ReportTemplate t;
    t.pages.append(page);
    return t;
}

// Restores the store's settings a test changed
struct StoreSettings
{
    qint64 limit = PreparedPageStore::memoryLimit();
    ~StoreSettings()
    {
        PreparedPageStore::setMemoryLimit(limit);
        PreparedPageStore::setTemporaryFolder(QString());
    }
};
} // namespace

// Pages moved to a temporary file read back as they were made in memory; the file goes with
// the report
void TestReportPreparer::pagesKeptOnDiskReadBackAsPrepared()
{
    const StoreSettings restore;
    ReportDataSources sources;
    sources.add(guests(3000));
    const ReportTemplate t = longList(100);

    PreparedPageStore::setMemoryLimit(qint64(1) << 40);
    const PreparedReport inMemory = ReportPreparer(sources).prepare(t);
    QVERIFY(inMemory.ok());
    QVERIFY(inMemory.pages.temporaryFileName().isEmpty());
    QVERIFY(inMemory.pages.size() > 200);
    const QString expected = PreparedReportDumper::dumpToString(inMemory);

    QTemporaryDir folder;
    PreparedPageStore::setTemporaryFolder(folder.path());
    PreparedPageStore::setMemoryLimit(1);
    QString fileName;
    {
        const PreparedReport onDisk = ReportPreparer(sources).prepare(t);
        QVERIFY(onDisk.ok());
        fileName = onDisk.pages.temporaryFileName();
        QVERIFY(fileName.startsWith(folder.path()));
        QVERIFY(QFile::exists(fileName));
        QCOMPARE(PreparedReportDumper::dumpToString(onDisk), expected);
        // A copy shares the pages, and reads them back in any order
        const PreparedReport copy = onDisk;
        const int last = copy.pages.size() - 1;
        QCOMPARE(textsOf(copy.pages[last]), textsOf(inMemory.pages[last]));
        QCOMPARE(textsOf(copy.pages[0]), textsOf(inMemory.pages[0]));
        // Saved as a prepared-report file page by page, it opens as it was made
        const QString saved = QDir(folder.path()).filePath("liste.fpx");
        QString error;
        QVERIFY2(PreparedReportFile::save(onDisk, saved, &error), qPrintable(error));
        PreparedReport opened;
        QVERIFY2(PreparedReportFile::load(saved, opened, &error), qPrintable(error));
        QCOMPARE(PreparedReportDumper::dumpToString(opened), expected);
        QVERIFY(QFile::remove(saved));
    }
    QVERIFY(!QFile::exists(fileName));
    // The first pass's pages went too
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

// A report that outgrows the limit halfway: the pages kept as they are so far are encoded with
// the rest, and every page reads back as it was made
void TestReportPreparer::pagesKeptAsTheyAreUntilTheLimitThenEncoded()
{
    const StoreSettings restore;
    ReportDataSources sources;
    sources.add(guests(3000));
    const ReportTemplate t = longList(100);
    PreparedPageStore::setMemoryLimit(qint64(1) << 40);
    const PreparedReport asMade = ReportPreparer(sources).prepare(t);
    QVERIFY(asMade.ok());
    qint64 items = 0;
    for (const PreparedPage &page : asMade.pages)
        items += page.items.size();

    // Items count 64 bytes each against the limit
    PreparedPageStore::setMemoryLimit(items * 64 / 2);
    const PreparedReport switched = ReportPreparer(sources).prepare(t);
    QVERIFY(switched.ok());
    QCOMPARE(switched.pages.size(), asMade.pages.size());
    QCOMPARE(PreparedReportDumper::dumpToString(switched),
             PreparedReportDumper::dumpToString(asMade));
    QVERIFY(switched.pages.encodedBytes() > 0);
}

// A disk that fills while pages are kept ends the report with the reason, never a short report
void TestReportPreparer::fullDiskEndsThePreparationInTurkish()
{
    const StoreSettings restore;
    ReportDataSources sources;
    sources.add(guests(3000));
    FullDisk disk;
    std::unique_ptr<FileSizeLimit> limit;
    if (disk.isMounted())
        disk.fill();
    else
        limit = std::make_unique<FileSizeLimit>(4096);
    PreparedPageStore::setTemporaryFolder(disk.path());
    PreparedPageStore::setMemoryLimit(1);
    {
        const PreparedReport r = ReportPreparer(sources).prepare(longList(100));
        limit.reset();
        QVERIFY(!r.ok());
        QVERIFY2(r.error.startsWith("Rapor sayfaları geçici dosyaya yazılamadı: "),
                 qPrintable(r.error));
    }
    disk.drain();
    QCOMPARE(folderEntries(disk.path()), QStringList());
}

// A page that cannot be read back from the temporary file (the file cut short under the
// report) fails every output that needed it, and leaves the earlier file of the name as it was
void TestReportPreparer::pageLostFromTheFileFailsTheOutputs()
{
    const StoreSettings restore;
    ReportDataSources sources;
    sources.add(guests(3000));
    QTemporaryDir folder;
    PreparedPageStore::setTemporaryFolder(folder.path());
    PreparedPageStore::setMemoryLimit(1);
    const PreparedReport r = ReportPreparer(sources).prepare(longList(100));
    QVERIFY(r.ok());
    QVERIFY(r.pages.error().isEmpty());
    QVERIFY(QFile::resize(r.pages.temporaryFileName(), 0));

    struct Output
    {
        const char *name;
        std::function<bool(const QString &, QString *)> write;
    };
    const Output outputs[] = {
        {"liste.pdf", [&](const QString &path,
                          QString *error) { return PdfExporter::exportToFile(r, path, error); }},
        {"liste.fpx", [&](const QString &path,
                          QString *error) { return PreparedReportFile::save(r, path, error); }},
    };
    for (const Output &o : outputs) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(o.name));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("önceki");
        earlier.close();
        QString error;
        QVERIFY2(!o.write(path, &error), o.name);
        QVERIFY2(error.startsWith("Raporun ") &&
                     error.contains(". sayfası geçici dosyadan okunamadı: "),
                 qPrintable(error));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("önceki"));
        earlier.close();
    }
}

// Only the pass whose pages are kept is announced; its copy sees the pages as they are made
void TestReportPreparer::finalPassSharesItsPagesAsTheyAreMade()
{
    ReportDataSources sources;
    sources.add(guests(100));
    ReportPreparer preparer(sources);
    QList<PreparedReport> announced;
    QList<int> seenThroughCopy;
    preparer.setFinalPassHandler([&](const PreparedReport &pages) { announced.append(pages); });
    preparer.setProgressHandler([&](int) {
        if (!announced.isEmpty())
            seenThroughCopy.append(announced.last().pages.size());
        return true;
    });
    const PreparedReport r = preparer.prepare(longList(100));
    QVERIFY(r.ok());
    // Shown total pages: prepared twice, the second pass kept
    QCOMPARE(announced.size(), 1);
    QCOMPARE(seenThroughCopy.size(), r.pages.size());
    QCOMPARE(seenThroughCopy.first(), 1);
    QCOMPARE(seenThroughCopy.last(), r.pages.size());
    PreparedReport sharedPages, keptPages;
    sharedPages.pages = announced.first().pages;
    keptPages.pages = r.pages;
    QCOMPARE(PreparedReportDumper::dumpToString(sharedPages),
             PreparedReportDumper::dumpToString(keptPages));
}

QTEST_MAIN(TestReportPreparer)
#include "tst_reportpreparer.moc"
