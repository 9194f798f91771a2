#include "DataFieldTree.h"

#include <QHeaderView>
#include <QMimeData>

DataFieldTree::DataFieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderLabel(QStringLiteral("Veri Alanları"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            emit fieldActivated(item->parent()->text(0), item->text(0));
    });
}

void DataFieldTree::setDataSet(const QString &name, const QStringList &columns)
{
    QTreeWidgetItem *top = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) == name)
            top = topLevelItem(i);
    }
    if (!top) {
        top = new QTreeWidgetItem(this, {name});
        top->setFlags(Qt::ItemIsEnabled);
    }
    qDeleteAll(top->takeChildren());
    for (const QString &c : columns) {
        auto *item = new QTreeWidgetItem(top, {c});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    top->setExpanded(true);
}

QStringList DataFieldTree::columns(const QString &dataSet) const
{
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) != dataSet)
            continue;
        for (int c = 0; c < topLevelItem(i)->childCount(); ++c)
            out << topLevelItem(i)->child(c)->text(0);
    }
    return out;
}

QTreeWidgetItem *DataFieldTree::fieldItem(const QString &dataSet, const QString &field) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) != dataSet)
            continue;
        for (int c = 0; c < topLevelItem(i)->childCount(); ++c) {
            if (topLevelItem(i)->child(c)->text(0) == field)
                return topLevelItem(i)->child(c);
        }
    }
    return nullptr;
}

QStringList DataFieldTree::mimeTypes() const
{
    return {QString::fromLatin1(kMime)};
}

QMimeData *DataFieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty() || !items.first()->parent())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(
        QString::fromLatin1(kMime),
        (items.first()->parent()->text(0) + QLatin1Char('\t') + items.first()->text(0)).toUtf8());
    return mime;
}
