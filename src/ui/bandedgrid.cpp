/*
 * Shows a model's rows in a table whose "Left" and "Right" band columns stay in place while the
 * middle scrolls sideways. The middle view holds every column, and two focusless band views, laid
 * over its edges, show only their own band's columns. All three share one model and one selection
 * model, and the middle's vertical scroll position is copied to the bands. A RowCursor, given with
 * the model in setRows, holds the current row, filter and order. Filter edits and header clicks
 * become cursor calls, and the selection and the cursor's row follow each other in both
 * directions. A type-ahead search, a footer row count and a prompt over the filter row complete
 * it.
 */
#include "bandedgrid.h"

#include "filterheader.h"
#include "formats.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Horizontal lines only, and the row icon in the icon column.
class GridDelegate : public QStyledItemDelegate
{
public:
    // The grid is kept so that each paint reads its current columns and row icon; a later setRows
    // shows on the next repaint.
    GridDelegate(BandedGrid *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QList<BandedGrid::Column> cols = m_grid->columns();
        // A cell whose column lies past the grid's columns is drawn as plain text.
        const bool icon = index.column() < cols.size() && cols[index.column()].icon;
        if (icon) {
            QStyleOptionViewItem opt = option;
            // The cell background and selection are drawn with the display text removed, so the
            // icon is not painted over text.
            initStyleOption(&opt, index);
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
            const QWidget *w = option.widget;
            QStyle *style = w ? w->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            // The icon is at most 16 px and 4 px shorter than the row: an 18 px row gives a 14 px
            // icon, centred in the cell.
            const int side = qMin(16, option.rect.height() - 4);
            QRect r(0, 0, side, side);
            r.moveCenter(option.rect.center());
            const BandedGrid::Column &c = cols[index.column()];
            // Without iconsByValue the grid's row icon is used; otherwise the icon is looked up by
            // the cell's display text, and a value with no entry gets an empty QIcon.
            if (c.iconsByValue.isEmpty())
                m_grid->rowIcon().paint(painter, r);
            else
                c.iconsByValue.value(index.data(Qt::DisplayRole).toString()).paint(painter, r);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        // Every cell, icon or not, gets its bottom line; with setShowGrid(false) this leaves
        // horizontal lines only. save/restore keeps the pen change from reaching later painting.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    BandedGrid *m_grid;
};

} // namespace

// The scrolling part of the grid; keys and scrolling that concern the whole grid land here.
class BandedGrid::MainView : public QTableView
{
public:
    explicit MainView(BandedGrid *grid) : QTableView(grid), m_grid(grid) {}

    // Replaces the view's own search with a prefix search in the focused column. Keys typed within
    // keyboardInputInterval in the same column add up: "a" then "b" quickly searches "ab", and "c"
    // after a pause searches "c" alone.
    void keyboardSearch(const QString &search) override
    {
        const int column = currentIndex().column();
        if (!m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval() ||
            column != m_searchColumn) {
            m_search.clear();
        }
        m_typed.start();
        m_searchColumn = column;
        m_search += search;
        m_grid->searchInFocusedColumn(m_search);
    }

    // The base call may also scroll sideways to reach a band column. Band columns already sit on
    // top, so that sideways move is undone, and a middle column is instead scrolled out from under
    // the band overlays.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        // Band columns are always in sight; only the middle scrolls to bring a cell out from
        // under the bands.
        const int keep = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        // Invalid indexes and columns past the grid's list keep the base behaviour.
        if (!index.isValid() || index.column() >= m_grid->m_columns.size())
            return;
        if (m_grid->m_columns[index.column()].band != Band::Middle) {
            horizontalScrollBar()->setValue(keep);
            return;
        }
        // A hidden band covers nothing, so it counts as zero width.
        const int left = m_grid->m_left->isVisible() ? m_grid->m_left->width() : 0;
        const int right = m_grid->m_right->isVisible() ? m_grid->m_right->width() : 0;
        const int x = columnViewportPosition(index.column());
        const int w = columnWidth(index.column());
        // With a 120 px left band and a cell at x = 80, the view scrolls back by 40 so that the
        // cell starts just right of the band.
        if (x < left)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (left - x));
        else if (x + w > viewport()->width() - right)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                            (x + w - (viewport()->width() - right)));
    }

