#include "ReportPreviewWidget.h"

#include "ExportUi.h"
#include "PageCanvas.h"
#include "PdfExporter.h"
#include "PreparedReportFile.h"
#include "ReportPainter.h"
#include "ReportPreviewTexts.h"
#include "ReportUnits.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QList<int> zoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

ReportPreviewWidget::ReportPreviewWidget(QWidget *parent) : QWidget(parent)
{
    namespace T = ReportPreviewTexts;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_printAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), T::print());
    m_openAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-open")), T::openReport());
    m_saveAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-save")), T::saveReport());
    m_exportAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), T::exportPdf());
    // Every export kind; the PDF button beside it stays the quick export
    auto *exportButton = new QToolButton(toolBar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(exportButton);
    ExportUi::fillMenu(
        m_exportMenu, this, [this]() -> const PreparedReport & { return m_report; },
        [this] { return m_title; });
    exportButton->setMenu(m_exportMenu);
    toolBar->addWidget(exportButton);
    m_pageSetupAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-properties")), T::pageSetup());
    toolBar->addSeparator();
    m_zoomOutAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), T::zoomOut());
    m_zoomInAction = toolBar->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), T::zoomIn());
    toolBar->addWidget(new QLabel(T::zoomLabel(), toolBar));
    m_zoomCombo = new QComboBox(toolBar);
    for (int z : zoomSteps)
        m_zoomCombo->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoomCombo->setCurrentIndex(int(zoomSteps.indexOf(100)));
    toolBar->addWidget(m_zoomCombo);
    toolBar->addSeparator();
    m_firstAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("go-first")), T::firstPage());
    m_previousAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), T::previousPage());
    toolBar->addWidget(new QLabel(T::pageLabel(), toolBar));
    m_pageSpin = new QSpinBox(toolBar);
    m_pageSpin->setMinimum(1);
    toolBar->addWidget(m_pageSpin);
    m_pageCountLabel = new QLabel(toolBar);
    toolBar->addWidget(m_pageCountLabel);
    m_nextAction = toolBar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), T::nextPage());
    m_lastAction = toolBar->addAction(QIcon::fromTheme(QStringLiteral("go-last")), T::lastPage());
    layout->addWidget(toolBar);

    // A second row keeps the first one within a desk screen's width
    auto *findBar = new QToolBar(this);
    findBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_outlineAction =
        findBar->addAction(QIcon::fromTheme(QStringLiteral("view-list-tree")), T::outline());
    m_outlineAction->setCheckable(true);
    findBar->addSeparator();
    m_findEdit = new QLineEdit(findBar);
    m_findEdit->setPlaceholderText(T::findPlaceholder());
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(240);
    findBar->addWidget(m_findEdit);
    m_findAction = findBar->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), T::find());
    m_findStatus = new QLabel(findBar);
    m_findStatus->setContentsMargins(8, 0, 0, 0);
    findBar->addWidget(m_findStatus);
    layout->addWidget(findBar);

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
    m_outline = new QTreeWidget(this);
    m_outline->setHeaderHidden(true);
    m_outline->hide();
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 800});
    layout->addWidget(splitter, 1);

    connect(m_printAction, &QAction::triggered, this, &ReportPreviewWidget::print);
    connect(m_exportAction, &QAction::triggered, this,
            &ReportPreviewWidget::exportPdfInteractively);
    connect(m_zoomInAction, &QAction::triggered, this, &ReportPreviewWidget::zoomIn);
    connect(m_zoomOutAction, &QAction::triggered, this, &ReportPreviewWidget::zoomOut);
    connect(m_zoomCombo, &QComboBox::activated, this,
            [this](int i) { setZoom(m_zoomCombo->itemData(i).toInt() / 100.0); });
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
    connect(m_outline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            setCurrentPage(item->data(0, Qt::UserRole).toInt());
    });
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
    m_canvas->setPage(m_report.pages.isEmpty() ? nullptr : &m_report.pages.first());
    if (!m_report.warnings.isEmpty()) {
        m_warningLabel->setText(ReportPreviewTexts::warningsSummary()
                                    .arg(m_report.warnings.size())
                                    .arg(m_report.warnings.join(QStringLiteral("; "))));
        m_warningLabel->setToolTip(m_report.warnings.join(QLatin1Char('\n')));
    }
    m_warningLabel->setVisible(!m_report.warnings.isEmpty());
    m_findPage = 0;
    m_findItem = -1;
    m_findStatus->clear();
    fillOutline();
    updateControls();
}

