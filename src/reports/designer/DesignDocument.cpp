/*
 * Holds the report template being edited, along with the current page, the selection and an undo
 * stack, and records each edit as a before-and-after copy of the whole template. Most edits go
 * through apply, which changes a copy and pushes a SnapshotCommand; pushing runs redo, and redo
 * and undo both hand a template to restore. Drags instead edit m_report directly between
 * beginLiveChange and endLiveChange, and the end pushes one step and moves objects that crossed
 * into another band. Bands are stacked top to bottom, each below a caption strip, and
 * normaliseBandTops recomputes their tops after every band change. Objects are addressed by
 * ObjectRef (page, band or -1 for the page itself, index in that list), so removing or reordering
 * objects shifts the refs that follow.
 */
#include "DesignDocument.h"

#include "ReportUnits.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QRegularExpression>
#include <QUndoCommand>
#include <algorithm>

// One undoable step: the whole template before and after. Templates are small, so a copy
// is cheaper to get right than an inverse for every kind of change.
class SnapshotCommand : public QUndoCommand
{
public:
    // pageBefore and pageAfter are the page indexes to show after undo and after redo. A gesture
    // of 0 means the command never merges; any other value groups pushes that share it.
    SnapshotCommand(DesignDocument *doc, ReportTemplate before, ReportTemplate after,
                    const QString &label, int pageBefore, int pageAfter, int gesture = 0)
        : QUndoCommand(label), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_pageBefore(pageBefore), m_pageAfter(pageAfter), m_gesture(gesture)
    {}
    // Undoing shows the page the step was made on
    void undo() override { m_doc->restore(m_before, m_pageBefore); }
    // QUndoStack::push calls redo at once, so this is also where a new step first reaches the
    // document.
    void redo() override { m_doc->restore(m_after, m_pageAfter); }
    // Steps of one gesture (a tab dragged past several others) undo as one
    int id() const override { return m_gesture ? kGestureId : -1; }
    // QUndoStack calls this only when the ids match and are not -1, so both commands are gesture
    // steps. The merged step keeps its own before state and takes the newer after state, so one
    // undo returns to where the gesture started.
    bool mergeWith(const QUndoCommand *other) override
    {
        // Only SnapshotCommand returns kGestureId from id(), which is what makes this cast hold.
        const auto *next = static_cast<const SnapshotCommand *>(other);
        // Two separate gestures pushed one after the other stay as two undo steps.
        if (next->m_gesture != m_gesture)
            return false;
        m_after = next->m_after;
        m_pageAfter = next->m_pageAfter;
        return true;
    }

private:
    DesignDocument *m_doc;
    ReportTemplate m_before;
    ReportTemplate m_after;
    int m_pageBefore;
    int m_pageAfter;
    int m_gesture;
    static constexpr int kGestureId = 1;
};

namespace {

// Order in which band kinds print down the page, used to choose where a new band goes. MasterData
// and Unsupported share rank 5, and kinds not listed also get 5.
int bandRank(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::ReportTitle:
        return 0;
    case ReportBand::Kind::PageHeader:
        return 1;
    case ReportBand::Kind::ColumnHeader:
        return 2;
    case ReportBand::Kind::Header:
        return 3;
    case ReportBand::Kind::GroupHeader:
        return 4;
    case ReportBand::Kind::MasterData:
    case ReportBand::Kind::Unsupported:
        return 5;
    case ReportBand::Kind::GroupFooter:
        return 6;
    case ReportBand::Kind::Footer:
        return 7;
    case ReportBand::Kind::ColumnFooter:
        return 8;
    case ReportBand::Kind::ReportSummary:
        return 9;
    case ReportBand::Kind::PageFooter:
        return 10;
    }
    return 5;
}

struct BandClass
{
    ReportBand::Kind kind;
    const char *className;
    const char *prefix;
};

// Class name written to the file and name prefix for each band kind. Unsupported has no entry
// here.
const BandClass bandClasses[] = {
    {ReportBand::Kind::ReportTitle, "TfrxReportTitle", "ReportTitle"},
    {ReportBand::Kind::ReportSummary, "TfrxReportSummary", "ReportSummary"},
    {ReportBand::Kind::PageHeader, "TfrxPageHeader", "PageHeader"},
    {ReportBand::Kind::PageFooter, "TfrxPageFooter", "PageFooter"},
    {ReportBand::Kind::ColumnHeader, "TfrxColumnHeader", "ColumnHeader"},
    {ReportBand::Kind::ColumnFooter, "TfrxColumnFooter", "ColumnFooter"},
    {ReportBand::Kind::Header, "TfrxHeader", "Header"},
    {ReportBand::Kind::Footer, "TfrxFooter", "Footer"},
    {ReportBand::Kind::MasterData, "TfrxMasterData", "MasterData"},
    {ReportBand::Kind::GroupHeader, "TfrxGroupHeader", "GroupHeader"},
    {ReportBand::Kind::GroupFooter, "TfrxGroupFooter", "GroupFooter"},
};

