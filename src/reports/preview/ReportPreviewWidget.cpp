#include "ReportPreviewWidget.h"

#include "ExportUi.h"
#include "PageCanvas.h"
#include "PageThumbnails.h"
#include "PdfExporter.h"
#include "PreparedReportFile.h"
#include "ReportPainter.h"
#include "ReportPreviewTexts.h"
#include "ReportUnits.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {
const QList<int> zoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// Zoom list entries that follow the window rather than a percentage
constexpr int kPageWidthItem = -1;
constexpr int kWholePageItem = -2;

// A small drawing for a command whose icon neither the desktop's theme nor the style has.
enum class Glyph {
    Print,
    ZoomIn,
    ZoomOut,
    PageWidth,
    WholePage,
    PageSetup,
    Find,
    Outline,
    Thumbnails,
    Export
};

QIcon drawnIcon(Glyph glyph, const QColor &ink)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2); // drawn on a 24-unit square
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF sheet(5.5, 2.5, 13, 19);
    auto lens = [&p](const QString &sign) {
        p.drawEllipse(QRectF(3, 3, 12, 12));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20.5, 20.5));
        if (sign.contains(u'-') || sign.contains(u'+'))
            p.drawLine(QPointF(6.5, 9), QPointF(11.5, 9));
        if (sign.contains(u'+'))
            p.drawLine(QPointF(9, 6.5), QPointF(9, 11.5));
    };
    switch (glyph) {
    case Glyph::Print:
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Glyph::ZoomIn:
        lens(QStringLiteral("+"));
        break;
    case Glyph::ZoomOut:
        lens(QStringLiteral("-"));
        break;
    case Glyph::Find:
        lens(QString());
        break;
    case Glyph::PageWidth:
        p.drawLine(QPointF(3, 3), QPointF(3, 21));
        p.drawLine(QPointF(21, 3), QPointF(21, 21));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawPolyline(QPolygonF({{9, 9}, {6, 12}, {9, 15}}));
        p.drawPolyline(QPolygonF({{15, 9}, {18, 12}, {15, 15}}));
        break;
    case Glyph::WholePage:
        p.drawRect(sheet.adjusted(2, 3, -2, -3));
        for (const QPointF &c :
             {sheet.topLeft(), sheet.topRight(), sheet.bottomLeft(), sheet.bottomRight()}) {
            const double dx = c.x() < 12 ? 3 : -3, dy = c.y() < 12 ? 3 : -3;
            p.drawPolyline(QPolygonF({{c.x(), c.y() + dy}, c, {c.x() + dx, c.y()}}));
        }
        break;
    case Glyph::PageSetup:
        p.drawRect(sheet);
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawRect(sheet.adjusted(3, 3, -3, -3));
        break;
    case Glyph::Outline:
        for (int row = 0; row < 4; ++row) {
            const double y = 5 + row * 4.5, x = row % 2 ? 8 : 3;
            p.drawLine(QPointF(x, y), QPointF(21, y));
        }
        break;
    case Glyph::Thumbnails:
        p.drawRect(QRectF(3, 3, 7, 8));
        p.drawRect(QRectF(14, 3, 7, 8));
        p.drawRect(QRectF(3, 14, 7, 8));
        p.drawRect(QRectF(14, 14, 7, 8));
        break;
    case Glyph::Export:
        p.drawPolyline(
            QPolygonF({{14, 6}, {14, 2.5}, {3.5, 2.5}, {3.5, 21.5}, {14, 21.5}, {14, 18}}));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({{17, 8}, {21, 12}, {17, 16}}));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

// The desktop's icon theme first (its full or its symbolic icon), then the style's own
// icon, then a drawing of our own: a button shown by its icon alone is never blank.
QIcon themeIcon(const QWidget *owner, const QString &name, QStyle::StandardPixmap standard,
                std::optional<Glyph> glyph = std::nullopt)
{
    for (const QString &candidate : {name, name + QStringLiteral("-symbolic")}) {
        if (QIcon::hasThemeIcon(candidate))
            return QIcon::fromTheme(candidate);
    }
    if (glyph)
        return drawnIcon(*glyph, owner->palette().color(QPalette::ButtonText));
    return owner->style()->standardIcon(standard, nullptr, owner);
}
} // namespace

