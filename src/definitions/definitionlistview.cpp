/*
 * Shows a DefinitionListModel as a table and keeps the view's current cell in step with the data
 * set's current row in both directions. The data set's currentChanged signal and model resets move
 * the view through followDataSet. When the clerk moves the view to another row, currentChanged may
 * ask beforeLeavingRow for permission and then moves the data set. m_following is set during
 * either reaction so that neither one triggers the other. Header clicks sort through the data set,
 * Enter can walk from cell to cell, and a delegate passes each line editor to kolonaSigdir.
 */
#include "definitionlistview.h"

#include "definitionlistmodel.h"
#include "kolongenislikleri.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Passes each line editor, together with its column's field and the widths table, to kolonaSigdir;
// other kinds of editor are returned unchanged.
class CappedDelegate : public QStyledItemDelegate
{
public:
    CappedDelegate(DefinitionListModel *model, const QHash<QString, int> &widths, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_widths(widths)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            kolonaSigdir(e, m_widths, m_model->field(index.column()));
        return editor;
    }

private:
    DefinitionListModel *m_model;
    QHash<QString, int> m_widths;
};

} // namespace

DefinitionListView::DefinitionListView(DefinitionListModel *model, QWidget *parent)
    : QTableView(parent), m_model(model)
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    // The view's built-in sorting stays off; header clicks are handled below and the data set does
    // the ordering.
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model->field(section).isEmpty())
            return;
        const auto *h = horizontalHeader();
        // Clicking the section that is already sorted ascending switches it to descending; any
        // other click sorts ascending.
        const Qt::SortOrder order =
            h->sortIndicatorSection() == section && h->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(section, order);
        m_model->sort(section, order);
    });
    fb::DataSet *ds = model->dataSet();
    connect(ds, &fb::DataSet::currentChanged, this, &DefinitionListView::followDataSet);
    // A reset clears the view's current index, so it is set again from the data set's current row.
    connect(model, &QAbstractItemModel::modelReset, this,
            [this, ds] { followDataSet(ds->currentRow()); });
    followDataSet(ds->currentRow());
}

void DefinitionListView::followDataSet(int row)
{
    if (m_following)
        return;
    m_following = true;
    // The column the clerk was in is kept. When there is none yet, the view starts on the first
    // field column and skips the icon column at 0.
    const int col =
        currentIndex().isValid() ? currentIndex().column() : (m_model->field(0).isEmpty() ? 1 : 0);
    // A row outside the table, such as -1 for an empty data set, leaves the view as it is.
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, std::min(col, m_model->columnCount() - 1)));
    m_following = false;
}

void DefinitionListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only a change of row reaches the data set. Moving between cells of the same row does not,
    // and neither do changes made by followDataSet.
    if (!m_following && current.isValid() && current.row() != previous.row()) {
        m_following = true;
        fb::DataSet *ds = m_model->dataSet();
        // The row asked for, by its key: saving or dropping the row left may move it.
        const QString key = ds->keyField();
        const QVariant wanted = key.isEmpty() ? QVariant() : ds->value(current.row(), key);
        // When beforeLeavingRow returns false, the view goes back to the data set's current row,
        // at the column the clerk came from.
        if (beforeLeavingRow && previous.isValid() && !beforeLeavingRow()) {
            const int back = ds->currentRow();
            if (back >= 0) {
                setCurrentIndex(m_model->index(back, previous.column()));
                // A click selects its row only after this returns: the highlight is put back
                // on the row the clerk must finish once the click is done.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (currentIndex().isValid())
                            selectionModel()->select(currentIndex(),
                                                     QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
                    },
                    Qt::QueuedConnection);
            }
            m_following = false;
            return;
        }
        // The clicked row is first clamped to the last record. If the key there is not the one
        // clicked, every record is searched for that key and the last match is used. For example,
        // the clerk clicks row 4 holding key 17, and saving the row left behind moves key 17 to
        // row 3, so row becomes 3.
        int row = std::min(current.row(), ds->recordCount() - 1);
        if (!isEmptyValue(wanted) && ds->value(row, key) != wanted) {
            for (int r = 0; r < ds->recordCount(); ++r) {
                if (ds->value(r, key) == wanted)
                    row = r;
            }
        }
        // Leaving a row writes what was typed into it.
        try {
            ds->setCurrentRow(row);
        } catch (...) {
            // m_following is cleared before the exception is rethrown; otherwise the view would
            // stop following the data set for good.
            m_following = false;
            throw;
        }
        // The view moves to whichever row the data set actually made current.
        if (row != currentIndex().row())
            setCurrentIndex(m_model->index(row, current.column()));
        m_following = false;
    }
    // In always-editing mode, every editable cell that becomes current opens its editor at once.
    if (m_alwaysEditing && current.isValid() && (m_model->flags(current) & Qt::ItemIsEditable))
        edit(current);
}

void DefinitionListView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Delete goes to the hook only when one is set; otherwise the key gets the default
    // handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier &&
        onDeleteKey) {
        onDeleteKey();
        return;
    }
    // Enter moves to the next column, or to the first column of the next row. On the last cell it
    // stays put, and the key is consumed either way.
    if (m_alwaysEditing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QModelIndex cur = currentIndex();
        if (cur.isValid()) {
            const int next = cur.column() + 1;
            if (next < m_model->columnCount())
                setCurrentIndex(m_model->index(cur.row(), next));
            else if (cur.row() + 1 < m_model->rowCount())
                setCurrentIndex(m_model->index(cur.row() + 1, 0));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DefinitionListView::setColumnWidths(const QHash<QString, int> &widths)
{
    QAbstractItemDelegate *old = itemDelegate();
    // The old delegate is deleted later only when this view owns it.
    setItemDelegate(new CappedDelegate(m_model, widths, this));
    if (old && old->parent() == this)
        old->deleteLater();
}

void DefinitionListView::focusCell(int row, const QString &field)
{
    const int col = m_model->columnOf(field);
    // An unknown field or a negative row leaves focus and the current cell unchanged.
    if (row < 0 || col < 0)
        return;
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(m_model->index(row, col));
}

void DefinitionListView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // The editor's text is written into the model through setData before the editor closes;
        // discardOpenEditor closes it without writing.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DefinitionListView::discardOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}
