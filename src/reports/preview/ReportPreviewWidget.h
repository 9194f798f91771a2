#pragma once

#include "PreparedReport.h"

#include <QWidget>

class PageCanvas;
class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

// Shows a prepared report page by page: zoom, page navigation, print and PDF export.
// Skipped objects appear as marked boxes and are listed in a warning strip.
class ReportPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreviewWidget(QWidget *parent = nullptr);

    void setReport(const PreparedReport &report, const QString &title = {});
    const PreparedReport &report() const { return m_report; }

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const;

    void setCurrentPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    bool exportPdf(const QString &path, QString *error) const;
    void printTo(QPrinter &printer) const;

    QAction *printAction() const { return m_printAction; }
    QAction *exportPdfAction() const { return m_exportAction; }

signals:
    void currentPageChanged(int index);

private:
    void print();
    void exportPdfInteractively();
    void updateControls();

    PreparedReport m_report;
    QString m_title;
    int m_currentPage = 0;

    PageCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QComboBox *m_zoomCombo = nullptr;
    QLabel *m_warningLabel = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_exportAction = nullptr;
    QAction *m_firstAction = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;
    QAction *m_lastAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
};
