#include "captiongrid.h"

#include <QHeaderView>

CaptionGrid::CaptionGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    header()->setStretchLastSection(true);
}

void CaptionGrid::addCategory(const QString &title)
{
    auto *item = new QTreeWidgetItem(this, {title});
    item->setFlags(Qt::ItemIsEnabled);
    item->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    item->setFont(0, f);
    item->setBackground(0, palette().alternateBase());
    m_categories << item;
}

QTreeWidgetItem *CaptionGrid::addRowItem(const QString &key, const QString &caption)
{
    auto *item = new QTreeWidgetItem(this, {caption, QString()});
    m_items.insert(key, item);
    m_keys << key;
    return item;
}

QString CaptionGrid::keyOf(const QTreeWidgetItem *item) const
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return QString();
}

QStringList CaptionGrid::categories() const
{
    QStringList out;
    for (const QTreeWidgetItem *c : m_categories)
        out << c->text(0);
    return out;
}

QString CaptionGrid::caption(const QString &key) const
{
    const QTreeWidgetItem *item = rowItem(key);
    return item ? item->text(0) : QString();
}
