#pragma once

#include <QTreeWidget>

// The columns a template can print: one branch per data set (Fr_Rapor, Fr_Firma). A double
// click or a drag onto the page inserts the column as a bound text. Below them the system
// variables and the functions the engine knows; a double click inserts them as a text.
class DataFieldTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr const char *kMime = "application/x-ardemo-data-field";

    explicit DataFieldTree(QWidget *parent = nullptr);

    void setDataSet(const QString &name, const QStringList &columns);
    QStringList columns(const QString &dataSet) const;
    QTreeWidgetItem *fieldItem(const QString &dataSet, const QString &field) const;
    // An item of the variables' or functions' branch by the text it shows
    QTreeWidgetItem *expressionItem(const QString &text) const;

signals:
    void fieldActivated(const QString &dataSet, const QString &field);
    // `expression` is the text between the brackets; `system` for a system variable
    void expressionActivated(const QString &expression, bool system);

private:
    bool isDataSetItem(const QTreeWidgetItem *item) const;
    int dataSetCount() const;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};