ReportPreviewWidget::ReportPreviewWidget(QWidget *parent) : QWidget(parent)
{
    namespace T = ReportPreviewTexts;
    runPageSetup = [](QPageSetupDialog &dialog) { return dialog.exec(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // One row of icons with their names as tooltips, so that it fits a narrow window; what
    // does not fit folds into the bar's extension menu, except the page navigation, which has
    // a bar of its own at the right end.
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto add = [this](QToolBar *bar, const QIcon &icon, const QString &text) {
        QAction *a = bar->addAction(icon, text);
        a->setToolTip(text);
        return a;
    };
    m_printAction =
        add(m_toolBar,
            themeIcon(this, QStringLiteral("document-print"), QStyle::SP_FileIcon, Glyph::Print),
            T::print());
    m_exportAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton),
        T::exportPdf());
    // Every export kind; the PDF button beside it stays the quick export
    auto *exportButton = new QToolButton(m_toolBar);
    exportButton->setText(T::exportMenu());
    exportButton->setToolTip(T::exportMenu());
    exportButton->setIcon(
        themeIcon(this, QStringLiteral("document-send"), QStyle::SP_FileIcon, Glyph::Export));
    exportButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(exportButton);
    ExportUi::fillMenu(
        m_exportMenu, this, [this]() -> const PreparedReport & { return m_report; },
        [this] { return m_title; });
    exportButton->setMenu(m_exportMenu);
    m_toolBar->addWidget(exportButton);
    m_openAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("document-open"), QStyle::SP_DialogOpenButton),
        T::openReport());
    m_saveAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("document-save"), QStyle::SP_DialogSaveButton),
        T::saveReport());
    m_pageSetupAction = add(m_toolBar,
                            themeIcon(this, QStringLiteral("document-page-setup"),
                                      QStyle::SP_FileIcon, Glyph::PageSetup),
                            T::pageSetup());
    m_toolBar->addSeparator();
    m_outlineAction = add(m_toolBar,
                          themeIcon(this, QStringLiteral("view-list-tree"),
                                    QStyle::SP_FileDialogListView, Glyph::Outline),
                          T::outline());
    m_outlineAction->setCheckable(true);
    m_thumbnailsAction = add(m_toolBar,
                             themeIcon(this, QStringLiteral("view-preview"),
                                       QStyle::SP_FileDialogContentsView, Glyph::Thumbnails),
                             T::thumbnails());
    m_thumbnailsAction->setCheckable(true);
    m_findEdit = new QLineEdit(m_toolBar);
    m_findEdit->setPlaceholderText(T::findPlaceholder());
    m_findEdit->setToolTip(T::findPlaceholder());
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setFixedWidth(130);
    m_toolBar->addWidget(m_findEdit);
    m_findAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("edit-find"), QStyle::SP_FileIcon, Glyph::Find),
        T::find());
    m_findStatus = new QLabel(m_toolBar);
    m_findStatus->setContentsMargins(4, 0, 4, 0);
    // Takes room in the bar only while it has something to say
    m_findStatusAction = m_toolBar->addWidget(m_findStatus);
    m_findStatusAction->setVisible(false);
    m_toolBar->addSeparator();
    m_zoomOutAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("zoom-out"), QStyle::SP_FileIcon, Glyph::ZoomOut),
        T::zoomOut());
    m_zoomCombo = new QComboBox(m_toolBar);
    m_zoomCombo->setToolTip(T::zoomLabel());
    for (int z : zoomSteps)
        m_zoomCombo->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoomCombo->addItem(T::pageWidth(), kPageWidthItem);
    m_zoomCombo->addItem(T::wholePage(), kWholePageItem);
    m_zoomCombo->setCurrentIndex(int(zoomSteps.indexOf(100)));
    m_toolBar->addWidget(m_zoomCombo);
    m_zoomInAction = add(
        m_toolBar, themeIcon(this, QStringLiteral("zoom-in"), QStyle::SP_FileIcon, Glyph::ZoomIn),
        T::zoomIn());
    m_pageWidthAction = add(
        m_toolBar,
        themeIcon(this, QStringLiteral("zoom-fit-width"), QStyle::SP_FileIcon, Glyph::PageWidth),
        T::pageWidth());
    m_wholePageAction =
        add(m_toolBar,
            themeIcon(this, QStringLiteral("zoom-fit-best"), QStyle::SP_FileIcon, Glyph::WholePage),
            T::wholePage());

    m_navigationBar = new QToolBar(this);
    m_navigationBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_firstAction = add(m_navigationBar,
                        themeIcon(this, QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward),
                        T::firstPage());
    m_previousAction =
        add(m_navigationBar, themeIcon(this, QStringLiteral("go-previous"), QStyle::SP_ArrowLeft),
            T::previousPage());
    m_navigationBar->addWidget(new QLabel(T::pageLabel(), m_navigationBar));
    m_pageSpin = new QSpinBox(m_navigationBar);
    m_pageSpin->setMinimum(1);
    m_pageSpin->setToolTip(T::pageLabel());
    m_navigationBar->addWidget(m_pageSpin);
    m_pageCountLabel = new QLabel(m_navigationBar);
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    m_navigationBar->addWidget(m_pageCountLabel);
    m_nextAction =
        add(m_navigationBar, themeIcon(this, QStringLiteral("go-next"), QStyle::SP_ArrowRight),
            T::nextPage());
    m_lastAction =
        add(m_navigationBar,
            themeIcon(this, QStringLiteral("go-last"), QStyle::SP_MediaSkipForward), T::lastPage());
    // Wide enough for every page number the spin box may hold, so it never has to fold
    m_pageSpin->setMaximum(9999);
    m_pageCountLabel->setText(T::pageOf().arg(9999));
    m_navigationBar->setMinimumWidth(m_navigationBar->sizeHint().width());
    m_navigationBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    bars->addWidget(m_toolBar, 1);
    bars->addWidget(m_navigationBar);
    layout->addLayout(bars);

    m_warningLabel = new QLabel(this);
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c0; color: #7a1010; padding: 4px; }"));
    m_warningLabel->hide();
    layout->addWidget(m_warningLabel);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PageCanvas;
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    // A zoom that follows the window is worked out again whenever the window changes size
    m_scroll->installEventFilter(this);
    m_outline = new QTreeWidget(this);
    m_outline->setHeaderHidden(true);
    m_outline->hide();
    m_thumbnailModel = new PageThumbnails(this);
    m_thumbnails = new QListView(this);
    m_thumbnails->setModel(m_thumbnailModel);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setResizeMode(QListView::Adjust);
    m_thumbnails->setSpacing(6);
    // Same-sized items let the view ask only for the pictures in sight
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    m_thumbnails->setBackgroundRole(QPalette::Dark);
    m_thumbnails->hide();
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_thumbnails);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({180, PageThumbnails::kWidth + 40, 800});
    layout->addWidget(splitter, 1);

    connect(m_printAction, &QAction::triggered, this, &ReportPreviewWidget::print);
    connect(m_exportAction, &QAction::triggered, this,
            &ReportPreviewWidget::exportPdfInteractively);
    connect(m_zoomInAction, &QAction::triggered, this, &ReportPreviewWidget::zoomIn);
    connect(m_zoomOutAction, &QAction::triggered, this, &ReportPreviewWidget::zoomOut);
    connect(m_pageWidthAction, &QAction::triggered, this, &ReportPreviewWidget::zoomToPageWidth);
    connect(m_wholePageAction, &QAction::triggered, this, &ReportPreviewWidget::zoomToWholePage);
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int i) {
        const int z = m_zoomCombo->itemData(i).toInt();
        if (z == kPageWidthItem)
            zoomToPageWidth();
        else if (z == kWholePageItem)
            zoomToWholePage();
        else
            setZoom(z / 100.0);
    });
    connect(m_firstAction, &QAction::triggered, this, [this] { setCurrentPage(0); });
    connect(m_previousAction, &QAction::triggered, this,
            [this] { setCurrentPage(m_currentPage - 1); });
    connect(m_nextAction, &QAction::triggered, this, [this] { setCurrentPage(m_currentPage + 1); });
    connect(m_lastAction, &QAction::triggered, this, [this] { setCurrentPage(pageCount() - 1); });
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    connect(m_openAction, &QAction::triggered, this, &ReportPreviewWidget::openInteractively);
    connect(m_saveAction, &QAction::triggered, this, &ReportPreviewWidget::saveInteractively);
    connect(m_pageSetupAction, &QAction::triggered, this,
            &ReportPreviewWidget::pageSetupInteractively);
    connect(m_outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);
    connect(m_thumbnailsAction, &QAction::toggled, m_thumbnails, &QWidget::setVisible);
    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        showPosition(item->data(0, Qt::UserRole).toInt(),
                     item->data(0, Qt::UserRole + 1).toDouble());
    });
    connect(m_outline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showPosition(item->data(0, Qt::UserRole).toInt(),
                         item->data(0, Qt::UserRole + 1).toDouble());
    });
    connect(m_thumbnails, &QListView::clicked, this,
            [this](const QModelIndex &index) { setCurrentPage(index.row()); });
    connect(m_thumbnails->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid() && index.row() != m_currentPage)
                    setCurrentPage(index.row());
            });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreviewWidget::followScrolling);
    connect(m_findAction, &QAction::triggered, this, &ReportPreviewWidget::findFromEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreviewWidget::findFromEdit);

    setWindowTitle(T::windowTitle());
    updateControls();
}