// Kinds without an entry, such as Unsupported, fall back to index 8, which is the MasterData
// entry.
const BandClass &bandClass(ReportBand::Kind kind)
{
    for (const BandClass &c : bandClasses) {
        if (c.kind == kind)
            return c;
    }
    return bandClasses[8];
}

// Paper width minus both side margins, converted from millimetres into layout units.
double printableWidth(const ReportPage &page)
{
    return ReportUnits::fromMm(page.paperWidth - page.leftMargin - page.rightMargin);
}

} // namespace

DesignDocument::DesignDocument(QObject *parent) : QObject(parent)
{
    m_report = newTemplate();
}

// Used for new text-bearing objects made by makeObject.
ReportFont DesignDocument::defaultFont()
{
    ReportFont f;
    f.family = QStringLiteral("Arial");
    // 10 pt at 96 per inch, whole as the layout stores font heights
    f.pixelSize = 13;
    return f;
}

// A blank template has one page of 210 by 297 millimetres with 10 on each margin.
ReportTemplate DesignDocument::newTemplate()
{
    ReportTemplate t;
    t.rootAttributes.append({QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript")});
    ReportPage page;
    page.name = QStringLiteral("Page1");
    page.paperWidth = 210;
    page.paperHeight = 297;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 10;
    t.pages.append(page);
    return t;
}

// An empty template is replaced by a blank one, so there is always a page 0 to show. Undo history
// is cleared because its snapshots belong to the template being replaced.
void DesignDocument::setTemplate(const ReportTemplate &report)
{
    m_report = report.isEmpty() ? newTemplate() : report;
    m_page = 0;
    m_selection.clear();
    m_selectedBand = -1;
    m_undo.clear();
    emit currentPageChanged(m_page);
    emit changed();
    emit selectionChanged();
}

// Indexes of the current page's bands sorted by top. The sort is stable, so bands with equal tops
// keep their list order.
QList<int> DesignDocument::bandOrder() const
{
    QList<int> order;
    for (int i = 0; i < page().bands.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return page().bands[a].top < page().bands[b].top; });
    return order;
}

// Walks the bands top to bottom, adding a caption and then a body for each. Returns where the body
// of the given band starts; for an index not on the page it returns the total height of the stack.
double DesignDocument::bandBodyTop(int band) const
{
    double y = 0;
    for (int b : bandOrder()) {
        y += kBandCaption;
        if (b == band)
            return y;
        y += page().bands[b].height;
    }
    return y;
}

// Each band claims its caption and its body, so a y inside the caption strip above a band belongs
// to that band. Example with caption C and heights 30 and 20: the first band covers 0 up to C+30,
// the second covers C+30 up to 2C+50. Returns -1 below the last band.
int DesignDocument::bandAt(double y) const
{
    double top = 0;
    for (int b : bandOrder()) {
        top += kBandCaption;
        const double height = page().bands[b].height;
        if (y >= top - kBandCaption && y < top + height)
            return b;
        top += height;
    }
    return -1;
}

// Returns null for -1 or any out-of-range index. Callers use this as the check that a band index
// is valid.
const ReportBand *DesignDocument::band(int index) const
{
    if (index < 0 || index >= page().bands.size())
        return nullptr;
    return &page().bands[index];
}

// Resolves a ref inside any given template, not only m_report, so apply callbacks can find the
// same object in their working copy. A band of -1 means the page's own object list. Returns null
// when the page, band or index is out of range.
ReportObject *DesignDocument::objectRef(ReportTemplate &report, const ObjectRef &ref) const
{
    if (ref.page < 0 || ref.page >= report.pages.size())
        return nullptr;
    ReportPage &p = report.pages[ref.page];
    QList<ReportObject> *list = nullptr;
    if (ref.band < 0)
        list = &p.objects;
    else if (ref.band < p.bands.size())
        list = &p.bands[ref.band].objects;
    if (!list || ref.index < 0 || ref.index >= list->size())
        return nullptr;
    return &(*list)[ref.index];
}

// The const_cast lets the shared lookup serve const callers, and the pointer returned stays const.
const ReportObject *DesignDocument::object(const ObjectRef &ref) const
{
    return objectRef(const_cast<ReportTemplate &>(m_report), ref);
}

// The band of the first ref becomes the selected band, which is -1 when that object belongs to the
// page itself.
void DesignDocument::select(const QList<ObjectRef> &refs)
{
    m_selection = refs;
    if (!refs.isEmpty())
        m_selectedBand = refs.first().band;
    emit selectionChanged();
}

void DesignDocument::selectBand(int band)
{
    m_selection.clear();
    m_selectedBand = band;
    emit selectionChanged();
}

void DesignDocument::toggleSelected(const ObjectRef &ref)
{
    if (m_selection.contains(ref))
        m_selection.removeAll(ref);
    else
        m_selection.append(ref);
    emit selectionChanged();
}

// Picks the band that new or pasted objects go into. The order of choice is the band of the first
// selected object, then the selected band, then the first MasterData band from the top, then the
// topmost band. Returns -1 when the page has no bands.
int DesignDocument::targetBand() const
{
    if (!m_selection.isEmpty() && m_selection.first().band >= 0)
        return m_selection.first().band;
    if (band(m_selectedBand))
        return m_selectedBand;
    for (int b : bandOrder()) {
        if (page().bands[b].kind == ReportBand::Kind::MasterData)
            return b;
    }
    return page().bands.isEmpty() ? -1 : bandOrder().first();
}

// Rounds to three decimals so that sums of fractional units compare equal and write cleanly, e.g.
// 12.34567 becomes 12.346.
double DesignDocument::tidy(double v)
{
    return std::round(v * 1000) / 1000;
}

// With grid alignment on and a step of 10, 23.4 snaps to 20 and 25 snaps to 30. With it off, the
// value is only tidied.
double DesignDocument::snap(double v) const
{
    return tidy(m_gridAlign ? std::round(v / m_gridStep) * m_gridStep : v);
}

// The change runs on a copy. If the copy ends up equal to the current template, nothing is pushed
// and no undo step appears. The page shown before and after the step is the current page.
void DesignDocument::apply(const QString &label,
                           const std::function<void(ReportTemplate &)> &change)
{
    ReportTemplate after = m_report;
    change(after);
    if (after == m_report)
        return;
    m_undo.push(new SnapshotCommand(this, m_report, std::move(after), label, m_page, m_page));
}

// Called by undo and redo. The page index is clamped to the template's pages. When the shown page
// changes, the selection is cleared because refs to the old page would not apply. On the same
// page, refs whose object no longer exists are dropped.
void DesignDocument::restore(const ReportTemplate &report, int page)
{
    m_report = report;
    const int shown = qBound(0, page, int(m_report.pages.size()) - 1);
    if (shown != m_page) {
        m_page = shown;
        m_selection.clear();
        m_selectedBand = -1;
        emit selectionChanged();
        emit currentPageChanged(m_page);
    }
    dropStaleSelection();
    emit changed();
}

// Any out-of-range index, or the page already shown, is ignored without emitting anything.
void DesignDocument::setCurrentPage(int page)
{
    if (page < 0 || page >= m_report.pages.size() || page == m_page)
        return;
    m_page = page;
    m_selection.clear();
    m_selectedBand = -1;
    emit currentPageChanged(m_page);
    emit selectionChanged();
    emit changed();
}

// The new page copies the current page's paper size, orientation and margins, and is inserted
// right after it. Undo shows the page you started from; redo shows the new page.
int DesignDocument::addPage()
{
    ReportPage added;
    const ReportPage &model = page();
    added.paperWidth = model.paperWidth;
    added.paperHeight = model.paperHeight;
    added.landscape = model.landscape;
    added.leftMargin = model.leftMargin;
    added.topMargin = model.topMargin;
    added.rightMargin = model.rightMargin;
    added.bottomMargin = model.bottomMargin;
    // The paper's code travels with its measures; nothing else of the old page does
    for (const XmlAttribute &a : model.extraAttributes) {
        if (a.name.compare(QLatin1String("PaperSize"), Qt::CaseInsensitive) == 0)
            added.extraAttributes.append(a);
    }
    added.name = uniqueName(QStringLiteral("Page"));
    const int before = m_page;
    const int index = m_page + 1;
    ReportTemplate after = m_report;
    after.pages.insert(index, added);
    m_undo.push(new SnapshotCommand(this, m_report, std::move(after), QStringLiteral("Sayfa ekle"),
                                    before, index));
    return index;
}

// The last remaining page cannot be removed. After removal, the page at the same index is shown,
// or the new last page if the removed one was last. Example: removing index 2 of 3 pages shows
// index 1.
bool DesignDocument::removePage(int index)
{
    if (index < 0 || index >= m_report.pages.size() || m_report.pages.size() < 2)
        return false;
    ReportTemplate after = m_report;
    after.pages.removeAt(index);
    const int shown = qMin(index, int(after.pages.size()) - 1);
    m_undo.push(new SnapshotCommand(this, m_report, std::move(after), QStringLiteral("Sayfa sil"),
                                    index, shown));
    return true;
}

// Undo shows the page at its old index and redo shows it at its new one. Calls that pass the same
// non-zero gesture merge into a single undo step.
void DesignDocument::movePage(int from, int to, int gesture)
{
    const int count = int(m_report.pages.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    ReportTemplate after = m_report;
    after.pages.move(from, to);
    m_undo.push(new SnapshotCommand(this, m_report, std::move(after),
                                    QStringLiteral("Sayfa sırası"), from, to, gesture));
}

// Keeps refs whose index still resolves to an object, even when that object is now a different one
// than before. selectionChanged is emitted only when refs were removed.
void DesignDocument::dropStaleSelection()
{
    const qsizetype before = m_selection.size();
    m_selection.removeIf([this](const ObjectRef &r) { return !object(r); });
    if (!band(m_selectedBand))
        m_selectedBand = -1;
    if (before != m_selection.size())
        emit selectionChanged();
}

// Re-stacks the bands in their current top order: each top becomes the sum of the captions and
// heights above it, plus its own caption. Each width is set to the printable width. Example with
// caption C and heights 30 and 20: the tops become C and 2C+30.
void DesignDocument::normaliseBandTops(ReportPage &p) const
{
    QList<int> order;
    for (int i = 0; i < p.bands.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [&p](int a, int b) { return p.bands[a].top < p.bands[b].top; });
    double y = 0;
    for (int b : order) {
        y += kBandCaption;
        p.bands[b].top = tidy(y);
        p.bands[b].width = tidy(printableWidth(p));
        y += p.bands[b].height;
    }
}

// Names are compared without regard to case across every page, band and object of the template.
// The lowest free number is used, so with memo1 and Memo2 taken, the prefix Memo gives Memo3.
QString DesignDocument::uniqueName(const QString &prefix) const
{
    QSet<QString> names;
    for (const ReportPage &p : m_report.pages) {
        names.insert(p.name.toLower());
        for (const ReportObject &o : p.objects)
            names.insert(o.name.toLower());
        for (const ReportBand &b : p.bands) {
            names.insert(b.name.toLower());
            for (const ReportObject &o : b.objects)
                names.insert(o.name.toLower());
        }
    }
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!names.contains(name.toLower()))
            return name;
    }
}

