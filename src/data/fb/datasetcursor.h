#pragma once

#include "rowcursor.h"

#include <QPointer>

namespace fb {

class DataSet;

// A data set as the lists and detail panels move and read it: its current row, its filter and
// order, its values. Follows the data set while it lives.
class DataSetCursor : public RowCursor
{
    Q_OBJECT
public:
    explicit DataSetCursor(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }

    int currentRow() const override;
    void setCurrentRow(int row) override;
    int rowCount() const override;
    void setFilter(const QList<Filter> &conditions) override;
    void setOrder(const QString &field, Qt::SortOrder order) override;
    bool hasValue(const QString &field) const override;
    QVariant value(const QString &field) const override;
    QString text(const QVariant &value) const override;

private:
    QPointer<DataSet> m_ds;
};

} // namespace fb
