#include "datasetmodel.h"

#include "dataset.h"

namespace fb {

DataSetRowsModel::DataSetRowsModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataSet)
{
    connect(m_ds, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &DataSet::resetDone, this, [this] { endResetModel(); });
    connect(m_ds, &DataSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &DataSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &DataSet::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(m_ds, &DataSet::rowsAppended, this, [this] { endInsertRows(); });
    connect(m_ds, &DataSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &DataSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(m_ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : DataSetRowsModel(dataSet, parent) {}

DataSetModel::DataSetModel(DataSet *dataSet, const QStringList &columns, QObject *parent)
    : DataSetRowsModel(dataSet, parent)
{
    setColumns(columns);
}

void DataSetModel::setColumns(const QStringList &columns)
{
    beginResetModel();
    m_columns.clear();
    for (const QString &c : columns)
        m_columns << c.toUpper();
    endResetModel();
}

QStringList DataSetModel::columns() const
{
    return m_columns.isEmpty() && m_ds ? m_ds->fieldNames() : m_columns;
}

void DataSetModel::setCaption(const QString &column, const QString &caption)
{
    m_captions.insert(column.toUpper(), caption);
    const int c = columnOf(column);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

QString DataSetModel::columnName(int column) const
{
    return columns().value(column);
}

int DataSetModel::columnOf(const QString &name) const
{
    return int(columns().indexOf(name.toUpper()));
}

int DataSetModel::sourceColumn(int column) const
{
    if (!m_ds)
        return -1;
    return m_columns.isEmpty() ? column : m_ds->fieldIndex(m_columns.value(column));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const int col = sourceColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_ds->displayText(index.row(), col);
    case Qt::EditRole:
        return m_ds->value(index.row(), col);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    const QString name = columnName(section);
    return m_captions.value(name, name);
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation o, const QVariant &value, int role)
{
    if (o != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= columnCount())
        return false;
    setCaption(columnName(section), value.toString());
    return true;
}

} // namespace fb
