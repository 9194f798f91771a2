/*
 * A Qt Test suite for the report preview widget and its dialog. Most tests build a small prepared
 * report in memory with threePages, hand it to a ReportPreviewWidget or ReportPreviewDialog, and
 * drive it through its actions, spin box, scroll bar, zoom combo, outline tree, thumbnail list and
 * mouse clicks. They then check the current page, the zoom, the search marks, painted pixels and
 * the files it writes. Tests that measure geometry or grab pixels first wait for the window to be
 * exposed, because layout and painting depend on the widget being shown. The two helpers in the
 * anonymous namespace judge whether a toolbar has pushed commands into its overflow menu. The last
 * test prepares a report from a template and in-memory rows, so its outline comes from real group
 * headers.
 */
#include "MemoryDataSource.h"
#include "PageCanvas.h"
#include "PageThumbnails.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TemplateReader.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPageLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <QtTest>

namespace {

// The bar's own button that opens what does not fit; shown only when something is folded away.
bool folds(const QToolBar *bar)
{
    // Only direct children are searched; the name is the one Qt gives the toolbar's extension
    // button, which exists even when hidden, so its visibility is what signals folding.
    for (const QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button") && b->isVisible())
            return true;
    }
    return false;
}

// Every command of the bar is in sight, not folded into its extension menu.
bool allInSight(const QToolBar *bar)
{
    // Separators and hidden actions are skipped; they have no widget to place.
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QWidget *w = bar->widgetForAction(a);
        // A command fails the check if it has no widget, its widget is hidden, or its geometry
        // sticks out past the bar's own rectangle, meaning it was clipped or moved to the overflow
        // menu.
        if (!w || !w->isVisible() || !bar->rect().contains(w->geometry()))
            return false;
    }
    return true;
}

} // namespace

// The preview on the offscreen platform: navigation, zoom, warnings and export.
class TestReportPreviewWidget : public QObject
{
    Q_OBJECT
private slots:
    void captionsAreTurkish();
    void pagesAddedWhilePreparedShowUp();
    void navigatesPages();
    void zoomChangesPaperSize();
    void emptyReportDisablesCommands();
    void warningsShownAndDrawn();
    void exportsPdf();
    void findsTextAcrossPages_data();
    void findsTextAcrossPages();
    void findMarksEveryHitOfThePage();
    void outlineListsPages();
    void savedReportOpensAsItWas();
    void pageSetupAnnouncesLayout();
    void toolBarFitsADeskWindow();
    void navigationStaysInANarrowWindow();
    void zoomFollowsTheWindow();
    void scrollsThroughEveryPage();
    void longReportDrawsOnlyPagesInSight();
    void thumbnailsFollowAndLeadThePages();
    void outlineFromTheTemplatesGroups();

private:
    static PreparedReport threePages(bool withWarning = false);
};

// Builds three pages of the same paper size. Each page has one text item at (40, 40, 300, 20)
// reading "Sayfa N — …" with N counting from 1, so page index 1 holds "Sayfa 2". With withWarning,
// each page also gets a Warning item at (40, 80, 200, 60), and the report records one warning line
// for the label above the pages.
PreparedReport TestReportPreviewWidget::threePages(bool withWarning)
{
    PreparedReport report;
    for (int i = 0; i < 3; ++i) {
        PreparedPage page{793.7, 1122.5, {}};
        PagePrimitive text;
        text.kind = PagePrimitive::Kind::Text;
        text.rect = QRectF(40, 40, 300, 20);
        text.text = QStringLiteral("Sayfa %1 — Şükrü Çağlayan").arg(i + 1);
        page.items.append(text);
        if (withWarning) {
            PagePrimitive warning;
            warning.kind = PagePrimitive::Kind::Warning;
            warning.rect = QRectF(40, 80, 200, 60);
            warning.text = "Desteklenmeyen nesne: TfrxChartView";
            page.items.append(warning);
        }
        report.pages.append(page);
    }
    if (withWarning)
        report.warnings.append("Desteklenmeyen nesne: TfrxChartView (Chart1)");
    return report;
}