void ReportPreviewWidget::setReport(const PreparedReport &report, const QString &title)
{
    m_report = report;
    m_title = title;
    m_currentPage = 0;
    m_canvas->setPages(&m_report.pages);
    m_thumbnailModel->setPages(&m_report.pages);
    m_thumbnails->setIconSize(m_thumbnailModel->iconSize());
    applyZoomMode();
    showPosition(0, 0);
    if (!m_report.warnings.isEmpty()) {
        m_warningLabel->setText(ReportPreviewTexts::warningsSummary()
                                    .arg(m_report.warnings.size())
                                    .arg(m_report.warnings.join(QStringLiteral("; "))));
        m_warningLabel->setToolTip(m_report.warnings.join(QLatin1Char('\n')));
    }
    m_warningLabel->setVisible(!m_report.warnings.isEmpty());
    m_findPage = 0;
    m_findItem = -1;
    setFindStatus(QString());
    fillOutline();
    updateControls();
}

namespace {
// A page of the outline; its first line of text is read when the tooltip is asked for, so a
// long report is not read through to fill the outline
class PageOutlineItem : public QTreeWidgetItem
{
public:
    PageOutlineItem(QTreeWidget *tree, const PreparedPageStore *pages, int page)
        : QTreeWidgetItem(tree, {ReportPreviewTexts::outlinePage().arg(page + 1)}), m_pages(pages),
          m_page(page)
    {}