// Only MasterData gets a different default height and a data set name. Every other kind gets the
// same height.
int DesignDocument::addBand(ReportBand::Kind kind)
{
    const BandClass &c = bandClass(kind);
    ReportBand band;
    band.kind = kind;
    band.className = QString::fromLatin1(c.className);
    band.name = uniqueName(QString::fromLatin1(c.prefix));
    band.height = kind == ReportBand::Kind::MasterData ? 22.677 : 37.795;
    if (kind == ReportBand::Kind::MasterData)
        band.dataSetName = QStringLiteral("Fr_Rapor");
    // Placed after the last band that prints before it
    double top = -1;
    for (const ReportBand &b : page().bands) {
        if (bandRank(b.kind) <= bandRank(kind))
            top = qMax(top, b.top);
    }
    band.top = top + 0.5;
    // The new band is appended, so its index is the current band count.
    const int index = int(page().bands.size());
    apply(QStringLiteral("Bant ekle"), [&](ReportTemplate &t) {
        t.pages[m_page].bands.append(band);
        normaliseBandTops(t.pages[m_page]);
    });
    selectBand(index);
    return index;
}

// Selection is cleared first so that no ref or band index points past the removed band when the
// step is restored.
void DesignDocument::removeBand(int index)
{
    if (!band(index))
        return;
    m_selection.clear();
    m_selectedBand = -1;
    apply(QStringLiteral("Bant sil"), [&](ReportTemplate &t) {
        t.pages[m_page].bands.removeAt(index);
        normaliseBandTops(t.pages[m_page]);
    });
    emit selectionChanged();
}

