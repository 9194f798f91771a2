#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

namespace fb {

class DataSet;

// A table model over a data set's rows: the data set's row changes reach the views as the
// model's own. Subclasses choose the columns and how cells read.
class DataSetRowsModel : public QAbstractTableModel
{
public:
    DataSet *dataSet() const { return m_ds; }

protected:
    DataSetRowsModel(DataSet *dataSet, QObject *parent);

    QPointer<DataSet> m_ds;
};

// Offers a data set's rows, as filtered and ordered by the data set, to Qt's item views.
// Holds no data of its own. Columns are the data set's, or the chosen subset.
class DataSetModel : public DataSetRowsModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);
    DataSetModel(DataSet *dataSet, const QStringList &columns, QObject *parent);

    // Columns to show, by name, in this order; empty means every column of the data set.
    void setColumns(const QStringList &columns);
    QStringList columns() const;
    void setCaption(const QString &column, const QString &caption);
    QString columnName(int column) const;
    int columnOf(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A column's caption.
    bool setHeaderData(int section, Qt::Orientation o, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    int sourceColumn(int column) const;

    QStringList m_columns;
    QHash<QString, QString> m_captions;
};

} // namespace fb
