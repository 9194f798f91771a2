#pragma once

#include "ReportDataSource.h"
#include "dataset.h"

#include <QPointer>

// A program data set seen by a template: exactly the rows it offers now, with its filter
// and order, and its current row. Nothing is copied, so a report always reads the rows
// the list on screen shows.
class DataSetReportSource : public ReportDataSource
{
public:
    DataSetReportSource(const QString &name, fb::DataSet *dataSet);

    QString name() const override { return m_name; }
    QStringList columnNames() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    int currentRow() const override;

    fb::DataSet *dataSet() const { return m_dataSet; }

private:
    QString m_name;
    QPointer<fb::DataSet> m_dataSet;
};
