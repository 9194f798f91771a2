/*
 * Shows a data set's records as table rows, with columns taken from a fixed list of Column
 * entries. Each entry gives a field, a caption, whether it may be edited, and optional functions
 * that turn a stored value into text or typed text into a stored value. Reads go straight to the
 * data set by row and field. An edit first makes the edited row the data set's current row, writes
 * the value there and then emits valueStored. A column with an empty field shows only the icon.
 */
#include "definitionlistmodel.h"

DefinitionListModel::DefinitionListModel(fb::DataSet *dataSet, const QList<Column> &columns,
                                         QObject *parent)
    : fb::DataSetRowsModel(dataSet, parent), m_columns(columns)
{}

// The match ignores letter case and returns the first column found, or -1 when no column has the
// field.
int DefinitionListModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DefinitionListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a child index has no rows; a model without a data set has none either.
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DefinitionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DefinitionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const Column &c = m_columns[index.column()];
    if (c.field.isEmpty())
        return role == Qt::DecorationRole ? QVariant(m_icon) : QVariant();
    const QVariant v = m_ds->value(index.row(), c.field);
    switch (role) {
    case Qt::DisplayRole:
        // The display text comes from the column's own formatter when it has one. The edit role
        // gives the raw value, so an editor opens on what is stored.
        return c.display ? c.display(v) : fb::DataSet::formatValue(v);
    case Qt::EditRole:
        return v;
    default:
        return {};
    }
}

QVariant DefinitionListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).caption;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DefinitionListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &c = m_columns[index.column()];
    // When no cellEditable function is set, every row of an editable column can be edited.
    if (c.editable && (!cellEditable || cellEditable(index.row(), c.field)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DefinitionListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_ds)
        return false;
    const Column &c = m_columns[index.column()];
    QVariant stored;
    if (c.store)
        stored = c.store(value);
    else if (!(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        stored = value;
    // An editor closing on an unchanged cell must not move the current row.
    const QVariant before = m_ds->value(index.row(), c.field);
    const bool beforeNull = !before.isValid() || before.isNull();
    // Null on both sides, or equal text on both sides, counts as no change. For example, a stored
    // 5 and a typed "5" compare equal as text, so nothing is written and no signal is sent.
    if (beforeNull == stored.isNull() && (beforeNull || before.toString() == stored.toString()))
        return true;
    // Moving to the row first writes whatever is pending on the row left behind.
    m_ds->setCurrentRow(index.row());
    m_ds->setValue(c.field, stored);
    emit valueStored(index.row(), c.field);
    return true;
}

void DefinitionListModel::sort(int column, Qt::SortOrder order)
{
    const QString f = field(column);
    // The icon column, or a model without a data set, does nothing. A sort replaces any earlier
    // order with this one field alone.
    if (f.isEmpty() || !m_ds)
        return;
    m_ds->setOrder({{f, order == Qt::AscendingOrder}});
}