    QVariant data(int column, int role) const override
    {
        if (role != Qt::ToolTipRole)
            return QTreeWidgetItem::data(column, role);
        for (const PagePrimitive &item : m_pages->at(m_page).items) {
            if (item.kind == PagePrimitive::Kind::Text && !item.text.trimmed().isEmpty())
                return item.text.simplified();
        }
        return QString();
    }

private:
    const PreparedPageStore *m_pages;
    int m_page;
};
} // namespace

int ReportPreviewWidget::pageCount() const
{
    return m_canvas ? m_canvas->pageCount() : 0;
}

void ReportPreviewWidget::pagesAdded()
{
    const int before = pageCount();
    m_canvas->pagesAdded();
    m_thumbnailModel->pagesAdded();
    if (m_report.outline.isEmpty()) {
        for (int i = before; i < pageCount(); ++i) {
            auto *entry = new PageOutlineItem(m_outline, &m_report.pages, i);
            entry->setData(0, Qt::UserRole, i);
            entry->setData(0, Qt::UserRole + 1, 0.0);
        }
    }
    updateControls();
}

void ReportPreviewWidget::fillOutline()
{
    m_outline->clear();
    if (!m_report.outline.isEmpty()) {
        // The template's groups, nested as they are in the report
        QList<QTreeWidgetItem *> open;
        for (const OutlineEntry &e : m_report.outline) {
            const int level = qMin(int(e.level), int(open.size()));
            open.resize(level);
            auto *entry = open.isEmpty() ? new QTreeWidgetItem(m_outline, {e.text})
                                         : new QTreeWidgetItem(open.last(), {e.text});
            entry->setData(0, Qt::UserRole, e.page);
            entry->setData(0, Qt::UserRole + 1, e.top);
            entry->setToolTip(0, ReportPreviewTexts::outlinePage().arg(e.page + 1));
            open.append(entry);
        }
        m_outline->expandToDepth(0);
        return;
    }
    // Without outline texts in the template the outline lists the pages, each with its first
    // line of text to tell them apart
    for (int i = 0; i < pageCount(); ++i) {
        auto *entry = new PageOutlineItem(m_outline, &m_report.pages, i);
        entry->setData(0, Qt::UserRole, i);
        entry->setData(0, Qt::UserRole + 1, 0.0);
    }
}