// Negative heights become 0. The bands below are re-stacked by changeBand.
void DesignDocument::setBandHeight(int index, double height)
{
    changeBand(
        index, [&](ReportBand &b) { b.height = qMax(0.0, height); },
        QStringLiteral("Bant yüksekliği"));
}

void DesignDocument::setBandDataSet(int index, const QString &dataSetName)
{
    changeBand(
        index, [&](ReportBand &b) { b.dataSetName = dataSetName; },
        QStringLiteral("Bant veri kümesi"));
}

// Indexes not on the page are ignored. After any band change the tops are renormalised, because a
// height change moves every band below it.
void DesignDocument::changeBand(int index, const std::function<void(ReportBand &)> &change,
                                const QString &label)
{
    if (!band(index))
        return;
    apply(label, [&](ReportTemplate &t) {
        change(t.pages[m_page].bands[index]);
        normaliseBandTops(t.pages[m_page]);
    });
}

void DesignDocument::changePage(const std::function<void(ReportPage &)> &change,
                                const QString &label)
{
    apply(label, [&](ReportTemplate &t) {
        change(t.pages[m_page]);
        normaliseBandTops(t.pages[m_page]);
    });
}

// All pages change in a single undo step, and each page's bands are re-stacked.
void DesignDocument::changePages(const std::function<void(ReportPage &)> &change,
                                 const QString &label)
{
    apply(label, [&](ReportTemplate &t) {
        for (ReportPage &p : t.pages) {
            change(p);
            normaliseBandTops(p);
        }
    });
}

