#include "MemoryDataSource.h"

MemoryDataSource::MemoryDataSource(const QString &name, const QStringList &columns)
    : m_name(name), m_columns(columns)
{}

void MemoryDataSource::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

QVariant MemoryDataSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &r = m_rows[row];
    return column >= 0 && column < r.size() ? r[column] : QVariant();
}