double ReportPreviewWidget::zoom() const
{
    return m_canvas->zoom();
}

void ReportPreviewWidget::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    showPosition(qBound(0, index, pageCount() - 1), 0);
}

void ReportPreviewWidget::showPosition(int page, double top)
{
    if (pageCount() == 0)
        return updateControls();
    page = qBound(0, page, pageCount() - 1);
    const QPoint at = m_canvas->toWidget(page, QPointF(0, top));
    m_scrollingToPage = true;
    // The page's own top edge shows a little of the gap above it
    m_scroll->verticalScrollBar()->setValue(top > 0 ? at.y() - 8
                                                    : m_canvas->pageRect(page).top() - 8);
    m_scrollingToPage = false;
    setShownPage(page);
}

void ReportPreviewWidget::followScrolling()
{
    if (m_scrollingToPage || pageCount() == 0)
        return;
    // The page that fills the upper part of the window is the one being read; at the end,
    // the last one
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        return setShownPage(pageCount() - 1);
    setShownPage(m_canvas->pageAt(bar->value() + m_scroll->viewport()->height() / 3));
}

void ReportPreviewWidget::setShownPage(int index)
{
    if (index < 0)
        return;
    const bool changed = index != m_currentPage;
    m_currentPage = index;
    const QModelIndex row = m_thumbnailModel->index(index);
    if (m_thumbnails->currentIndex() != row) {
        const QSignalBlocker blocker(m_thumbnails->selectionModel());
        m_thumbnails->setCurrentIndex(row);
        m_thumbnails->scrollTo(row);
    }
    updateControls();
    if (changed)
        emit currentPageChanged(index);
}

void ReportPreviewWidget::setZoom(double zoom)
{
    m_zoomMode = ZoomMode::Fixed;
    zoomKeepingPlace(zoom);
    showZoom();
}

void ReportPreviewWidget::zoomKeepingPlace(double zoom)
{
    // The page being read stays in the window, at the same share of its height
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const QRect before = m_canvas->pageRect(m_currentPage);
    const double share =
        before.height() > 0 ? double(bar->value() - before.top()) / before.height() : 0;
    m_canvas->setZoom(zoom);
    const QRect after = m_canvas->pageRect(m_currentPage);
    if (after.isValid()) {
        m_scrollingToPage = true;
        bar->setValue(after.top() + int(share * after.height()));
        m_scrollingToPage = false;
    }
}

void ReportPreviewWidget::zoomToPageWidth()
{
    m_zoomMode = ZoomMode::PageWidth;
    applyZoomMode();
}

void ReportPreviewWidget::zoomToWholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyZoomMode();
}

void ReportPreviewWidget::applyZoomMode()
{
    if (m_zoomMode == ZoomMode::Fixed)
        return;
    // The room the scroll area offers, less a vertical scroll bar where a page taller than
    // the window will need one
    QSize room = m_scroll->maximumViewportSize();
    if (m_zoomMode == ZoomMode::PageWidth || pageCount() > 1)
        room.rwidth() -= m_scroll->verticalScrollBar()->sizeHint().width();
    zoomKeepingPlace(m_canvas->fitZoom(m_currentPage, room, m_zoomMode == ZoomMode::WholePage));
    showZoom();
}