// A report still being prepared shares its pages with the preview: the ones added since show
// on the next refresh, with their thumbnails, outline entries and the page count
void TestReportPreviewWidget::pagesAddedWhilePreparedShowUp()
{
    // The report is a local copy that keeps growing after setReport; the test expects the widget
    // to see pages appended here, which is the shared-pages rule the comment above states.
    PreparedReport growing = threePages();
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(growing);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.setCurrentPage(2);
    // A fresh three-page report supplies its first two pages, so the appended pages 3 and 4 read
    // "Sayfa 1" and "Sayfa 2".
    const PreparedReport more = threePages();
    for (int i = 0; i < 2; ++i)
        growing.pages.append(more.pages.at(i));
    // Not shown before the refresh: the canvas is laid out for three
    QCOMPARE(preview.pageCount(), 3);
    // pagesAdded is the refresh call; before it the count stays 3, after it 5, and the shown page
    // (2) must not move.
    preview.pagesAdded();
    QCOMPARE(preview.pageCount(), 5);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(preview.thumbnailView()->model()->rowCount(), 5);
    QCOMPARE(preview.outlineTree()->topLevelItemCount(), 5);
    // Outline row 4 is the second appended page, taken from index 1 of the fresh report, hence
    // "Sayfa 2" in its tooltip.
    QCOMPARE(preview.outlineTree()->topLevelItem(4)->toolTip(0),
             QStringLiteral("Sayfa 2 — Şükrü Çağlayan"));
    // Index 4 only exists after the refresh; setCurrentPage clamps, so reaching 4 proves the new
    // pages are navigable.
    preview.setCurrentPage(4);
    QCOMPARE(preview.currentPage(), 4);
    QVERIFY(preview.findChildren<QLabel *>().size() > 0);
}

void TestReportPreviewWidget::captionsAreTurkish()
{
    ReportPreviewWidget preview;
    QStringList texts;
    // Every QAction owned by the widget is gathered, so the captions are found whether they sit on
    // a toolbar, in a menu or nowhere visible.
    for (QAction *a : preview.findChildren<QAction *>())
        texts.append(a->text());
    for (const char *expected :
         {"Yazdır", "PDF Olarak Kaydet", "Yakınlaştır", "Uzaklaştır", "İlk Sayfa", "Önceki Sayfa",
          "Sonraki Sayfa", "Son Sayfa", "Aç", "Kaydet", "Bul", "Ana Hatlar", "Sayfa Ayarları"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
}

void TestReportPreviewWidget::navigatesPages()
{
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.pageCount(), 3);
    QCOMPARE(preview.currentPage(), 0);

    // Looks an action up by its caption; it returns null when none matches, which would crash the
    // calls below instead of failing cleanly.
    auto action = [&](const char *text) {
        for (QAction *a : preview.findChildren<QAction *>()) {
            if (a->text() == QString::fromUtf8(text))
                return a;
        }
        return static_cast<QAction *>(nullptr);
    };
    // On the first page the previous-page command is disabled; on the last page, further down, the
    // next-page command is.
    QVERIFY(!action("Önceki Sayfa")->isEnabled());
    action("Sonraki Sayfa")->trigger();
    QCOMPARE(preview.currentPage(), 1);
    action("Son Sayfa")->trigger();
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!action("Sonraki Sayfa")->isEnabled());
    // Triggering a disabled action does nothing, so the page stays at 2.
    action("Sonraki Sayfa")->trigger();
    QCOMPARE(preview.currentPage(), 2);
    action("İlk Sayfa")->trigger();
    QCOMPARE(preview.currentPage(), 0);

    QSpinBox *spin = preview.findChild<QSpinBox *>();
    QVERIFY(spin);
    // The spin box counts pages from 1, so three pages give a maximum of 3 and the value 2 maps to
    // page index 1.
    QCOMPARE(spin->maximum(), 3);
    spin->setValue(2);
    QCOMPARE(preview.currentPage(), 1);
    // An index past the end is clamped to the last page, 2, and the spin box follows with 3.
    preview.setCurrentPage(99);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(spin->value(), 3);
}

