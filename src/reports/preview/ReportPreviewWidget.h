#pragma once

#include "PreparedReport.h"

#include <QPageLayout>
#include <QWidget>
#include <functional>

class PageCanvas;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class PageThumbnails;
class QMenu;
class QPageSetupDialog;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QTreeWidget;

// Shows a prepared report as one scrolling column of pages, with thumbnails: zoom, page navigation,
// find, outline, page setup, print, PDF export, and prepared reports kept as files. Skipped objects
// appear as marked boxes and are listed in a warning strip.
class ReportPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreviewWidget(QWidget *parent = nullptr);

    void setReport(const PreparedReport &report, const QString &title = {});
    const PreparedReport &report() const { return m_report; }

    int currentPage() const { return m_currentPage; }
    // The pages shown so far
    int pageCount() const;
    // Shows the pages added to the report's pages since it was set, while it is prepared
    void pagesAdded();
    double zoom() const;

    // A fixed zoom, or one that follows the window: the page's width, or the whole page
    enum class ZoomMode { Fixed, PageWidth, WholePage };
    ZoomMode zoomMode() const { return m_zoomMode; }

    void setCurrentPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void zoomToPageWidth();
    void zoomToWholePage();

    bool exportPdf(const QString &path, QString *error) const;
    void printTo(QPrinter &printer) const;

    // Prepared pages to and from a file; opening shows the file's pages instead
    bool saveReportFile(const QString &path, QString *error) const;
    bool openReportFile(const QString &path, QString *error);

    // Finds the next text containing `text` (letter case ignored) after the last hit,
    // wrapping round once; shows its page and marks it. False when nothing holds it.
    bool findText(const QString &text);
    QRectF highlight() const;
    // Every hit of the last search on the page of its current hit; the other pages' hits
    // are marked too
    QList<QRectF> hits() const;

    QTreeWidget *outlineTree() const { return m_outline; }
    QListView *thumbnailView() const { return m_thumbnails; }
    PageCanvas *canvas() const { return m_canvas; }
    // Announces new paper, orientation and margins; whoever owns the template prepares it
    // again on them and hands back the pages.
    void applyPageLayout(const QPageLayout &layout);
    // The template's own paper, orientation and margins, where "Sayfa Ayarları" starts
    void setPageLayout(const QPageLayout &layout) { m_pageLayout = layout; }
    // What "Sayfa Ayarları" starts from: the template's layout, or else the prepared paper
    QPageLayout pageLayout() const;
    void pageSetupInteractively();
    // Runs the page setup dialog; tests replace it to look at the dialog instead of waiting
    std::function<int(QPageSetupDialog &)> runPageSetup;

    QAction *printAction() const { return m_printAction; }
    QAction *exportPdfAction() const { return m_exportAction; }
    QAction *openAction() const { return m_openAction; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *outlineAction() const { return m_outlineAction; }
    QAction *thumbnailsAction() const { return m_thumbnailsAction; }
    QAction *pageSetupAction() const { return m_pageSetupAction; }
    QAction *pageWidthAction() const { return m_pageWidthAction; }
    QAction *wholePageAction() const { return m_wholePageAction; }
    // The commands' bar, and the page navigation's own bar that never folds away
    QToolBar *toolBar() const { return m_toolBar; }
    QToolBar *navigationBar() const { return m_navigationBar; }
    QLineEdit *findEdit() const { return m_findEdit; }
    QMenu *exportMenu() const { return m_exportMenu; }

signals:
    void currentPageChanged(int index);
    void pageLayoutChosen(const QPageLayout &layout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void print();
    void exportPdfInteractively();
    void openInteractively();
    void saveInteractively();
    void applyZoomMode();
    void zoomKeepingPlace(double zoom);
    void showZoom();
    void findFromEdit();
    void setFindStatus(const QString &text);
    void fillOutline();
    // Scrolls so that the point `top` (layout units) of `page` comes to the window's top
    void showPosition(int page, double top);
    void followScrolling();
    void setShownPage(int index);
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
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_outlineAction = nullptr;
    QAction *m_thumbnailsAction = nullptr;
    QAction *m_pageSetupAction = nullptr;
    QAction *m_pageWidthAction = nullptr;
    QAction *m_wholePageAction = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolBar *m_navigationBar = nullptr;
    ZoomMode m_zoomMode = ZoomMode::Fixed;
    QPageLayout m_pageLayout;
    QAction *m_findAction = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QMenu *m_exportMenu = nullptr;
    QLabel *m_findStatus = nullptr;
    QAction *m_findStatusAction = nullptr;
    QTreeWidget *m_outline = nullptr;
    QListView *m_thumbnails = nullptr;
    PageThumbnails *m_thumbnailModel = nullptr;
    // Set while the program itself scrolls to a page, so the scrolling names no other page
    bool m_scrollingToPage = false;

    // Last hit of the find: page and item index; -1 before the first
    int m_findPage = 0;
    int m_findItem = -1;
    QString m_findTerm;
};