// Returns an empty class name for Unsupported.
QString DesignDocument::classNameOf(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Memo:
        return QStringLiteral("TfrxMemoView");
    case ReportObject::Kind::SysMemo:
        return QStringLiteral("TfrxSysMemoView");
    case ReportObject::Kind::Line:
        return QStringLiteral("TfrxLineView");
    case ReportObject::Kind::Shape:
        return QStringLiteral("TfrxShapeView");
    case ReportObject::Kind::Picture:
        return QStringLiteral("TfrxPictureView");
    case ReportObject::Kind::CheckBox:
        return QStringLiteral("TfrxCheckBoxView");
    case ReportObject::Kind::Barcode:
        return QStringLiteral("TfrxBarCodeView");
    case ReportObject::Kind::RichText:
        return QStringLiteral("TfrxRichView");
    case ReportObject::Kind::Gradient:
        return QStringLiteral("TfrxGradientView");
    case ReportObject::Kind::Chart:
        return QStringLiteral("TfrxChartView");
    case ReportObject::Kind::CrossTab:
        return QStringLiteral("TfrxDBCrossView");
    case ReportObject::Kind::Unsupported:
        break;
    }
    return QString();
}

// Default size and content of each kind of object. Kinds not handled in the switch keep the base
// width and height with no text.
ReportObject DesignDocument::makeObject(ReportObject::Kind kind)
{
    ReportObject o;
    o.kind = kind;
    o.className = classNameOf(kind);
    // Lines, shapes and pictures keep no font of their own in the file
    if (kind != ReportObject::Kind::Line && kind != ReportObject::Kind::Shape &&
        kind != ReportObject::Kind::Picture)
        o.font = defaultFont();
    o.width = 94.488; // 2.5 cm
    o.height = 18.898;
    switch (kind) {
    case ReportObject::Kind::SysMemo:
        o.text = QStringLiteral("[Page#]");
        break;
    case ReportObject::Kind::Line:
        o.width = 188.976;
        o.height = 0;
        break;
    case ReportObject::Kind::Shape:
        o.height = 37.795;
        break;
    case ReportObject::Kind::Picture:
        o.height = 94.488;
        break;
    case ReportObject::Kind::CheckBox:
        o.width = o.height = 18.898;
        o.frame.sides = ReportFrame::All;
        break;
    case ReportObject::Kind::Barcode:
        o.width = 188.976;
        o.height = 56.693;
        o.text = QStringLiteral("12345678");
        break;
    case ReportObject::Kind::RichText:
        o.width = 188.976;
        o.height = 37.795;
        o.text = QStringLiteral("<p><b>Zengin</b> metin</p>");
        break;
    case ReportObject::Kind::Gradient:
        o.width = 188.976;
        o.height = 37.795;
        o.gradientBegin = QColor(0x1F, 0x4E, 0x79);
        o.gradientEnd = Qt::white;
        break;
    case ReportObject::Kind::Chart:
        o.width = 377.953;
        o.height = 226.772;
        o.dataSetName = QStringLiteral("Fr_Rapor");
        break;
    case ReportObject::Kind::CrossTab:
        o.width = 377.953;
        o.height = 75.591;
        o.dataSetName = QStringLiteral("Fr_Rapor");
        o.frame.sides = ReportFrame::All;
        break;
    default:
        break;
    }
    return o;
}

// Memo and SysMemo share one prefix. Unsupported falls back to Object.
static QString namePrefix(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Memo:
    case ReportObject::Kind::SysMemo:
        return QStringLiteral("Memo");
    case ReportObject::Kind::Line:
        return QStringLiteral("Line");
    case ReportObject::Kind::Shape:
        return QStringLiteral("Shape");
    case ReportObject::Kind::Picture:
        return QStringLiteral("Picture");
    case ReportObject::Kind::CheckBox:
        return QStringLiteral("CheckBox");
    case ReportObject::Kind::Barcode:
        return QStringLiteral("BarCode");
    case ReportObject::Kind::RichText:
        return QStringLiteral("Rich");
    case ReportObject::Kind::Gradient:
        return QStringLiteral("Gradient");
    case ReportObject::Kind::Chart:
        return QStringLiteral("Chart");
    case ReportObject::Kind::CrossTab:
        return QStringLiteral("DBCross");
    case ReportObject::Kind::Unsupported:
        break;
    }
    return QStringLiteral("Object");
}

