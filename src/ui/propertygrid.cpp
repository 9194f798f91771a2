#include "propertygrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Rows tall enough for the marks above Turkish capitals. The style sizes a row from the
// font's ascent, which in common fonts ends below the dots of İ, Ö and Ü; the text is drawn
// centred, so the row takes what the marks rise above the ascent once above and once below.
class FullHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QFont font = option.font;
        if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>();
        size.setHeight(qMax(size.height(), PropertyGrid::rowHeightFor(font)));
        return size;
    }
};

} // namespace

int PropertyGrid::rowHeightFor(const QFont &font)
{
    const QFontMetrics fm(font);
    const int marks = qMax(0, -fm.tightBoundingRect(QStringLiteral("ÂÇĞİÖŞÜ")).top() - fm.ascent());
    return fm.height() + 2 * marks + 2;
}

PropertyGrid::PropertyGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setItemDelegate(new FullHeightDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || column != 1)
            return;
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (it->item == item) {
                emit valueEdited(it.key(), item->text(1));
                return;
            }
        }
    });
}

void PropertyGrid::addCategory(const QString &title)
{
    auto *item = new QTreeWidgetItem(this, {title});
    item->setFlags(Qt::ItemIsEnabled);
    item->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    item->setFont(0, f);
    item->setBackground(0, palette().alternateBase());
    item->setForeground(0, palette().text());
    m_categories << item;
}

void PropertyGrid::addRow(const QString &key, const QString &caption, const QString &field,
                          Display display)
{
    auto *item = new QTreeWidgetItem(this, {caption, QString()});
    item->setFlags(m_readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable);
    item->setForeground(0, palette().text());
    item->setForeground(1, palette().text());
    m_rows.insert(key, {item, field.isEmpty() ? key : field, std::move(display)});
    m_order << key;
    if (m_cursor)
        refresh();
}

void PropertyGrid::setRowCursor(RowCursor *cursor)
{
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (m_cursor)
        connect(m_cursor, &RowCursor::valuesChanged, this, &PropertyGrid::refresh);
    refresh();
}

void PropertyGrid::refresh()
{
    m_filling = true;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        QString text;
        if (m_cursor && m_cursor->hasValue(it->field)) {
            const QVariant v = m_cursor->value(it->field);
            text = it->display ? it->display(v) : m_cursor->text(v);
        }
        it->item->setText(1, text);
    }
    m_filling = false;
}

QStringList PropertyGrid::categories() const
{
    QStringList out;
    for (const QTreeWidgetItem *c : m_categories)
        out << c->text(0);
    return out;
}

QString PropertyGrid::caption(const QString &key) const
{
    const auto it = m_rows.constFind(key);
    return it == m_rows.cend() ? QString() : it->item->text(0);
}

QString PropertyGrid::value(const QString &key) const
{
    const auto it = m_rows.constFind(key);
    return it == m_rows.cend() ? QString() : it->item->text(1);
}

void PropertyGrid::setValue(const QString &key, const QString &text)
{
    const auto it = m_rows.constFind(key);
    if (it == m_rows.cend())
        return;
    m_filling = true;
    it->item->setText(1, text);
    m_filling = false;
}

void PropertyGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (const Binding &b : std::as_const(m_rows))
        b.item->setFlags(readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::AllEditTriggers);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void PropertyGrid::setTextColor(const QColor &color)
{
    for (QTreeWidgetItem *c : std::as_const(m_categories))
        c->setForeground(0, color);
    for (const Binding &b : std::as_const(m_rows)) {
        b.item->setForeground(0, color);
        b.item->setForeground(1, color);
    }
}
