#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// What a list or a detail panel moves and reads besides the rows' item model: the current
// row, the filter and the order the rows are offered in, and the current row's values. The
// data layer gives its own, so the widgets know no database.
class RowCursor : public QObject
{
    Q_OBJECT
public:
    struct Filter
    {
        QString field;
        QString text;
        bool pattern = false; // "%" any run, "_" any one character
    };

    using QObject::QObject;

    // -1 when no row is current.
    virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;
    virtual int rowCount() const = 0;
    virtual void setFilter(const QList<Filter> &conditions) = 0;
    // An empty field: the rows' own order.
    virtual void setOrder(const QString &field, Qt::SortOrder order) = 0;

    // True when a row is current and the rows have the field.
    virtual bool hasValue(const QString &field) const = 0;
    virtual QVariant value(const QString &field) const = 0;
    // A value as the lists show it.
    virtual QString text(const QVariant &value) const = 0;

signals:
    void currentChanged(int row);
    // The current row's values may read differently: another row, new rows, an edit.
    void valuesChanged();
};