// A band of -2 asks for targetBand(), and any index that is not a band puts the object on the page
// itself. Unless keepPosition is set, the object goes at the top of its band, just right of the
// rightmost existing object.
ObjectRef DesignDocument::addObject(ReportObject object, int bandIndex, bool keepPosition)
{
    if (bandIndex == -2)
        bandIndex = targetBand();
    if (!band(bandIndex))
        bandIndex = -1;
    if (object.name.isEmpty())
        object.name = uniqueName(namePrefix(object.kind));
    const QList<ReportObject> &siblings =
        bandIndex >= 0 ? page().bands[bandIndex].objects : page().objects;
    // Next to the last object of the band, on the same line, while the band is wide enough
    double right = 0;
    // Example: printable width 700 and a rightmost edge at 650. A new object of width 94.488 would
    // end at 744.488, so it starts at 0 instead.
    for (const ReportObject &o : siblings)
        right = qMax(right, o.left + o.width);
    const double width = printableWidth(page());
    if (!keepPosition) {
        object.left = snap(right) + object.width <= width ? snap(right) : 0;
        object.top = 0;
    }
    // The ref uses the list size before the append, which is the index the object gets.
    ObjectRef ref{m_page, bandIndex, int(siblings.size())};
    apply(QStringLiteral("Nesne ekle"), [&](ReportTemplate &t) {
        ReportPage &p = t.pages[m_page];
        if (bandIndex >= 0) {
            ReportBand &b = p.bands[bandIndex];
            // The band grows to hold what is put into it
            if (object.height > b.height)
                b.height = object.height;
            b.objects.append(object);
        } else {
            p.objects.append(object);
        }
        normaliseBandTops(p);
    });
    select({ref});
    return ref;
}

// The text is the data set and the quoted field in brackets, e.g. Orders and Total give
// [Orders."Total"].
ObjectRef DesignDocument::addDataField(const QString &dataSet, const QString &field, int band)
{
    ReportObject o = makeObject(ReportObject::Kind::Memo);
    o.text = QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
    return addObject(o, band);
}

// The ref is checked against the current template. The change then runs on the copy, where the
// same ref resolves to the same object.
void DesignDocument::changeObject(const ObjectRef &ref,
                                  const std::function<void(ReportObject &)> &change,
                                  const QString &label)
{
    if (!object(ref))
        return;
    apply(label, [&](ReportTemplate &t) { change(*objectRef(t, ref)); });
}

// Refs that do not resolve are skipped, and the rest change in one step.
void DesignDocument::changeObjects(const QList<ObjectRef> &refs,
                                   const std::function<void(ReportObject &)> &change,
                                   const QString &label)
{
    apply(label, [&](ReportTemplate &t) {
        for (const ObjectRef &r : refs) {
            if (ReportObject *o = objectRef(t, r))
                change(*o);
        }
    });
}

// Edits m_report in place as a live change. If a live change is already open, its earlier snapshot
// is kept and this call closes it. Positions are clamped at 0. endLiveChange then moves objects
// into the band they now sit in.
void DesignDocument::moveSelection(double dx, double dy)
{
    if (m_selection.isEmpty())
        return;
    beginLiveChange();
    for (const ObjectRef &r : m_selection) {
        ReportObject *o = objectRef(m_report, r);
        o->left = tidy(qMax(0.0, o->left + dx));
        o->top = tidy(qMax(0.0, o->top + dy));
    }
    endLiveChange(QStringLiteral("Taşı"));
}

// Width and height are clamped at 0 and each result is tidied.
void DesignDocument::resizeSelection(double dw, double dh)
{
    if (m_selection.isEmpty())
        return;
    apply(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
        for (const ObjectRef &r : m_selection) {
            ReportObject *o = objectRef(t, r);
            o->width = tidy(qMax(0.0, o->width + dw));
            o->height = tidy(qMax(0.0, o->height + dh));
        }
    });
}