protected:
    // Return and Enter are not passed on to the table; they only raise enterPressed.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit m_grid->enterPressed();
            return;
        }
        // Backspace trims the pending type-ahead text and restarts its timer, so the next key
        // continues the same search. With nothing pending, the key goes to the table.
        if (event->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
            m_search.chop(1);
            m_typed.start();
            if (!m_search.isEmpty())
                m_grid->searchInFocusedColumn(m_search);
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // Band geometry depends on the viewport's size, the horizontal scroll and the header height,
    // so each of these overrides recomputes it.
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        m_grid->updateBands();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // A purely vertical scroll leaves the bands where they are; their rows follow through the
        // scroll-bar connections made in makeBandView.
        if (dx != 0)
            m_grid->updateBands();
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        m_grid->updateBands();
    }

private:
    BandedGrid *m_grid;
    // Type-ahead text so far, the column it was typed in, and the time of the last key.
    QString m_search;
    int m_searchColumn = -1;
    QElapsedTimer m_typed;
};

BandedGrid::BandedGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The middle takes all stretch, and the footer sits under it at its fixed height.
    m_main = new MainView(this);
    configureView(m_main, Band::Middle);
    layout->addWidget(m_main, 1);

    // The bands are children of the middle view, so they overlay it rather than joining the
    // layout.
    m_left = makeBandView(Band::Left);
    m_right = makeBandView(Band::Right);

    m_prompt = new QLabel(m_main);
    // The prompt lies over the filter row; passing mouse events through lets clicks reach the
    // filter editors beneath.
    m_prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_prompt->setIndent(6);
    QPalette pp = m_prompt->palette();
    pp.setColor(QPalette::WindowText, pp.color(QPalette::Disabled, QPalette::Text));
    m_prompt->setPalette(pp);

    m_footer = new QWidget(this);
    m_footer->setAutoFillBackground(true);
    m_footer->setBackgroundRole(QPalette::Button);
    // One text line plus 8, the same height configureView gives each row.
    m_footer->setFixedHeight(fontMetrics().height() + 8);
    m_footerLabel = new QLabel(m_footer);
    m_footerLabel->setIndent(4);
    m_statusLabel = new QLabel(m_footer);
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusLabel->hide();
    layout->addWidget(m_footer);

    // The bands are separate views without focus; a selected row must look the same in all.
    QPalette p = palette();
    // The band views never take focus, so they paint with the Inactive group; copying the Active
    // highlight into it makes a selected row look the same in every view.
    for (auto group : {QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(group, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
    }
    // A fixed alternate-row colour, used whatever the style's own is.
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF3, 0xFA));
    setPalette(p);
}

BandedGrid::~BandedGrid()
{
    // The views announce their own teardown; nothing of the grid may answer by then.
    m_closing = true;
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    // Deleting the middle view also deletes the band views, its children, so all three pointers
    // are cleared.
    delete m_main;
    m_main = nullptr;
    m_left = m_right = nullptr;
}

// Each view gets its own FilterHeader and delegate and the same row setup, and its header and view
// signals are routed to the grid.
void BandedGrid::configureView(QTableView *view, Band band)
{
    auto *header = new FilterHeader(view);
    view->setHorizontalHeader(header);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setItemDelegate(new GridDelegate(this, view));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setSortIndicatorShown(true);
    // No arrow until the list is really sorted by a column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &FilterHeader::filterEdited, this, &BandedGrid::onFilterEdited);
    connect(header, &FilterHeader::editorFocusChanged, this, &BandedGrid::updatePrompt);
    connect(header, &FilterHeader::leaveFilterRow, this, [this] { m_main->setFocus(); });
    connect(header, &QHeaderView::sectionClicked, this, &BandedGrid::onHeaderClicked);
    connect(view, &QTableView::doubleClicked, this, [this] { emit rowDoubleClicked(); });
    // A right-click first moves the cursor to the row under the pointer, then reports the point in
    // global coordinates.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        const QModelIndex index = view->indexAt(pos);
        if (index.isValid() && m_cursor)
            m_cursor->setCurrentRow(index.row());
        emit contextMenuRequested(view->viewport()->mapToGlobal(pos));
    });
    Q_UNUSED(band);
}

