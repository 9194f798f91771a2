#include "datasetcursor.h"

#include "dataset.h"

namespace fb {

DataSetCursor::DataSetCursor(DataSet *dataSet, QObject *parent) : RowCursor(parent), m_ds(dataSet)
{
    if (!m_ds)
        return;
    connect(m_ds, &DataSet::currentChanged, this, &RowCursor::currentChanged);
    connect(m_ds, &DataSet::currentChanged, this, &RowCursor::valuesChanged);
    connect(m_ds, &DataSet::resetDone, this, &RowCursor::valuesChanged);
    connect(m_ds, &DataSet::rowChanged, this, &RowCursor::valuesChanged);
    connect(m_ds, &DataSet::rowRemoved, this, &RowCursor::valuesChanged);
    connect(m_ds, &DataSet::stateChanged, this, &RowCursor::valuesChanged);
}

int DataSetCursor::currentRow() const
{
    return m_ds ? m_ds->currentRow() : -1;
}

void DataSetCursor::setCurrentRow(int row)
{
    if (m_ds)
        m_ds->setCurrentRow(row);
}

int DataSetCursor::rowCount() const
{
    return m_ds ? m_ds->recordCount() : 0;
}

void DataSetCursor::setFilter(const QList<Filter> &conditions)
{
    if (!m_ds)
        return;
    QList<DataSet::FilterCondition> filter;
    filter.reserve(conditions.size());
    for (const Filter &f : conditions)
        filter.append({f.field, f.text, f.pattern});
    m_ds->setFilter(filter);
}

void DataSetCursor::setOrder(const QString &field, Qt::SortOrder order)
{
    if (!m_ds)
        return;
    if (field.isEmpty())
        m_ds->setOrder({});
    else
        m_ds->setOrder({{field, order == Qt::AscendingOrder}});
}

bool DataSetCursor::hasValue(const QString &field) const
{
    return m_ds && m_ds->isOpen() && m_ds->currentRow() >= 0 && m_ds->fieldIndex(field) >= 0;
}

QVariant DataSetCursor::value(const QString &field) const
{
    return hasValue(field) ? m_ds->value(field) : QVariant();
}

QString DataSetCursor::text(const QVariant &value) const
{
    return DataSet::formatValue(value);
}

} // namespace fb