void ReportPreviewWidget::showZoom()
{
    const int item = m_zoomMode == ZoomMode::PageWidth   ? kPageWidthItem
                     : m_zoomMode == ZoomMode::WholePage ? kWholePageItem
                                                         : qRound(m_canvas->zoom() * 100);
    const int i = m_zoomCombo->findData(item);
    if (i >= 0) {
        m_zoomCombo->setCurrentIndex(i);
    } else {
        m_zoomCombo->setEditText(QStringLiteral("%1 %").arg(item));
    }
    updateControls();
}

bool ReportPreviewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        applyZoomMode();
    return QWidget::eventFilter(watched, event);
}

void ReportPreviewWidget::zoomIn()
{
    const int current = qRound(zoom() * 100);
    for (int z : zoomSteps) {
        if (z > current)
            return setZoom(z / 100.0);
    }
}

void ReportPreviewWidget::zoomOut()
{
    const int current = qRound(zoom() * 100);
    for (auto it = zoomSteps.crbegin(); it != zoomSteps.crend(); ++it) {
        if (*it < current)
            return setZoom(*it / 100.0);
    }
}

bool ReportPreviewWidget::exportPdf(const QString &path, QString *error) const
{
    return PdfExporter::exportToFile(m_report, path, error, m_title);
}

void ReportPreviewWidget::printTo(QPrinter &printer) const
{
    if (pageCount() == 0)
        return;
    const PreparedPage first = m_report.pages.first();
    printer.setPageSize(
        QPageSize(QSizeF(ReportUnits::toMm(first.width), ReportUnits::toMm(first.height)),
                  QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? printer.toPage() - 1 : pageCount() - 1;
    to = qMin(to, pageCount() - 1);
    const double scale = printer.resolution() / 96.0;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        const PreparedPage page = m_report.pages.at(i);
        // A page the store could not read back: the job is withdrawn rather than printed with
        // a blank page in it.
        if (!m_report.pages.error().isEmpty()) {
            printer.abort();
            return;
        }
        ReportPainter::paintPage(painter, page,
                                 QRectF(0, 0, page.width * scale, page.height * scale),
                                 ReportPainter::Options());
    }
    painter.end();
}

void ReportPreviewWidget::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
    if (!m_report.pages.error().isEmpty())
        QMessageBox::critical(this, ReportPreviewTexts::errorTitle(), m_report.pages.error());
}

void ReportPreviewWidget::exportPdfInteractively()
{
    namespace T = ReportPreviewTexts;
    QString path = QFileDialog::getSaveFileName(this, T::pdfSaveTitle(), m_title, T::pdfFilter());
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    QString error;
    if (!exportPdf(path, &error))
        QMessageBox::critical(this, T::errorTitle(), error);
}

bool ReportPreviewWidget::saveReportFile(const QString &path, QString *error) const
{
    return PreparedReportFile::save(m_report, path, error);
}

bool ReportPreviewWidget::openReportFile(const QString &path, QString *error)
{
    PreparedReport opened;
    if (!PreparedReportFile::load(path, opened, error))
        return false;
    setReport(opened, QFileInfo(path).completeBaseName());
    return true;
}

bool ReportPreviewWidget::findText(const QString &text)
{
    if (text.isEmpty() || pageCount() == 0)
        return false;
    if (text.compare(m_findTerm, Qt::CaseInsensitive) != 0) {
        m_findTerm = text;
        m_findPage = m_currentPage;
        m_findItem = -1;
    }
    const int pages = pageCount();
    // Every page once, the page of the last hit twice: its earlier items come last
    for (int step = 0; step <= pages; ++step) {
        const int page = (m_findPage + step) % pages;
        const PreparedPage shown = m_report.pages.at(page);
        const QList<PagePrimitive> &items = shown.items;
        const int from = step == 0 ? m_findItem + 1 : 0;
        for (int i = from; i < items.size(); ++i) {
            const PagePrimitive &item = items[i];
            if (!PageCanvas::isHit(item, text))
                continue;
            m_findPage = page;
            m_findItem = i;
            setCurrentPage(page);
            // Every hit on every page is marked; the current one most
            m_canvas->setHitTerm(text);
            m_canvas->setHighlight(page, item.rect);
            const QPoint at = m_canvas->toWidget(page, item.rect.center());
            m_scrollingToPage = true;
            m_scroll->ensureVisible(at.x(), at.y(), 50, 80);
            m_scrollingToPage = false;
            setFindStatus(QString());
            return true;
        }
    }
    m_findItem = -1;
    m_canvas->setHitTerm(QString());
    m_canvas->setHighlight(-1, QRectF());
    setFindStatus(ReportPreviewTexts::notFound().arg(text));
    return false;
}

