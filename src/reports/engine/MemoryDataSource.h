#pragma once

#include "ReportDataSource.h"

#include <QList>

// Rows held in memory: for tests, the dump command and small fixed lists.
class MemoryDataSource : public ReportDataSource
{
public:
    MemoryDataSource(const QString &name, const QStringList &columns);

    void addRow(const QVariantList &values);
    void setCurrentRow(int row) { m_currentRow = row; }

    QString name() const override { return m_name; }
    QStringList columnNames() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;
    int currentRow() const override { return m_currentRow; }

private:
    QString m_name;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_currentRow = 0;
};