void TestReportPreviewWidget::zoomChangesPaperSize()
{
    ReportPreviewWidget preview;
    preview.setReport(threePages());
    PageCanvas *canvas = preview.findChild<PageCanvas *>();
    QVERIFY(canvas);
    // A new report starts at 100%. One zoomIn step from 1.0 gives 1.25, and one zoomOut step from
    // 0.5 gives 0.25. The canvas resizes with the zoom even without being shown.
    QCOMPARE(preview.zoom(), 1.0);
    const QSize at100 = canvas->size();
    preview.zoomIn();
    QCOMPARE(preview.zoom(), 1.25);
    QVERIFY(canvas->width() > at100.width());
    preview.setZoom(0.5);
    preview.zoomOut();
    QCOMPARE(preview.zoom(), 0.25);
    // At 0.25 the canvas must be narrower than half its width at 1.0, so the paper, not just a
    // margin, shrank.
    QVERIFY(canvas->width() < at100.width() / 2);
}

void TestReportPreviewWidget::emptyReportDisablesCommands()
{
    ReportPreviewWidget preview;
    // An empty report must leave print and export disabled, keep the page at 0 whatever index is
    // asked for, and still paint without failing.
    preview.setReport(PreparedReport());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(!preview.printAction()->isEnabled());
    QVERIFY(!preview.exportPdfAction()->isEnabled());
    preview.setCurrentPage(1);
    QCOMPARE(preview.currentPage(), 0);
    QVERIFY(!preview.grab().isNull());
}

void TestReportPreviewWidget::warningsShownAndDrawn()
{
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages(true));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    bool found = false;
    // The warning text has to appear in a visible label, not only in the report's list.
    for (QLabel *label : preview.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().contains("TfrxChartView"))
            found = true;
    }
    QVERIFY(found);

    // The marker box is painted in its warning colour on screen
    PageCanvas *canvas = preview.findChild<PageCanvas *>();
    const QImage image = canvas->grab().toImage();
    // s converts 96-dpi units to the canvas's logical dpi. At 96 dpi it is 1, giving the point
    // (152, 142). The 12 is taken as the offset of the page on the canvas. The point 140 by 130 in
    // page units lies inside the warning rectangle, which spans x 40 to 240 and y 80 to 140.
    const double s = canvas->logicalDpiX() / 96.0;
    const QColor inside = image.pixelColor(int(12 + 140 * s), int(12 + 130 * s));
    QCOMPARE(inside, QColor(0xFF, 0xF4, 0xC0));
}