void ReportPreviewWidget::setFindStatus(const QString &text)
{
    m_findStatus->setText(text);
    m_findStatusAction->setVisible(!text.isEmpty());
}

QRectF ReportPreviewWidget::highlight() const
{
    return m_canvas->highlight();
}

QList<QRectF> ReportPreviewWidget::hits() const
{
    return m_findItem >= 0 ? m_canvas->hits(m_findPage) : QList<QRectF>();
}

void ReportPreviewWidget::findFromEdit()
{
    findText(m_findEdit->text());
}

void ReportPreviewWidget::applyPageLayout(const QPageLayout &layout)
{
    m_pageLayout = layout;
    emit pageLayoutChosen(layout);
}

QPageLayout ReportPreviewWidget::pageLayout() const
{
    if (m_pageLayout.isValid() || pageCount() == 0)
        return m_pageLayout;
    // A prepared report opened from a file keeps only its paper
    const PreparedPage first = m_report.pages.first();
    const QSizeF mm(ReportUnits::toMm(first.width), ReportUnits::toMm(first.height));
    const bool landscape = mm.width() > mm.height();
    return QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                                 QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void ReportPreviewWidget::pageSetupInteractively()
{
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout start = pageLayout();
    if (start.isValid()) {
        // The template's margins may be narrower than a printer's least; the dialog shows them
        // as they are and the clerk decides.
        printer.setFullPage(true);
        printer.setPageLayout(start);
    }
    QPageSetupDialog dialog(&printer, this);
    if (runPageSetup(dialog) == QDialog::Accepted)
        applyPageLayout(printer.pageLayout());
}

void ReportPreviewWidget::openInteractively()
{
    namespace T = ReportPreviewTexts;
    const QString path =
        QFileDialog::getOpenFileName(this, T::openTitle(), QString(), T::preparedFilter());
    if (path.isEmpty())
        return;
    QString error;
    if (!openReportFile(path, &error))
        QMessageBox::critical(this, T::errorTitle(), error);
}

void ReportPreviewWidget::saveInteractively()
{
    namespace T = ReportPreviewTexts;
    QString path = QFileDialog::getSaveFileName(this, T::saveTitle(), m_title, T::preparedFilter());
    if (path.isEmpty())
        return;
    const QString suffix = QLatin1Char('.') + PreparedReportFile::kSuffix;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    QString error;
    if (!saveReportFile(path, &error))
        QMessageBox::critical(this, T::errorTitle(), error);
}

void ReportPreviewWidget::updateControls()
{
    const int count = pageCount();
    const bool any = count > 0;
    m_pageSpin->blockSignals(true);
    m_pageSpin->setMaximum(qMax(1, count));
    m_pageSpin->setValue(m_currentPage + 1);
    m_pageSpin->setEnabled(any);
    m_pageSpin->blockSignals(false);
    m_pageCountLabel->setText(ReportPreviewTexts::pageOf().arg(count));
    m_firstAction->setEnabled(any && m_currentPage > 0);
    m_previousAction->setEnabled(any && m_currentPage > 0);
    m_nextAction->setEnabled(any && m_currentPage < count - 1);
    m_lastAction->setEnabled(any && m_currentPage < count - 1);
    m_printAction->setEnabled(any);
    m_exportAction->setEnabled(any);
    m_saveAction->setEnabled(any);
    m_pageSetupAction->setEnabled(any);
    m_pageWidthAction->setEnabled(any);
    m_wholePageAction->setEnabled(any);
    m_findAction->setEnabled(any);
    m_findEdit->setEnabled(any);
    m_zoomInAction->setEnabled(zoom() < zoomSteps.last() / 100.0);
    m_zoomOutAction->setEnabled(zoom() > zoomSteps.first() / 100.0);
}
