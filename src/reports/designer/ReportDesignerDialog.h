#pragma once

#include "DesignDocument.h"
#include "PreparedReport.h"

#include <QDialog>
#include <functional>

class DataFieldTree;
class DesignCanvas;
class DesignRuler;
class QTabBar;
class ObjectInspector;
class ObjectTree;
class QAction;
class QScrollArea;
class ReportDataSources;

// The report designer: a template's page with its bands and objects, the data fields of
// Fr_Rapor and Fr_Firma, an object inspector, undo, clipboard, preview and saving in the
// layout the engine reads.
class ReportDesignerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesignerDialog(QWidget *parent = nullptr);
    ~ReportDesignerDialog() override;

    // The data sets the field list shows and the preview prepares with; may be null
    void setDataSources(const ReportDataSources *sources);
    // An empty template starts a new one with the settings for new templates
    void openTemplate(const ReportTemplate &report, const QString &fileName);

    DesignDocument *document() const { return m_doc; }
    DesignCanvas *canvas() const { return m_canvas; }
    ObjectInspector *inspector() const { return m_inspector; }
    DataFieldTree *fieldTree() const { return m_fields; }
    ObjectTree *objectTree() const { return m_objects; }
    DesignRuler *ruler(Qt::Orientation orientation) const
    {
        return orientation == Qt::Horizontal ? m_topRuler : m_leftRuler;
    }
    QTabBar *pageTabs() const { return m_pageTabs; }
    QString fileName() const { return m_fileName; }

    // A new template in the folder of the one open, after the unsaved-changes question
    bool newTemplate();
    // Another template file, or one asked for when `path` is empty, after the same question;
    // a damaged file is reported and the template open stays
    bool openFile(const QString &path = {});

    // Save to the file the template came from; a template without a usable name asks
    bool save();
    // Save under `path`, or ask for one when empty
    bool saveAs(const QString &path = {});
    PreparedReport prepare() const;
    void preview();

    // Inserting objects into the band in use
    ObjectRef insertObject(ReportObject::Kind kind);
    ObjectRef insertSystemText(const QString &text);
    bool insertPicture(const QString &imagePath);

    // The memo editor with its expression builder for the one selected text object; true
    // when the text was changed
    bool editMemo();
    const ReportObject *selectedText() const;

    QAction *action(const QString &name) const;

    // Shows the preview and the memo editor; tests replace it to look at the window instead of
    // waiting on it
    std::function<void(QDialog &)> runModal;

signals:
    void saved(const QString &path);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void copy();
    void cut();
    void paste();
    void updateTitle();
    void updatePageTabs();
    QWidget *buildPageArea(QWidget *parent);
    bool confirmClose();
    QString folder() const;

    DesignDocument *m_doc;
    DesignCanvas *m_canvas = nullptr;
    ObjectInspector *m_inspector = nullptr;
    DataFieldTree *m_fields = nullptr;
    ObjectTree *m_objects = nullptr;
    QScrollArea *m_scroll = nullptr;
    DesignRuler *m_topRuler = nullptr;
    DesignRuler *m_leftRuler = nullptr;
    QTabBar *m_pageTabs = nullptr;
    const ReportDataSources *m_sources = nullptr;
    QString m_fileName;
    bool m_closing = false;
    bool m_updatingTabs = false;
    // Set while the mouse holds a page tab, so that a drag is one undo step.
    int m_tabDrag = 0;
    int m_tabDrags = 0;
};
