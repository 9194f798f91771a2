#include "ReportPreviewWidget.h"

#include "PageCanvas.h"
#include "PdfExporter.h"
#include "ReportPainter.h"
#include "ReportPreviewTexts.h"
#include "ReportUnits.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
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
    m_exportAction =
        toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), T::exportPdf());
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
    layout->addWidget(m_scroll, 1);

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
    updateControls();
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
    m_zoomInAction->setEnabled(zoom() < zoomSteps.last() / 100.0);
    m_zoomOutAction->setEnabled(zoom() > zoomSteps.first() / 100.0);
}
