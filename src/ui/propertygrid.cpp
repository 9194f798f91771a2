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

PropertyGrid::PropertyGrid(QWidget *parent) : CaptionGrid(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformRowHeights(true);
    setItemDelegate(new FullHeightDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || column != 1)
            return;
        if (const QString key = keyOf(item); !key.isEmpty())
            emit valueEdited(key, item->text(1));
    });
}

void PropertyGrid::addCategory(const QString &title)
{
    CaptionGrid::addCategory(title);
    categoryItems().last()->setForeground(0, palette().text());
}

void PropertyGrid::addRow(const QString &key, const QString &caption, const QString &field,
                          Display display)
{
    QTreeWidgetItem *item = addRowItem(key, caption);
    item->setFlags(m_readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable);
    item->setForeground(0, palette().text());
    item->setForeground(1, palette().text());
    m_bindings.insert(key, {field.isEmpty() ? key : field, std::move(display)});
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
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        QString text;
        if (m_cursor && m_cursor->hasValue(it->field)) {
            const QVariant v = m_cursor->value(it->field);
            text = it->display ? it->display(v) : m_cursor->text(v);
        }
        rowItem(it.key())->setText(1, text);
    }
    m_filling = false;
}

QString PropertyGrid::value(const QString &key) const
{
    const QTreeWidgetItem *item = rowItem(key);
    return item ? item->text(1) : QString();
}

void PropertyGrid::setValue(const QString &key, const QString &text)
{
    QTreeWidgetItem *item = rowItem(key);
    if (!item)
        return;
    m_filling = true;
    item->setText(1, text);
    m_filling = false;
}

void PropertyGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (const QString &key : keys())
        rowItem(key)->setFlags(readOnly ? Qt::ItemIsEnabled
                                        : Qt::ItemIsEnabled | Qt::ItemIsEditable);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::AllEditTriggers);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void PropertyGrid::setTextColor(const QColor &color)
{
    for (QTreeWidgetItem *c : categoryItems())
        c->setForeground(0, color);
    for (const QString &key : keys()) {
        rowItem(key)->setForeground(0, color);
        rowItem(key)->setForeground(1, color);
    }
}
