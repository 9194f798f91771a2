#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QUndoStack>
#include <functional>
#include <optional>

// Where an object lives: page, band (-1 for objects placed on the page) and index.
struct ObjectRef
{
    int page = 0;
    int band = -1;
    int index = -1;
    bool operator==(const ObjectRef &) const = default;
};

// The template being designed, with its selection and its undo history. Every change goes
// through here as one undoable step; the views only read.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    // Grid step in layout units: 0.2 cm, as the layout's own tools use
    static constexpr double kGridStep = 7.559;
    // Height of the caption strip the designer draws above each band
    static constexpr double kBandCaption = 18;

    explicit DesignDocument(QObject *parent = nullptr);

    // A template started from scratch: one A4 portrait page, 10 mm margins, Arial 10 pt
    static ReportTemplate newTemplate();
    static ReportFont defaultFont();

    void setTemplate(const ReportTemplate &report);
    const ReportTemplate &report() const { return m_report; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void setSaved() { m_undo.setClean(); }

    int currentPage() const { return m_page; }
    const ReportPage &page() const { return m_report.pages[m_page]; }
    // Showing another page drops the selection; it is no change of the template
    void setCurrentPage(int page);

    // Pages: a new one takes the paper and margins of the page in use and follows it; the
    // last page stays
    int addPage();
    bool removePage(int page);
    // Moves of the same non-zero gesture become one undo step.
    void movePage(int from, int to, int gesture = 0);

    // Display order of the bands (by their Top), and each band's body top in the printable
    // area, captions included
    QList<int> bandOrder() const;
    double bandBodyTop(int band) const;
    int bandAt(double y) const;

    const ReportObject *object(const ObjectRef &ref) const;
    const ReportBand *band(int index) const;

    // Selection: objects, or else one band, or else the page
    const QList<ObjectRef> &selection() const { return m_selection; }
    int selectedBand() const { return m_selectedBand; }
    void select(const QList<ObjectRef> &refs);
    void selectBand(int band);
    void toggleSelected(const ObjectRef &ref);
    // The band new objects go into: the selected one, that of the selection, or the first
    // master data band, or the first band
    int targetBand() const;

    bool gridAlign() const { return m_gridAlign; }
    void setGridAlign(bool on) { m_gridAlign = on; }
    double gridStep() const { return m_gridStep; }
    void setGridStep(double step) { m_gridStep = qBound(1.0, step, 200.0); }
    double snap(double v) const;
    // Positions rounded to what the file keeps, so that saving and loading give them back
    static double tidy(double v);

    // Bands
    int addBand(ReportBand::Kind kind);
    void removeBand(int band);
    void setBandHeight(int band, double height);
    void setBandDataSet(int band, const QString &dataSetName);
    void changeBand(int band, const std::function<void(ReportBand &)> &change,
                    const QString &label);
    void changePage(const std::function<void(ReportPage &)> &change, const QString &label);
    // The same change on every page of the template, as one step
    void changePages(const std::function<void(ReportPage &)> &change, const QString &label);

    // Objects; the new one is selected. Band -2 is the target band; unless `keepPosition`,
    // the object is placed beside the band's last object.
    ObjectRef addObject(ReportObject object, int band = -2, bool keepPosition = false);
    ObjectRef addDataField(const QString &dataSet, const QString &field, int band = -2);
    void changeObject(const ObjectRef &ref, const std::function<void(ReportObject &)> &change,
                      const QString &label);
    // The same change on several objects, as one step
    void changeObjects(const QList<ObjectRef> &refs,
                       const std::function<void(ReportObject &)> &change, const QString &label);
    void moveSelection(double dx, double dy);
    // Lining up the selection on its first object (edges, centres, size), spreading it with
    // equal gaps (three objects or more), or putting it in front of or behind the others
    enum class Arrange {
        Left,
        Right,
        Top,
        Bottom,
        HorizontalCentre,
        VerticalCentre,
        SameWidth,
        SameHeight,
        SpaceAcross,
        SpaceDown,
        ToFront,
        ToBack
    };
    void arrangeSelection(Arrange how);
    void resizeSelection(double dw, double dh);
    void deleteSelection();
    // Moves an object whose top-left now lies in another band into that band
    void rehome(ObjectRef &ref);

    // Clipboard form of the selection (the template layout), and pasting it back
    QByteArray copySelection() const;
    bool paste(const QByteArray &data);

    QString uniqueName(const QString &prefix) const;
    static ReportObject makeObject(ReportObject::Kind kind);
    static QString classNameOf(ReportObject::Kind kind);

    // Live changes (mouse drags) are applied directly and recorded as one step at the end
    void beginLiveChange();
    ReportTemplate &liveReport() { return m_report; }
    void endLiveChange(const QString &label);
    // A press that moved nothing: the template goes back to what it was, with no step
    void cancelLiveChange();

signals:
    void changed();
    void selectionChanged();
    void currentPageChanged(int page);

private:
    friend class SnapshotCommand;
    void apply(const QString &label, const std::function<void(ReportTemplate &)> &change);
    void restore(const ReportTemplate &report, int page);
    void normaliseBandTops(ReportPage &page) const;
    ReportObject *objectRef(ReportTemplate &report, const ObjectRef &ref) const;
    void dropStaleSelection();

    ReportTemplate m_report;
    QUndoStack m_undo;
    int m_page = 0;
    QList<ObjectRef> m_selection;
    int m_selectedBand = -1;
    bool m_gridAlign = true;
    double m_gridStep = kGridStep;
    std::optional<ReportTemplate> m_liveBefore;
};