// Front and back work per list. The selected objects keep their relative order and go to the end
// of the list (front) or the start (back), and the selection is rewritten to their new indexes.
// Example: list A,B,C,D with B and D selected; ToFront gives A,C,B,D with indexes 2 and 3, ToBack
// gives B,D,A,C with indexes 0 and 1.
void DesignDocument::arrangeSelection(Arrange how)
{
    if (m_selection.isEmpty())
        return;
    if (how == Arrange::ToFront || how == Arrange::ToBack) {
        // Later objects are drawn over earlier ones of the same list
        QList<ObjectRef> refs = m_selection;
        std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
            return a.band != b.band ? a.band < b.band : a.index < b.index;
        });
        QList<ObjectRef> moved;
        apply(
            how == Arrange::ToFront ? QStringLiteral("Öne Getir") : QStringLiteral("Arkaya Gönder"),
            [&](ReportTemplate &t) {
                ReportPage &p = t.pages[m_page];
                for (int band = -1; band < int(p.bands.size()); ++band) {
                    QList<ReportObject> &list = band >= 0 ? p.bands[band].objects : p.objects;
                    QList<ReportObject> chosen, rest;
                    for (int i = 0; i < list.size(); ++i)
                        (refs.contains(ObjectRef{m_page, band, i}) ? chosen : rest).append(list[i]);
                    if (chosen.isEmpty())
                        continue;
                    list = how == Arrange::ToFront ? rest + chosen : chosen + rest;
                    const int first = how == Arrange::ToFront ? int(rest.size()) : 0;
                    for (int i = 0; i < chosen.size(); ++i)
                        moved.append(ObjectRef{m_page, band, first + i});
                }
            });
        // The callback runs even when apply pushes nothing, so moved is filled either way. The
        // selection is reassigned only when the refs differ.
        if (!moved.isEmpty() && moved != m_selection) {
            m_selection = moved;
            emit selectionChanged();
        }
        return;
    }
    // Alignment and sizing follow the first selected object. Its values are copied before apply,
    // so every object is measured against the anchor's original position.
    const ReportObject *anchor = object(m_selection.first());
    if (!anchor)
        return;
    const ReportObject first = *anchor;
    QList<ObjectRef> order = m_selection;
    const bool across = how == Arrange::SpaceAcross;
    // Spacing needs at least three objects, ordered by their current left or top edge.
    if (how == Arrange::SpaceAcross || how == Arrange::SpaceDown) {
        if (order.size() < 3)
            return;
        std::sort(order.begin(), order.end(), [&](const ObjectRef &a, const ObjectRef &b) {
            return across ? object(a)->left < object(b)->left : object(a)->top < object(b)->top;
        });
    }
    // Spacing keeps the outer objects' outer edges and shares the free space evenly between them.
    // Example across with lefts 0, 50, 200 and widths 20, 20, 40: span 240, used 80, gap 80, so
    // the lefts become 0, 100, 200. Overlapping objects can give a negative gap.
    apply(QStringLiteral("Hizala"), [&](ReportTemplate &t) {
        if (how == Arrange::SpaceAcross || how == Arrange::SpaceDown) {
            const ReportObject *a = objectRef(t, order.first());
            const ReportObject *z = objectRef(t, order.last());
            double used = 0;
            for (const ObjectRef &r : order)
                used += across ? objectRef(t, r)->width : objectRef(t, r)->height;
            const double span = across ? z->left + z->width - a->left : z->top + z->height - a->top;
            const double gap = (span - used) / (order.size() - 1);
            double at = across ? a->left : a->top;
            for (const ObjectRef &r : order) {
                ReportObject *o = objectRef(t, r);
                (across ? o->left : o->top) = tidy(at);
                at += (across ? o->width : o->height) + gap;
            }
            return;
        }
        for (const ObjectRef &r : m_selection) {
            ReportObject *o = objectRef(t, r);
            switch (how) {
            case Arrange::Left:
                o->left = first.left;
                break;
            case Arrange::Right:
                // Right, bottom and the centres are clamped at 0 when the anchor is smaller than
                // the object being moved.
                o->left = tidy(qMax(0.0, first.left + first.width - o->width));
                break;
            case Arrange::Top:
                o->top = first.top;
                break;
            case Arrange::Bottom:
                o->top = tidy(qMax(0.0, first.top + first.height - o->height));
                break;
            case Arrange::HorizontalCentre:
                o->left = tidy(qMax(0.0, first.left + (first.width - o->width) / 2));
                break;
            case Arrange::VerticalCentre:
                o->top = tidy(qMax(0.0, first.top + (first.height - o->height) / 2));
                break;
            case Arrange::SameWidth:
                o->width = first.width;
                break;
            case Arrange::SameHeight:
                o->height = first.height;
                break;
            default:
                break;
            }
        }
    });
}

// With no objects selected, Delete removes the selected band, if there is one.
void DesignDocument::deleteSelection()
{
    if (m_selection.isEmpty()) {
        if (band(m_selectedBand))
            removeBand(m_selectedBand);
        return;
    }
    QList<ObjectRef> refs = m_selection;
    // Within each list, higher indexes are removed first, so earlier removals do not shift the
    // refs still to be removed.
    std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
        return a.band != b.band ? a.band < b.band : a.index > b.index;
    });
    m_selection.clear();
    apply(QStringLiteral("Sil"), [&](ReportTemplate &t) {
        for (const ObjectRef &r : refs) {
            ReportPage &p = t.pages[r.page];
            (r.band >= 0 ? p.bands[r.band].objects : p.objects).removeAt(r.index);
        }
    });
    emit selectionChanged();
}

