#pragma once

#include <QIcon>
#include <QPointer>
#include <functional>

#include "dataset.h"
#include "datasetmodel.h"

// A cell the clerk has left without a value: no value, null or empty text.
inline bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The rows of a data set as the definitions windows list them: an optional icon column, the
// chosen columns with their captions, a text of its own for a column where the stored value is
// not what the clerk should see, and editable cells that write into the data set's current row.
class DefinitionListModel : public fb::DataSetRowsModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field; // empty for the icon column
        QString caption;
        bool editable = false;
        std::function<QString(const QVariant &)> display = {};
        // Turns the typed text into the stored value; default: empty text is null.
        std::function<QVariant(const QVariant &)> store = {};
    };

    DefinitionListModel(fb::DataSet *dataSet, const QList<Column> &columns,
                        QObject *parent = nullptr);

    void setIcon(const QIcon &icon) { m_icon = icon; }
    QString field(int column) const { return m_columns.value(column).field; }
    int columnOf(const QString &field) const;
    // A cell may be closed to editing for some rows only (a stored country's code).
    std::function<bool(int row, const QString &field)> cellEditable;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // After a value has been written into the data set's row buffer.
    void valueStored(int row, const QString &field);

private:
    QList<Column> m_columns;
    QIcon m_icon;
};