void TestReportPreviewWidget::exportsPdf()
{
    ReportPreviewWidget preview;
    // The second argument gives the report a name; the export needs no shown window.
    preview.setReport(threePages(true), "Liste");
    QTemporaryDir dir;
    QString error;
    QVERIFY2(preview.exportPdf(dir.filePath("liste.pdf"), &error), qPrintable(error));
    QFile pdf(dir.filePath("liste.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Each PDF page object carries "/Type /Page" followed by a newline or a space. Those endings
    // rule out "/Type /Pages", so the sum counts only pages and must equal the report's 3.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), qsizetype(3));
}

void TestReportPreviewWidget::findsTextAcrossPages_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QList<int>>("pagesOfHits");
    // Each page holds "Sayfa N — Şükrü Çağlayan"; the search starts on the shown page
    QTest::newRow("on every page, wraps round") << "çağlayan" << QList<int>{0, 1, 2, 0};
    // Only page index 1 holds "Sayfa 2", so repeating the find lands on the same page again.
    QTest::newRow("one page only") << "Sayfa 2" << QList<int>{1, 1};
    // -1 stands for a failed find; the loop then expects false and an empty highlight.
    QTest::newRow("nowhere") << "Öztürk" << QList<int>{-1};
}

void TestReportPreviewWidget::findsTextAcrossPages()
{
    QFETCH(QString, term);
    QFETCH(QList<int>, pagesOfHits);
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // One widget serves every find of a row, so each call starts where the previous one left the
    // current page and mark.
    for (int expected : pagesOfHits) {
        QCOMPARE(preview.findText(term), expected >= 0);
        if (expected >= 0) {
            QCOMPARE(preview.currentPage(), expected);
            // The highlight is in page units and equals the single text item's rectangle on every
            // page.
            QCOMPARE(preview.highlight(), QRectF(40, 40, 300, 20));
        } else {
            QVERIFY(preview.highlight().isNull());
        }
    }
}

// Every hit on the shown page is marked, the current one most; the next find moves the
// current mark along the same hits
void TestReportPreviewWidget::findMarksEveryHitOfThePage()
{
    PreparedReport report = threePages();
    PreparedPage first = report.pages.at(0);
    // Adds rows 1 and 2 at y 70 and 100 to the first page, so page 0 holds three matching items
    // stacked 30 units apart.
    for (int row = 1; row <= 2; ++row) {
        PagePrimitive text;
        text.kind = PagePrimitive::Kind::Text;
        text.rect = QRectF(40, 40 + 30 * row, 300, 20);
        text.text = QStringLiteral("Misafir %1 Çağlayan").arg(row);
        first.items.append(text);
    }
    // The page list holds copies, so the edited first page is written back before the report is
    // shown.
    report.pages.replace(0, first);
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(report);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QList<QRectF> all{QRectF(40, 40, 300, 20), QRectF(40, 70, 300, 20),
                            QRectF(40, 100, 300, 20)};
    QVERIFY(preview.findText(QStringLiteral("çağlayan")));
    // The first find marks all three hits of the page and makes the top one current; the second
    // keeps the same hits and moves the current mark to the next.
    QCOMPARE(preview.hits(), all);
    QCOMPARE(preview.highlight(), all[0]);
    QVERIFY(preview.findText(QStringLiteral("çağlayan")));
    QCOMPARE(preview.hits(), all);
    QCOMPARE(preview.highlight(), all[1]);
    QVERIFY(!preview.findText(QStringLiteral("Öztürk")));
    // A failed find clears the hits as well as the highlight.
    QVERIFY(preview.hits().isEmpty());

    // The pages below, scrolled into sight, show their hits marked too
    QVERIFY(preview.findText(QStringLiteral("çağlayan")));
    PageCanvas *canvas = preview.canvas();
    QCOMPARE(canvas->hits(1), QList<QRectF>{QRectF(40, 40, 300, 20)});
    const QImage drawn = canvas->grab().toImage();
    // toWidget maps a point on a given page to canvas pixels. (335, 50) lies inside page 1's hit
    // at 40 to 340 by 40 to 60. (335, 90) lies below every item, so it shows bare white paper.
    const QColor marked = drawn.pixelColor(canvas->toWidget(1, QPointF(335, 50)));
    const QColor plain = drawn.pixelColor(canvas->toWidget(1, QPointF(335, 90)));
    QCOMPARE(plain, QColor(Qt::white));
    // The mark is checked only as a warm tint, high red and reduced blue, not as an exact colour.
    QVERIFY2(marked.blue() < 230 && marked.red() > 240, qPrintable(marked.name()));
}

void TestReportPreviewWidget::outlineListsPages()
{
    ReportPreviewWidget preview;
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTreeWidget *outline = preview.outlineTree();
    // The outline panel starts hidden; its action toggles it on.
    QVERIFY(!outline->isVisible());
    preview.outlineAction()->trigger();
    QVERIFY(outline->isVisible());
    QCOMPARE(outline->topLevelItemCount(), 3);
    // Outline rows are named after pages counting from 1, and selecting a row moves the preview to
    // that page.
    QCOMPARE(outline->topLevelItem(2)->text(0), QStringLiteral("Sayfa 3"));
    outline->setCurrentItem(outline->topLevelItem(2));
    QCOMPARE(preview.currentPage(), 2);
}

void TestReportPreviewWidget::savedReportOpensAsItWas()
{
    PreparedReport report = threePages(true);
    PagePrimitive picture;
    picture.kind = PagePrimitive::Kind::Picture;
    picture.rect = QRectF(10, 10, 40, 30);
    // An 8 by 6 picture filled with one colour; reading pixel (3, 3) after reopening shows the
    // image data survived the file, not just its size.
    picture.image = QImage(8, 6, QImage::Format_ARGB32);
    picture.image.fill(QColor(10, 120, 200));
    PreparedPage second = report.pages.at(1);
    second.items.append(picture);
    // Page 1 then holds three items, text, warning and picture, which the item count after
    // reopening must match.
    report.pages.replace(1, second);
    ReportPreviewWidget preview;
    preview.setReport(report, "Liste");
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.fpx");
    QString error;
    QVERIFY2(preview.saveReportFile(path, &error), qPrintable(error));

    ReportPreviewWidget other;
    // A second widget opens the file, so nothing can come from the first one's memory.
    QVERIFY2(other.openReportFile(path, &error), qPrintable(error));
    QCOMPARE(other.pageCount(), 3);
    QCOMPARE(other.report().warnings, report.warnings);
    QCOMPARE(other.report().pages[1].items.size(), report.pages[1].items.size());
    QCOMPARE(other.report().pages[0].items[0].text, report.pages[0].items[0].text);
    QCOMPARE(other.report().pages[1].items.last().image.pixelColor(3, 3), QColor(10, 120, 200));
    // A loaded report enables printing just as setReport does.
    QVERIFY(other.printAction()->isEnabled());

    // A file that is not one leaves the shown report alone
    QFile junk(dir.filePath("junk.fpx"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    junk.close();
    // A failed open must report an error and keep the three pages already shown.
    QVERIFY(!other.openReportFile(junk.fileName(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(other.pageCount(), 3);
}

void TestReportPreviewWidget::pageSetupAnnouncesLayout()
{
    ReportPreviewWidget preview;
    preview.setReport(threePages());
    QList<QPageLayout> chosen;
    // The signal is recorded; applying a layout must announce it exactly once and unchanged.
    connect(&preview, &ReportPreviewWidget::pageLayoutChosen, this,
            [&](const QPageLayout &layout) { chosen.append(layout); });
    const QPageLayout landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    preview.applyPageLayout(landscape);
    QCOMPARE(chosen, QList<QPageLayout>{landscape});
}

void TestReportPreviewWidget::toolBarFitsADeskWindow()
{
    // The dialog is used here because toolbar room depends on the window around the preview.
    ReportPreviewDialog dialog;
    dialog.preview()->setReport(threePages());
    dialog.resize(1000, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ReportPreviewWidget *preview = dialog.preview();
    const QList<QToolBar *> bars{preview->toolBar(), preview->navigationBar()};
    for (QToolBar *bar : bars) {
        QVERIFY(!folds(bar));
        QVERIFY(allInSight(bar));
        // Bars show icons only, so each plain action needs an icon and a tooltip equal to its
        // caption. Widget actions such as the page spin box and the zoom combo have neither and
        // are skipped.
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Shown by their icons, named in Turkish by their tooltips
        for (QAction *a : bar->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction *>(a))
                continue;
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
            QCOMPARE(a->toolTip(), a->text());
        }
    }
    // Both bars together must fit the 1000-pixel dialog side by side.
    QVERIFY(preview->toolBar()->width() + preview->navigationBar()->width() <= dialog.width());
    // The export menu's parent widget is treated as the tool button that opens it, which must
    // carry an icon and the export tooltip.
    const auto exportButton = preview->exportMenu()->parentWidget();
    QVERIFY(!static_cast<QToolButton *>(exportButton)->icon().isNull());
    QCOMPARE(exportButton->toolTip(), QStringLiteral("Dışa Aktar"));
}

void TestReportPreviewWidget::navigationStaysInANarrowWindow()
{
    ReportPreviewDialog dialog;
    dialog.preview()->setReport(threePages());
    // At 560 pixels wide the command bar no longer fits and folds, while the navigation bar must
    // stay whole and end inside the preview.
    dialog.resize(560, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ReportPreviewWidget *preview = dialog.preview();
    // The commands fold away; the page navigation does not
    QVERIFY(folds(preview->toolBar()));
    QVERIFY(!folds(preview->navigationBar()));
    QVERIFY(allInSight(preview->navigationBar()));
    QVERIFY(preview->navigationBar()->geometry().right() < preview->width());
}

void TestReportPreviewWidget::zoomFollowsTheWindow()
{
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *canvas = preview.findChild<PageCanvas *>();
    auto *scroll = preview.findChild<QScrollArea *>();
    auto *combo = preview.findChild<QComboBox *>();
    QVERIFY(canvas && scroll && combo);

    // Page width mode names itself in the combo and sizes the canvas to the viewport's width, with
    // up to 4 pixels of slack for rounding.
    preview.pageWidthAction()->trigger();
    QCOMPARE(preview.zoomMode(), ReportPreviewWidget::ZoomMode::PageWidth);
    QCOMPARE(combo->currentText(), QStringLiteral("Sayfa Genişliği"));
    const int room = scroll->viewport()->width();
    QVERIFY2(canvas->width() <= room && canvas->width() >= room - 4,
             qPrintable(QStringLiteral("%1 in %2").arg(canvas->width()).arg(room)));
    // Narrower window, narrower page
    preview.resize(700, 700);
    // The resize is followed by a relayout that may arrive later, so the check is retried until it
    // holds.
    QTRY_VERIFY(canvas->width() <= scroll->viewport()->width());
    QVERIFY(canvas->width() >= scroll->viewport()->width() - 4);

    preview.wholePageAction()->trigger();
    QCOMPARE(preview.zoomMode(), ReportPreviewWidget::ZoomMode::WholePage);
    QCOMPARE(combo->currentText(), QStringLiteral("Tüm Sayfa"));
    // One whole page in the window; the others follow it below
    const QSize viewport = scroll->viewport()->size();
    // pageRect is the paper alone; the 24 added is taken as the margin around it, 12 on each side.
    // One side must nearly fill the viewport and neither may exceed it.
    const QSize paper = canvas->pageRect(0).size() + QSize(24, 24);
    QVERIFY(paper.width() <= viewport.width() && paper.height() <= viewport.height());
    QVERIFY(paper.height() >= viewport.height() - 4 || paper.width() >= viewport.width() - 4);

    // A step of the zoom leaves the window's size to the clerk again
    preview.zoomIn();
    // Any manual zoom step drops the automatic mode back to Fixed.
    QCOMPARE(preview.zoomMode(), ReportPreviewWidget::ZoomMode::Fixed);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Tüm Sayfa")));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it to stand for a pick from the list.
    emit combo->activated(combo->currentIndex());
    QCOMPARE(preview.zoomMode(), ReportPreviewWidget::ZoomMode::WholePage);
}

// The pages stand one under the other: scrolling names the page being read, and going to a
// page scrolls to it
void TestReportPreviewWidget::scrollsThroughEveryPage()
{
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    PageCanvas *canvas = preview.canvas();
    QScrollBar *bar = preview.findChild<QScrollArea *>()->verticalScrollBar();
    // Pages are laid out top to bottom without overlap, and the canvas is tall enough for the last
    // one.
    QVERIFY(canvas->pageRect(1).top() > canvas->pageRect(0).bottom());
    QVERIFY(canvas->height() > canvas->pageRect(2).bottom());

    QList<int> announced;
    connect(&preview, &ReportPreviewWidget::currentPageChanged, this,
            [&](int page) { announced.append(page); });
    // Scrolling 20 pixels past page 1's top makes it the page being read. Scrolling to the bottom
    // gives page 2. The signal must fire once per change, {1, 2}, with no repeats.
    bar->setValue(canvas->pageRect(1).top() + 20);
    QCOMPARE(preview.currentPage(), 1);
    bar->setValue(bar->maximum());
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(announced, (QList<int>{1, 2}));
    preview.setCurrentPage(1);
    // Going to a page scrolls so its top is within 12 pixels of the viewport top.
    QVERIFY(qAbs(bar->value() - canvas->pageRect(1).top()) <= 12);
    QCOMPARE(preview.currentPage(), 1);

    // A zoom step keeps the page being read in the window
    preview.zoomIn();
    QCOMPARE(preview.currentPage(), 1);
    const QRect page = canvas->pageRect(1);
    // After zooming in, the scroll position must still fall between page 1's top, less 12, and its
    // bottom.
    QVERIFY(bar->value() >= page.top() - 12 && bar->value() < page.bottom());
}

void TestReportPreviewWidget::longReportDrawsOnlyPagesInSight()
{
    PreparedReport report;
    // 2000 pages make drawing every page or thumbnail too costly to go unnoticed in the counts
    // below.
    for (int i = 0; i < 2000; ++i) {
        PreparedPage page{793.7, 1122.5, {}};
        PagePrimitive text;
        text.kind = PagePrimitive::Kind::Text;
        text.rect = QRectF(40, 40, 300, 20);
        text.text = QStringLiteral("Sayfa %1").arg(i + 1);
        page.items.append(text);
        report.pages.append(page);
    }
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(report);
    // Thumbnails are switched on before showing, so the list is laid out and painted with the
    // window.
    preview.thumbnailsAction()->trigger();
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    PageCanvas *canvas = preview.canvas();
    QScrollArea *scroll = preview.findChild<QScrollArea *>();
    preview.setCurrentPage(1234);
    QCOMPARE(preview.currentPage(), 1234);
    scroll->viewport()->repaint();
    // lastPainted gives the first and last page index of the latest paint. A synchronous repaint
    // at page 1234 must start there and reach at most page 1235.
    QCOMPARE(canvas->lastPainted().first, 1234);
    QVERIFY(canvas->lastPainted().second <= 1235);
    // The thumbnails drawn are those in sight, not the whole report
    auto *model = static_cast<PageThumbnails *>(preview.thumbnailView()->model());
    QCOMPARE(model->rowCount(), 2000);
    preview.thumbnailView()->viewport()->repaint();
    // drawn counts thumbnails rendered; it must be above zero and well under 2000, bounded here by
    // 60.
    QVERIFY2(model->drawn() > 0 && model->drawn() < 60,
             qPrintable(QString::number(model->drawn())));

    // The highest zoom still reaches the last page
    preview.setZoom(8.0);
    preview.setCurrentPage(1999);
    QCOMPARE(preview.currentPage(), 1999);
    QVERIFY(canvas->pageRect(1999).bottom() < canvas->height());
    QVERIFY(scroll->verticalScrollBar()->maximum() >= canvas->pageRect(1999).top() - 12);
}

void TestReportPreviewWidget::thumbnailsFollowAndLeadThePages()
{
    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(threePages());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QListView *thumbnails = preview.thumbnailView();
    QVERIFY(!thumbnails->isVisible());
    preview.thumbnailsAction()->trigger();
    QVERIFY(thumbnails->isVisible());
    QCOMPARE(thumbnails->model()->rowCount(), 3);
    // The thumbnail's display text is the page number counting from 1.
    QCOMPARE(thumbnails->model()->index(2, 0).data().toString(), QStringLiteral("3"));

    preview.setCurrentPage(2);
    QCOMPARE(thumbnails->currentIndex().row(), 2);
    const QRect second = thumbnails->visualRect(thumbnails->model()->index(1, 0));
    // A click on the second thumbnail moves the preview to page 1, so the list both follows and
    // drives the current page.
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(preview.currentPage(), 1);

    // The picture is the page: white paper with its text drawn in dark ink
    auto *model = static_cast<PageThumbnails *>(thumbnails->model());
    const QIcon icon = qvariant_cast<QIcon>(model->index(0, 0).data(Qt::DecorationRole));
    const QImage picture = icon.pixmap(model->iconSize()).toImage();
    // Chosen, it is the same picture, not one tinted by the selection
    QCOMPARE(icon.pixmap(model->iconSize(), QIcon::Selected).toImage(), picture);
    QCOMPARE(picture.width(), PageThumbnails::kWidth);
    // Ten pixels above the bottom in the middle column nothing is printed, so it must be white
    // paper.
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() - 10), QColor(Qt::white));
    int ink = 0;
    // The text item sits at y 40 of a page 1122.5 tall, which is inside the top quarter of the
    // picture. Pixels darker than lightness 160 there count as ink, and at least one is needed.
    for (int y = 0; y < picture.height() / 4; ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ink += picture.pixelColor(x, y).lightness() < 160;
    }
    QVERIFY(ink > 0);
}

// A real template whose group headers name their outline texts: the outline nests them as
// the groups nest, and a heading leads to where its group starts
void TestReportPreviewWidget::outlineFromTheTemplatesGroups()
{
    // Two nested group headers, on the nationality column and then on the room column, each give
    // an outline text; the second builds "Oda " plus the room. The master band's Height of 300 is
    // what the test relies on to spread rows over more than one page.
    const QByteArray fr3 = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxGroupHeader Name="GroupHeader1" Top="20" Height="30" Width="718" Condition="Fr_Rapor.&quot;UYRUK&quot;" OutlineText="Fr_Rapor.&quot;UYRUK&quot;">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="Uyruk [Fr_Rapor.&quot;UYRUK&quot;]"/>
    </TfrxGroupHeader>
    <TfrxGroupHeader Name="GroupHeader2" Top="60" Height="20" Width="718" Condition="Fr_Rapor.&quot;ODA&quot;" OutlineText="'Oda ' + Fr_Rapor.&quot;ODA&quot;">
      <TfrxMemoView Name="Memo2" Width="300" Height="18" Text="Oda [Fr_Rapor.&quot;ODA&quot;]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" Height="300" Top="100" Width="718" DataSet="Fr_Rapor" DataSetName="Fr_Rapor">
      <TfrxMemoView Name="Memo3" Width="300" Height="18" Text="[Fr_Rapor.&quot;ADI&quot;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)")
                               .toUtf8();
    ReportTemplate t;
    QString error;
    QVERIFY2(TemplateReader().read(fr3, t, &error), qPrintable(error));
    auto guests =
        std::make_shared<MemoryDataSource>("Fr_Rapor", QStringList{"ADI", "UYRUK", "ODA"});
    // Grouped in order, these rows give TC with room 101, then DE with rooms 102 and 103. That
    // yields two top-level entries, with one and two children.
    const QList<QStringList> rows{{"Ayşe", "TC", "101"},
                                  {"Şükrü", "TC", "101"},
                                  {"Hans", "DE", "102"},
                                  {"Greta", "DE", "102"},
                                  {"Jörg", "DE", "103"}};
    for (const QStringList &row : rows)
        guests->addRow({row[0], row[1], row[2]});
    ReportDataSources sources;
    sources.add(guests);
    // ReportPreparer resolves the template against the sources; report.ok() and report.error carry
    // the outcome.
    const PreparedReport report = ReportPreparer(sources).prepare(t);
    QVERIFY2(report.ok(), qPrintable(report.error));
    QVERIFY(report.pages.size() >= 2);

    ReportPreviewWidget preview;
    preview.resize(900, 700);
    preview.setReport(report);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTreeWidget *outline = preview.outlineTree();
    QCOMPARE(outline->topLevelItemCount(), 2);
    const QTreeWidgetItem *de = outline->topLevelItem(1);
    QCOMPARE(outline->topLevelItem(0)->text(0), QStringLiteral("TC"));
    QCOMPARE(outline->topLevelItem(0)->childCount(), 1);
    QCOMPARE(outline->topLevelItem(0)->child(0)->text(0), QStringLiteral("Oda 101"));
    QCOMPARE(de->text(0), QStringLiteral("DE"));
    QCOMPARE(de->childCount(), 2);
    QCOMPARE(de->child(1)->text(0), QStringLiteral("Oda 103"));

    // Each heading sits on the page where its group's header printed, at its top
    for (const OutlineEntry &e : report.outline) {
        QString near;
        // Gathers the text items on the entry's page whose top falls from 1 unit above the
        // heading's top to 6 below it. These are the texts printed by the group header at that
        // spot.
        for (const PagePrimitive &item : report.pages[e.page].items) {
            if (item.kind == PagePrimitive::Kind::Text && item.rect.top() >= e.top - 1 &&
                item.rect.top() < e.top + 6)
                near += item.text;
        }
        // The last word of the heading must end the gathered text. For "Oda 103" that is "103",
        // which ends the header memo's "Oda 103".
        QVERIFY2(near.endsWith(e.text.section(u' ', -1)), qPrintable(e.text + u" / "_qs + near));
    }
    outline->setCurrentItem(de->child(1));
    // Each outline item keeps its page index in Qt::UserRole, and selecting the item goes to that
    // page. For the last room the page must be past the first.
    const int page = de->child(1)->data(0, Qt::UserRole).toInt();
    QCOMPARE(preview.currentPage(), page);
    QVERIFY(page > 0);

    // The outline is kept with the prepared report's file
    QTemporaryDir dir;
    QVERIFY2(preview.saveReportFile(dir.filePath("gruplar.fpx"), &error), qPrintable(error));
    ReportPreviewWidget reopened;
    QVERIFY2(reopened.openReportFile(dir.filePath("gruplar.fpx"), &error), qPrintable(error));
    // OutlineEntry values must compare equal after the save and load, and the reopened widget
    // rebuilds the same two top-level items.
    QCOMPARE(reopened.report().outline, report.outline);
    QCOMPARE(reopened.outlineTree()->topLevelItemCount(), 2);
}

QTEST_MAIN(TestReportPreviewWidget)
#include "tst_reportpreviewwidget.moc"