// A band view lies over the middle view without focus or scroll bars, and stays hidden until
// setRows gives it columns.
QTableView *BandedGrid::makeBandView(Band band)
{
    auto *view = new QTableView(m_main);
    configureView(view, band);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->hide();
    // A click in a band works on the list as a whole.
    view->viewport()->installEventFilter(this);
    // The middle's position rules. A band lays out its rows later than the middle: a row
    // just added is not yet in its range, so the middle's position is given again once it
    // is, and the band's cut-off value is not handed back to the middle.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A scroll made in a band, such as a wheel turn, is passed to the middle, but not while
        // syncBandScroll is itself setting the band.
        if (!m_syncingScroll)
            m_main->verticalScrollBar()->setValue(value);
    });
    // The middle's scroll bar is connected once per band, so syncBandScroll runs twice per change;
    // the second run sets the same values again.
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &BandedGrid::syncBandScroll);
    connect(m_main->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &BandedGrid::syncBandScroll);
    return view;
}

void BandedGrid::setRows(QAbstractItemModel *model, RowCursor *cursor, const QList<Column> &columns)
{
    m_cursor = cursor;
    m_model = model;
    m_columns = columns;
    // Filter texts are reset to one empty string per column, indexed like the columns.
    m_filterTexts = QStringList(columns.size(), QString());
    for (int i = 0; i < columns.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, columns[i].icon ? QString() : columns[i].caption);

    for (QTableView *v : {static_cast<QTableView *>(m_main), m_left, m_right}) {
        v->setModel(m_model);
        // The bands share the middle's selection model, so one selection shows in all three views.
        if (v != m_main)
            v->setSelectionModel(m_main->selectionModel());
    }
    QSet<int> filterMain, filterLeft, filterRight;
    bool hasLeft = false, hasRight = false;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        // Never narrower than the header's own text: captions would run into each other.
        const int width =
            c.icon ? c.width : qMax(c.width, m_main->horizontalHeader()->sectionSizeHint(i));
        for (QTableView *v : {static_cast<QTableView *>(m_main), m_left, m_right})
            v->setColumnWidth(i, width);
        // Each band hides the columns of the other bands. The middle keeps every column, and its
        // band columns simply lie beneath the overlays.
        m_left->setColumnHidden(i, c.band != Band::Left);
        m_right->setColumnHidden(i, c.band != Band::Right);
        hasLeft |= c.band == Band::Left;
        hasRight |= c.band == Band::Right;
        // Icon columns get no filter editor; every other column is filtered in the header of its
        // own band.
        if (c.icon)
            continue;
        (c.band == Band::Left    ? filterLeft
         : c.band == Band::Right ? filterRight
                                 : filterMain)
            .insert(i);
    }
    filterHeader(Band::Middle)->setFilterSections(filterMain);
    filterHeader(Band::Left)->setFilterSections(filterLeft);
    filterHeader(Band::Right)->setFilterSections(filterRight);
    m_left->setVisible(hasLeft);
    m_right->setVisible(hasRight);

    // Widths stay the same in every view when the user resizes a column.
    for (QTableView *v : {static_cast<QTableView *>(m_main), m_left, m_right}) {
        // Widths are copied only where they differ, so the resize signals set off in the other
        // views stop after one round.
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this, v](int section, int, int size) {
                    for (QTableView *o : {static_cast<QTableView *>(m_main), m_left, m_right}) {
                        if (o != v && o->columnWidth(section) != size)
                            o->setColumnWidth(section, size);
                    }
                    updateBands();
                    updateFooter();
                });
    }

    connect(m_main->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onViewCurrentChanged(current); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &BandedGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &BandedGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &BandedGrid::updateFooter);
    connect(m_cursor, &RowCursor::currentChanged, this, &BandedGrid::syncSelectionFromCursor);

    if (!m_footerField.isEmpty() || columns.isEmpty())
        updateFooter();
    updateBands();
    updatePrompt();
    // The selection is moved to the cursor's row last, once the models and connections are in
    // place.
    syncSelectionFromCursor();
}

// Field names in column order, icon columns included.
QStringList BandedGrid::fields(const QList<Column> &columns)
{
    QStringList out;
    for (const Column &c : columns)
        out << c.field;
    return out;
}

