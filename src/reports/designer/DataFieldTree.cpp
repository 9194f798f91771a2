#include "DataFieldTree.h"

#include "ExpressionEvaluator.h"
#include "ReportExpressionContext.h"

#include <QHeaderView>
#include <QMimeData>

namespace {
// What a variable or function item inserts; data set branches and their columns have none
constexpr int kExpressionRole = Qt::UserRole + 1;
constexpr int kSystemRole = Qt::UserRole + 2;
} // namespace

DataFieldTree::DataFieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderLabel(QStringLiteral("Veri Alanları"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    auto branch = [this](const QString &name) {
        auto *top = new QTreeWidgetItem(this, {name});
        top->setFlags(Qt::ItemIsEnabled);
        top->setData(0, kExpressionRole, QString());
        return top;
    };
    QTreeWidgetItem *system = branch(QStringLiteral("Sistem değişkenleri"));
    for (const auto &v : ReportExpressionContext::systemVariables()) {
        auto *item = new QTreeWidgetItem(system, {v.name});
        item->setToolTip(0, v.description);
        item->setData(0, kExpressionRole, v.name);
        item->setData(0, kSystemRole, true);
    }
    QTreeWidgetItem *functions = branch(QStringLiteral("İşlevler"));
    for (const auto &f : ExpressionEvaluator::functions()) {
        auto *item = new QTreeWidgetItem(functions, {f.usage});
        item->setData(0, kExpressionRole, f.usage);
    }
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item || !item->parent())
            return;
        if (isDataSetItem(item->parent()))
            emit fieldActivated(item->parent()->text(0), item->text(0));
        else
            emit expressionActivated(item->data(0, kExpressionRole).toString(),
                                     item->data(0, kSystemRole).toBool());
    });
}

bool DataFieldTree::isDataSetItem(const QTreeWidgetItem *item) const
{
    return item && !item->parent() && !item->data(0, kExpressionRole).isValid();
}

int DataFieldTree::dataSetCount() const
{
    int n = 0;
    while (n < topLevelItemCount() && isDataSetItem(topLevelItem(n)))
        ++n;
    return n;
}

QTreeWidgetItem *DataFieldTree::expressionItem(const QString &text) const
{
    for (int i = dataSetCount(); i < topLevelItemCount(); ++i) {
        for (int c = 0; c < topLevelItem(i)->childCount(); ++c) {
            if (topLevelItem(i)->child(c)->text(0) == text)
                return topLevelItem(i)->child(c);
        }
    }
    return nullptr;
}

void DataFieldTree::setDataSet(const QString &name, const QStringList &columns)
{
    QTreeWidgetItem *top = nullptr;
    const int sets = dataSetCount();
    for (int i = 0; i < sets; ++i) {
        if (topLevelItem(i)->text(0) == name)
            top = topLevelItem(i);
    }
    if (!top) {
        // Data sets come before the variables and functions
        top = new QTreeWidgetItem({name});
        top->setFlags(Qt::ItemIsEnabled);
        insertTopLevelItem(sets, top);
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
    for (int i = 0; i < dataSetCount(); ++i) {
        if (topLevelItem(i)->text(0) != dataSet)
            continue;
        for (int c = 0; c < topLevelItem(i)->childCount(); ++c)
            out << topLevelItem(i)->child(c)->text(0);
    }
    return out;
}

QTreeWidgetItem *DataFieldTree::fieldItem(const QString &dataSet, const QString &field) const
{
    for (int i = 0; i < dataSetCount(); ++i) {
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
    if (items.isEmpty() || !isDataSetItem(items.first()->parent()))
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(
        QString::fromLatin1(kMime),
        (items.first()->parent()->text(0) + QLatin1Char('\t') + items.first()->text(0)).toUtf8());
    return mime;
}
