#include "DataSetReportSource.h"

#include "dataset.h"

DataSetReportSource::DataSetReportSource(const QString &name, fb::DataSet *dataSet)
    : m_name(name), m_dataSet(dataSet)
{
    // A template reads what the table holds even when no window has opened the data set
    // yet (the work table before the wizard's first selection); it stays open afterwards.
    if (m_dataSet && !m_dataSet->isOpen())
        m_dataSet->open();
}

QStringList DataSetReportSource::columnNames() const
{
    return m_dataSet ? m_dataSet->fieldNames() : QStringList();
}

int DataSetReportSource::rowCount() const
{
    return m_dataSet ? m_dataSet->recordCount() : 0;
}

QVariant DataSetReportSource::value(int row, int column) const
{
    // The data set answers a row being edited from its edit buffer, so the wizard's facility
    // code prints as typed even before it is stored
    return m_dataSet ? m_dataSet->value(row, column) : QVariant();
}

int DataSetReportSource::currentRow() const
{
    return m_dataSet ? qMax(0, m_dataSet->currentRow()) : 0;
}