// The columns without an icon, in their order.
QList<BandedGrid::Column> BandedGrid::dataColumns() const
{
    QList<Column> out;
    for (const Column &c : m_columns) {
        if (!c.icon)
            out << c;
    }
    return out;
}

void BandedGrid::setRowIcon(const QIcon &icon)
{
    // The delegate reads the icon at paint time, so repainting the views is enough to show it.
    m_icon = icon;
    m_main->viewport()->update();
    m_left->viewport()->update();
}

void BandedGrid::setFilterPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
    updatePrompt();
}

QString BandedGrid::filterPrompt() const
{
    return m_prompt->text();
}

bool BandedGrid::isFilterPromptShown() const
{
    // Uses isHidden rather than isVisible, so the answer does not depend on whether the grid
    // itself is on screen.
    return !m_prompt->isHidden();
}

// Field names match without regard to case; with duplicates the first column wins, and an unknown
// name gives -1.
int BandedGrid::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FilterHeader *BandedGrid::filterHeader(Band band) const
{
    QTableView *v = bandView(band);
    // The cast holds because configureView installed a FilterHeader on every view.
    return static_cast<FilterHeader *>(v->horizontalHeader());
}

QTableView *BandedGrid::view() const
{
    return m_main;
}

QTableView *BandedGrid::bandView(Band band) const
{
    switch (band) {
    case Band::Left:
        return m_left;
    case Band::Right:
        return m_right;
    // Band::Middle and any other value give the middle view.
    default:
        return m_main;
    }
}

// Unknown fields and icon columns are ignored. Otherwise the text goes into the editor of the
// column's own band and into m_filterTexts, and is applied to the cursor.
void BandedGrid::setFilterText(const QString &field, const QString &text)
{
    const int i = columnOf(field);
    if (i < 0 || m_columns[i].icon)
        return;
    filterHeader(m_columns[i].band)->setFilterText(i, text);
    m_filterTexts[i] = text;
    applyFilter();
    updatePrompt();
}

QString BandedGrid::filterText(const QString &field) const
{
    const int i = columnOf(field);
    // value() gives an empty string when the index lies past the stored texts.
    return i < 0 ? QString() : m_filterTexts.value(i);
}

void BandedGrid::clearFilters()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        m_filterTexts[i].clear();
        if (!m_columns[i].icon)
            filterHeader(m_columns[i].band)->setFilterText(i, QString());
    }
    applyFilter();
    updatePrompt();
}

void BandedGrid::focusFilter(const QString &field)
{
    const int i = columnOf(field);
    if (i < 0 || m_columns[i].icon)
        return;
    if (QLineEdit *e = filterHeader(m_columns[i].band)->editor(i)) {
        e->setFocus(Qt::ShortcutFocusReason);
        e->selectAll();
    }
    updatePrompt();
}

// Section numbers are model column numbers in all three headers, so they index m_filterTexts
// directly.
void BandedGrid::onFilterEdited(int section, const QString &text)
{
    if (section < 0 || section >= m_filterTexts.size())
        return;
    m_filterTexts[section] = text;
    applyFilter();
    updatePrompt();
}

void BandedGrid::applyFilter()
{
    if (!m_cursor)
        return;
    // One condition per non-empty filter text. A text holding % or _ is marked as a pattern, so
    // "ab%" is a pattern and "ab" is not.
    QList<RowCursor::Filter> conditions;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString &t = m_filterTexts[i];
        if (t.isEmpty())
            continue;
        const bool pattern = t.contains(u'%') || t.contains(u'_');
        conditions.append({m_columns[i].field, t, pattern});
    }
    m_cursor->setFilter(conditions);
}

// Clicks alternate: the first click on a column sorts ascending, the next descending, then
// ascending again. Clicking another column starts at ascending.
void BandedGrid::onHeaderClicked(int section)
{
    if (section < 0 || section >= m_columns.size() || m_columns[section].icon) {
        // Qt flips the indicator on any click; put it back where the order is.
        sortBy(m_sortField, m_sortOrder);
        return;
    }
    const QString field = m_columns[section].field;
    const Qt::SortOrder order = field == m_sortField && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortBy(field, order);
}

void BandedGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    const int section = columnOf(field);
    // The arrow is set in all three headers, so it shows in whichever view holds the column; an
    // unknown field clears it. The cursor is given the field either way.
    for (QTableView *v : {static_cast<QTableView *>(m_main), m_left, m_right}) {
        if (section >= 0)
            v->horizontalHeader()->setSortIndicator(section, order);
        else
            v->horizontalHeader()->setSortIndicator(-1, order);
    }
    if (m_cursor)
        m_cursor->setOrder(field, order);
}

// Gives the stored filters and sort order to the cursor again, leaving the grid's own state as it
// is.
void BandedGrid::applyToRows()
{
    if (!m_cursor)
        return;
    applyFilter();
    m_cursor->setOrder(m_sortField, m_sortOrder);
}

void BandedGrid::setFooterColumn(const QString &field, const QString &prefix)
{
    m_footerField = field;
    m_footerPrefix = prefix;
    updateFooter();
}

QString BandedGrid::footerText() const
{
    return m_footerLabel->text();
}

void BandedGrid::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
    // The status label is shown only while it has text, and updateFooter places it in the footer's
    // right half.
    m_statusLabel->setVisible(!text.isEmpty());
    updateFooter();
}

QString BandedGrid::statusText() const
{
    return m_statusLabel->isHidden() ? QString() : m_statusLabel->text();
}

int BandedGrid::rowCount() const
{
    return m_cursor ? m_cursor->rowCount() : 0;
}

QString BandedGrid::focusedField() const
{
    // The column of the middle's current index, or the first non-icon column when that index is
    // invalid or in an icon column. Gives an empty string when every column is an icon column.
    int c = m_main->currentIndex().column();
    if (c < 0 || c >= m_columns.size() || m_columns[c].icon) {
        // The icon column takes no focus; the first column with data stands in for it.
        c = -1;
        for (int i = 0; i < m_columns.size() && c < 0; ++i) {
            if (!m_columns[i].icon)
                c = i;
        }
    }
    return c < 0 ? QString() : m_columns[c].field;
}

// Scans the model from row 0 and stops at the first value that starts with the text, comparing
// both in lower case. Returns false for empty text, no focused column or no matching row.
bool BandedGrid::searchInFocusedColumn(const QString &text)
{
    if (!m_cursor || !m_model || text.isEmpty())
        return false;
    const int column = columnOf(focusedField());
    if (column < 0)
        return false;
    const QString wanted = Formats::lower(text);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString value = m_model->index(row, column).data().toString();
        if (Formats::lower(value).startsWith(wanted)) {
            m_cursor->setCurrentRow(row);
            const QModelIndex index = m_model->index(row, column);
            // The cursor's row change may already have moved the selection; setting it here again
            // keeps the focus in the searched column.
            m_main->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

void BandedGrid::onViewCurrentChanged(const QModelIndex &current)
{
    // m_syncing breaks the loop view → cursor → currentChanged → syncSelectionFromCursor, whose
    // guard makes it return at once.
    if (m_closing || m_syncing || !m_cursor || !current.isValid())
        return;
    m_syncing = true;
    m_cursor->setCurrentRow(current.row());
    m_syncing = false;
}

void BandedGrid::syncSelectionFromCursor()
{
    if (m_closing || m_syncing || !m_cursor || !m_model)
        return;
    const int row = m_cursor->currentRow();
    m_syncing = true;
    // A cursor row of -1 or past the model's rows leaves no selection.
    if (row < 0 || row >= m_model->rowCount()) {
        m_main->selectionModel()->clear();
    } else {
        // The current column is kept when there is one; otherwise the focused field's column is
        // used, and qMax turns a -1 from columnOf into column 0.
        int column = m_main->currentIndex().column();
        if (column < 0)
            column = columnOf(focusedField());
        const QModelIndex index = m_model->index(row, qMax(0, column));
        m_main->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        // Goes through MainView::scrollTo, so the row is brought into sight without hiding a
        // middle cell under a band.
        m_main->scrollTo(index);
    }
    m_syncing = false;
}

void BandedGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateBands();
    updateFooter();
}

bool BandedGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A click in a band gives keyboard focus to the middle view. The event is not consumed, so the
    // band still handles it and selects through the shared selection model.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == m_left->viewport() || watched == m_right->viewport())) {
        m_main->setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

void BandedGrid::syncBandScroll()
{
    if (m_closing || !m_main || !m_left || !m_right)
        return;
    // The rollback keeps m_syncingScroll set only for this call, so the bands' valueChanged does
    // not push their values back into the middle.
    const QScopedValueRollback guard(m_syncingScroll, true);
    const int value = m_main->verticalScrollBar()->value();
    for (QTableView *band : {m_left, m_right})
        band->verticalScrollBar()->setValue(value);
}

void BandedGrid::updateBands()
{
    if (m_closing || !m_main || !m_left || !m_right)
        return;
    const QRect vg = m_main->viewport()->geometry();
    const int headerHeight = m_main->horizontalHeader()->height();
    // Band widths are summed from the middle's column widths, which the resize connections keep
    // equal in every view.
    int leftWidth = 0, rightWidth = 0, firstRight = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].band == Band::Left)
            leftWidth += m_main->columnWidth(i);
        if (m_columns[i].band == Band::Right) {
            rightWidth += m_main->columnWidth(i);
            if (firstRight < 0)
                firstRight = i;
        }
    }
    // Each band starts one header height above the viewport, so its own header covers the middle's
    // header over the same columns.
    m_left->setGeometry(vg.x(), vg.y() - headerHeight, leftWidth, vg.height() + headerHeight);
    int rightX = vg.x() + vg.width() - rightWidth;
    // When the columns end before the viewport does, the right band sits against its first column
    // instead of the viewport edge: with the viewport at x 0 and 800 wide, a 100 px band and its
    // first column at 500, it goes to 500, not 700.
    if (firstRight >= 0)
        rightX = qMin(rightX, vg.x() + m_main->columnViewportPosition(firstRight));
    m_right->setGeometry(rightX, vg.y() - headerHeight, rightWidth, vg.height() + headerHeight);
    syncBandScroll();
    m_left->raise();
    m_right->raise();

    auto *header = static_cast<FilterHeader *>(m_main->horizontalHeader());
    // The prompt takes the height of the filter row, placed directly above the viewport, across
    // the viewport's full width.
    m_prompt->setGeometry(vg.x(), vg.y() - header->filterRowHeight(), vg.width(),
                          header->filterRowHeight());
    m_prompt->raise();
}