// For an object moved by a live change: its position on the stacked page picks the band it now
// lies in. Example: a body top of 40 and an object top of 55 give 95; if the band there has its
// body at 80, the object moves there with top 15. Objects of the page itself are left alone, and
// so is any position past the last band.
void DesignDocument::rehome(ObjectRef &ref)
{
    ReportObject *o = objectRef(m_report, ref);
    if (!o || ref.band < 0)
        return;
    const double absoluteTop = bandBodyTop(ref.band) + o->top;
    const int target = bandAt(absoluteTop);
    if (target < 0 || target == ref.band)
        return;
    ReportObject moved = *o;
    moved.top = tidy(qMax(0.0, absoluteTop - bandBodyTop(target)));
    ReportPage &p = m_report.pages[ref.page];
    p.bands[ref.band].objects.removeAt(ref.index);
    // Later selected objects of the old band shift down by one
    for (ObjectRef &other : m_selection) {
        if (other.band == ref.band && other.index > ref.index)
            --other.index;
    }
    p.bands[target].objects.append(moved);
    // The object was appended, so its new index is the last one in the target band.
    ref = ObjectRef{ref.page, target, int(p.bands[target].objects.size()) - 1};
}

// A second call while a change is open keeps the first snapshot, so one drag is one undo step.
void DesignDocument::beginLiveChange()
{
    if (!m_liveBefore)
        m_liveBefore = m_report;
}

// Objects are moved into their new bands before the compare and before the bands are re-stacked,
// so both take part in the undo step. A drag that ends where it started pushes nothing but still
// redraws.
void DesignDocument::endLiveChange(const QString &label)
{
    if (!m_liveBefore)
        return;
    for (ObjectRef &r : m_selection)
        rehome(r);
    ReportTemplate before = std::move(*m_liveBefore);
    m_liveBefore.reset();
    normaliseBandTops(m_report.pages[m_page]);
    if (before == m_report) {
        emit changed();
        return;
    }
    // Pushing redoes: the after state is what is there now
    m_undo.push(new SnapshotCommand(this, std::move(before), m_report, label, m_page, m_page));
    // Emitted because rehome may have changed the selected refs.
    emit selectionChanged();
}

// Puts back the template from when the live change began, without adding an undo step.
void DesignDocument::cancelLiveChange()
{
    if (!m_liveBefore)
        return;
    m_report = std::move(*m_liveBefore);
    m_liveBefore.reset();
    emit changed();
}

// The selected objects are written as one band on a one-page template, so paste can read them back
// with the ordinary template reader. An empty selection gives empty data.
QByteArray DesignDocument::copySelection() const
{
    ReportTemplate clip;
    ReportPage p;
    p.name = QStringLiteral("Page1");
    ReportBand holder;
    holder.className = QStringLiteral("TfrxMasterData");
    holder.name = QStringLiteral("Clipboard");
    for (const ObjectRef &r : m_selection) {
        if (const ReportObject *o = object(r))
            holder.objects.append(*o);
    }
    if (holder.objects.isEmpty())
        return {};
    p.bands.append(holder);
    clip.pages.append(p);
    return TemplateWriter().write(clip);
}

// Only the first page of the clipboard is used: objects in its bands come first, then its
// page-level objects. Data that is empty, unreadable or holds no objects pastes nothing.
bool DesignDocument::paste(const QByteArray &data)
{
    ReportTemplate clip;
    TemplateReader reader;
    if (data.isEmpty() || !reader.read(data, clip, nullptr) || clip.isEmpty())
        return false;
    QList<ReportObject> objects;
    for (const ReportBand &b : clip.pages.first().bands)
        objects += b.objects;
    objects += clip.pages.first().objects;
    if (objects.isEmpty())
        return false;
    int target = targetBand();
    if (!band(target))
        target = -1;
    QList<ObjectRef> pasted;
    apply(QStringLiteral("Yapıştır"), [&](ReportTemplate &t) {
        ReportPage &p = t.pages[m_page];
        QList<ReportObject> &list = target >= 0 ? p.bands[target].objects : p.objects;
        for (ReportObject o : objects) {
            // Names stay unique; the copy sits one grid step away from its original
            const QString prefix = o.name.remove(QRegularExpression(QStringLiteral("\\d+$")));
            std::swap(m_report, t);
            o.name = uniqueName(prefix.isEmpty() ? QStringLiteral("Object") : prefix);
            std::swap(m_report, t);
            // The offset keeps the copy from sitting exactly over its original when both are in
            // the same band.
            o.left = tidy(o.left + kGridStep);
            o.top = tidy(o.top + kGridStep);
            pasted.append(ObjectRef{m_page, target, int(list.size())});
            list.append(o);
        }
    });
    select(pasted);
    return true;
}