void ReportPreviewWidget::fillOutline()
{
    // Prepared pages carry no outline entries of their own yet, so the outline lists the
    // pages, each with its first line of text to tell them apart
    m_outline->clear();
    for (int i = 0; i < pageCount(); ++i) {
        QString first;
        for (const PagePrimitive &item : m_report.pages[i].items) {
            if (item.kind == PagePrimitive::Kind::Text && !item.text.trimmed().isEmpty()) {
                first = item.text.simplified();
                break;
            }
        }
        auto *entry =
            new QTreeWidgetItem(m_outline, {ReportPreviewTexts::outlinePage().arg(i + 1)});
        entry->setData(0, Qt::UserRole, i);
        entry->setToolTip(0, first);
    }
}

double ReportPreviewWidget::zoom() const
{
    return m_canvas->zoom();
}

void ReportPreviewWidget::setCurrentPage(int index)
{
    if (m_report.pages.isEmpty())
        return;
    index = qBound(0, index, pageCount() - 1);
    if (index == m_currentPage && m_canvas->isVisible())
        return updateControls();
    m_currentPage = index;
    m_canvas->setPage(&m_report.pages[index]);
    m_scroll->ensureVisible(0, 0);
    updateControls();
    emit currentPageChanged(index);
}

void ReportPreviewWidget::setZoom(double zoom)
{
    m_canvas->setZoom(zoom);
    const int percent = qRound(m_canvas->zoom() * 100);
    const int i = m_zoomCombo->findData(percent);
    if (i >= 0) {
        m_zoomCombo->setCurrentIndex(i);
    } else {
        m_zoomCombo->setEditText(QStringLiteral("%1 %").arg(percent));
    }
    updateControls();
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
    if (m_report.pages.isEmpty())
        return;
    const PreparedPage &first = m_report.pages.first();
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
        const PreparedPage &page = m_report.pages[i];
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
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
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
    if (text.isEmpty() || m_report.pages.isEmpty())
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
        const QList<PagePrimitive> &items = m_report.pages[page].items;
        const int from = step == 0 ? m_findItem + 1 : 0;
        for (int i = from; i < items.size(); ++i) {
            const PagePrimitive &item = items[i];
            if (item.kind != PagePrimitive::Kind::Text ||
                !item.text.contains(text, Qt::CaseInsensitive))
                continue;
            m_findPage = page;
            m_findItem = i;
            setCurrentPage(page);
            m_canvas->setHighlight(item.rect);
            const QPoint at = m_canvas->toWidget(item.rect.center());
            m_scroll->ensureVisible(at.x(), at.y(), 50, 80);
            m_findStatus->clear();
            return true;
        }
    }
    m_findItem = -1;
    m_canvas->setHighlight(QRectF());
    m_findStatus->setText(ReportPreviewTexts::notFound().arg(text));
    return false;
}

QRectF ReportPreviewWidget::highlight() const
{
    return m_canvas->highlight();
}

void ReportPreviewWidget::findFromEdit()
{
    findText(m_findEdit->text());
}

void ReportPreviewWidget::applyPageLayout(const QPageLayout &layout)
{
    emit pageLayoutChosen(layout);
}

void ReportPreviewWidget::pageSetupInteractively()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_report.pages.isEmpty()) {
        const PreparedPage &first = m_report.pages.first();
        const QSizeF mm(ReportUnits::toMm(first.width), ReportUnits::toMm(first.height));
        const bool landscape = mm.width() > mm.height();
        printer.setPageLayout(
            QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter,
                                  QString(), QPageSize::FuzzyMatch),
                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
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
    m_findAction->setEnabled(any);
    m_findEdit->setEnabled(any);
    m_zoomInAction->setEnabled(zoom() < zoomSteps.last() / 100.0);
    m_zoomOutAction->setEnabled(zoom() > zoomSteps.first() / 100.0);
}