void BandedGrid::setFilterRowVisible(bool visible)
{
    for (Band b : {Band::Left, Band::Middle, Band::Right})
        filterHeader(b)->setFilterRowVisible(visible);
    // Hiding the row also drops the prompt text, so showing the row again shows no prompt until
    // setFilterPrompt gives one.
    if (!visible)
        m_prompt->setText(QString());
    updateBands();
    updatePrompt();
}

void BandedGrid::updatePrompt()
{
    if (m_closing)
        return;
    bool empty = true;
    for (const QString &t : std::as_const(m_filterTexts))
        empty &= t.isEmpty();
    bool editing = false;
    for (Band b : {Band::Left, Band::Middle, Band::Right}) {
        FilterHeader *h = filterHeader(b);
        for (int s : h->filterSections()) {
            if (QLineEdit *e = h->editor(s))
                editing |= e->hasFocus();
        }
    }
    // The prompt shows only while every filter text is empty, no filter editor has focus, and
    // there is prompt text.
    m_prompt->setVisible(empty && !editing && !m_prompt->text().isEmpty());
}

void BandedGrid::updateFooter()
{
    if (m_closing || !m_footerLabel)
        return;
    // The status label takes the footer's right half, less 8 px.
    if (!m_statusLabel->isHidden())
        m_statusLabel->setGeometry(m_footer->width() / 2, 0, m_footer->width() / 2 - 8,
                                   m_footer->height());
    // With no column matching the footer field, the label is emptied.
    const int i = columnOf(m_footerField);
    if (i < 0) {
        m_footerLabel->clear();
        return;
    }
    // The count comes from the cursor, so it is 0 until a cursor is set.
    m_footerLabel->setText(m_footerPrefix + Formats::thousands(rowCount()));
    QTableView *v = bandView(m_columns[i].band);
    // The label is lined up under the footer column: its view's column position is mapped into
    // grid coordinates and given the column's width, so it follows the column through horizontal
    // scrolling and band overlays.
    const QPoint topLeft = v->viewport()->mapTo(this, QPoint(v->columnViewportPosition(i), 0));
    m_footerLabel->setGeometry(topLeft.x(), 0, v->columnWidth(i), m_footer->height());
}
