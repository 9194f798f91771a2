#pragma once

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

// One record shown upright: a caption and a value on each row, under bold category headings
// that take no focus. Rows are named by a key; what the value cell holds is the subclass's.
class CaptionGrid : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CaptionGrid(QWidget *parent = nullptr);

    void addCategory(const QString &title);
    QStringList keys() const { return m_keys; }
    QStringList categories() const;
    QString caption(const QString &key) const;

protected:
    QTreeWidgetItem *addRowItem(const QString &key, const QString &caption);
    // Null for a key without a row.
    QTreeWidgetItem *rowItem(const QString &key) const { return m_items.value(key); }
    // The key of a row's item; empty for a heading.
    QString keyOf(const QTreeWidgetItem *item) const;
    const QList<QTreeWidgetItem *> &categoryItems() const { return m_categories; }

private:
    QHash<QString, QTreeWidgetItem *> m_items;
    QStringList m_keys;
    QList<QTreeWidgetItem *> m_categories;
};
