/*
 * Mirrors the design document as a tree: one top-level item per page, under it the page's bands
 * sorted by their top with each band's objects beneath, then the page's own objects that sit in no
 * band. Every item keeps its page, band and index in three user roles; band -2 marks a page item
 * and index -1 marks a page or band item, and itemFor reads these back. The document's change
 * signal rebuilds the whole tree, its selection and page signals re-mark items, and a selection
 * made in the tree goes back to the document. While the tree marks items itself, m_syncing stops
 * takeSelection from reading that back as a user's choice.
 */
#include "ObjectTree.h"

#include "DesignerTexts.h"

namespace {
// Roles above Qt::UserRole so they stay clear of the text role; all three are stored on column 0.
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kBandRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;

// The parent takes the new item; page, band and index are stored as given, so a band item passes
// index -1 and a page-level object passes band -1.
QTreeWidgetItem *makeItem(QTreeWidgetItem *parent, const QString &text, int page, int band,
                          int index)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kPageRole, page);
    item->setData(0, kBandRole, band);
    item->setData(0, kIndexRole, index);
    return item;
}

// The object's name followed by its kind's display name in parentheses.
QString objectText(const ReportObject &o)
{
    return QStringLiteral("%1 (%2)").arg(o.name, DesignerTexts::objectKindName(o.kind));
}
} // namespace

ObjectTree::ObjectTree(DesignDocument *doc, QWidget *parent) : QTreeWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("objectTree"));
    setHeaderLabel(QStringLiteral("Nesneler"));
    // Extended selection lets several objects be picked with Shift or Ctrl, which takeSelection
    // passes on as one selection.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(doc, &DesignDocument::changed, this, &ObjectTree::rebuild);
    connect(doc, &DesignDocument::selectionChanged, this, &ObjectTree::showSelection);
    connect(doc, &DesignDocument::currentPageChanged, this, &ObjectTree::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ObjectTree::takeSelection);
    rebuild();
}

// Walks the tree, not the document. For itemFor(0, 2, 3) it takes top-level item 0, looks for the
// child whose band role is 2, then for that child's child with index role 3. A page-level object
// (band < 0) is a direct child of the page. Gives nullptr when no item matches.
QTreeWidgetItem *ObjectTree::itemFor(int page, int band, int index) const
{
    QTreeWidgetItem *pageItem = topLevelItem(page);
    // Also covers a page number past the last page, where topLevelItem gives nullptr.
    if (!pageItem || band == -2)
        return pageItem;
    for (int i = 0; i < pageItem->childCount(); ++i) {
        QTreeWidgetItem *child = pageItem->child(i);
        if (child->data(0, kBandRole).toInt() != band)
            continue;
        if (index < 0 && child->data(0, kIndexRole).toInt() < 0)
            return child;
        if (band < 0 && child->data(0, kIndexRole).toInt() == index)
            return child;
        for (int j = 0; band >= 0 && j < child->childCount(); ++j) {
            if (child->child(j)->data(0, kIndexRole).toInt() == index)
                return child->child(j);
        }
    }
    return nullptr;
}

void ObjectTree::rebuild()
{
    // clear() and the new items raise itemSelectionChanged; without the flag, takeSelection would
    // push a half-built selection into the document.
    m_syncing = true;
    clear();
    const ReportTemplate &t = m_doc->report();
    for (int p = 0; p < t.pages.size(); ++p) {
        const ReportPage &page = t.pages[p];
        auto *pageItem = new QTreeWidgetItem(this, {page.name});
        pageItem->setData(0, kPageRole, p);
        // Band -2 is what itemFor and takeSelection use to recognise a page item.
        pageItem->setData(0, kBandRole, -2);
        pageItem->setData(0, kIndexRole, -1);
        // Bands in the order they print, as the canvas stacks them
        QList<int> order;
        for (int b = 0; b < page.bands.size(); ++b)
            order.append(b);
        // Stable sort keeps the file order of bands with equal tops; the band role still holds the
        // index in page.bands, not the position in the tree.
        std::stable_sort(order.begin(), order.end(),
                         [&page](int a, int b) { return page.bands[a].top < page.bands[b].top; });
        for (int b : order) {
            const ReportBand &band = page.bands[b];
            auto *bandItem = makeItem(
                pageItem,
                QStringLiteral("%1 (%2)").arg(band.name, DesignerTexts::bandKindName(band.kind)), p,
                b, -1);
            for (int i = 0; i < band.objects.size(); ++i)
                makeItem(bandItem, objectText(band.objects[i]), p, b, i);
        }
        // Objects outside any band come after all bands and carry band -1.
        for (int i = 0; i < page.objects.size(); ++i)
            makeItem(pageItem, objectText(page.objects[i]), p, -1, i);
    }
    expandAll();
    m_syncing = false;
    // clear() dropped every selection mark, so the document's selection is shown again.
    showSelection();
}

void ObjectTree::showSelection()
{
    m_syncing = true;
    clearSelection();
    QTreeWidgetItem *current = nullptr;
    for (const ObjectRef &r : m_doc->selection()) {
        if (QTreeWidgetItem *item = itemFor(r.page, r.band, r.index)) {
            item->setSelected(true);
            // The first matching item becomes the current one.
            current = current ? current : item;
        }
    }
    // With nothing selected, the current page's selected band is shown, or the page item when
    // selectedBand names no band the document can find.
    if (!current && m_doc->selection().isEmpty())
        current = itemFor(m_doc->currentPage(),
                          m_doc->band(m_doc->selectedBand()) ? m_doc->selectedBand() : -2);
    if (current) {
        current->setSelected(true);
        // NoUpdate moves the current item without changing the selection marks set above.
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(current);
    }
    m_syncing = false;
}

void ObjectTree::takeSelection()
{
    if (m_syncing)
        return;
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    // The current item decides what kind of thing was chosen when it is selected; otherwise the
    // first selected item does.
    QTreeWidgetItem *first =
        currentItem() && currentItem()->isSelected() ? currentItem() : items.first();
    const int page = first->data(0, kPageRole).toInt();
    const int band = first->data(0, kBandRole).toInt();
    const int index = first->data(0, kIndexRole).toInt();
    m_doc->setCurrentPage(page);
    // A page item shows that page and clears the band selection.
    if (band == -2) {
        m_doc->selectBand(-1);
        return;
    }
    if (index < 0) {
        m_doc->selectBand(band);
        return;
    }
    // Objects of the page shown, chosen together
    QList<ObjectRef> refs;
    for (QTreeWidgetItem *item : items) {
        const ObjectRef r{item->data(0, kPageRole).toInt(), item->data(0, kBandRole).toInt(),
                          item->data(0, kIndexRole).toInt()};
        // Only object items of the same page are kept; page or band items picked along with them,
        // and objects on other pages, are dropped.
        if (r.page == page && r.index >= 0 && r.band > -2)
            refs.append(r);
    }
    m_doc->select(refs);
}
