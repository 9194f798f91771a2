#include "kimlikgrid.h"

#include "fieldeditors.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace {

// A line in the highlight colour round the editor in use, drawn over it.
class RowFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Active, QPalette::Highlight));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

KimlikGrid::KimlikGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 190);

    // The editors are frameless so that the rows read as one grid; the row being typed into
    // gets a frame, so the clerk sees where the keys go and that the cell takes them.
    m_rowFrame = new RowFrame(viewport());
    m_rowFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rowFrame->hide();
}

void KimlikGrid::placeRowFrame()
{
    const auto it = m_rows.constFind(m_current);
    if (it == m_rows.cend() || it->item->isHidden()) {
        m_rowFrame->hide();
        return;
    }
    m_rowFrame->setGeometry(it->editor->geometry());
    m_rowFrame->raise();
    m_rowFrame->show();
}

void KimlikGrid::updateEditorGeometries()
{
    QTreeWidget::updateEditorGeometries();
    placeRowFrame();
}

void KimlikGrid::addCategory(const QString &title)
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

void KimlikGrid::addRow(const QString &field, const QString &caption, FieldEditor *editor,
                        const QColor &captionColor)
{
    auto *item = new QTreeWidgetItem(this, {caption});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (captionColor.isValid())
        item->setForeground(0, captionColor);
    setItemWidget(item, 1, editor);
    m_rows.insert(field, {item, editor});
    m_fields << field;
    editor->input()->installEventFilter(this);
    connect(editor, &FieldEditor::edited, this,
            [this, field](const QVariant &value) { emit edited(field, value); });
}

QStringList KimlikGrid::categories() const
{
    QStringList out;
    for (const QTreeWidgetItem *c : m_categories)
        out << c->text(0);
    return out;
}

QString KimlikGrid::caption(const QString &field) const
{
    const auto it = m_rows.constFind(field);
    return it == m_rows.cend() ? QString() : it->item->text(0);
}

QColor KimlikGrid::captionColor(const QString &field) const
{
    const auto it = m_rows.constFind(field);
    if (it == m_rows.cend())
        return QColor();
    const QBrush b = it->item->foreground(0);
    return b.style() == Qt::NoBrush ? palette().color(QPalette::Text) : b.color();
}

FieldEditor *KimlikGrid::editor(const QString &field) const
{
    return m_rows.value(field).editor;
}

void KimlikGrid::focusRow(const QString &field)
{
    const auto it = m_rows.constFind(field);
    if (it == m_rows.cend())
        return;
    m_current = field;
    ++m_focusRequests;
    setCurrentItem(it->item, 1);
    scrollToItem(it->item);
    placeRowFrame();
    it->editor->focusInput();
}

bool KimlikGrid::commitCurrent()
{
    FieldEditor *e = editor(m_current);
    return !e || e->commit();
}

QString KimlikGrid::fieldOf(QObject *watched) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it->editor->input() == watched)
            return it.key();
    }
    return QString();
}

void KimlikGrid::moveFrom(const QString &field, int step)
{
    const int i = int(m_fields.indexOf(field)) + step;
    if (i >= 0 && i < m_fields.size())
        focusRow(m_fields[i]);
}

bool KimlikGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const QString f = fieldOf(watched);
        if (!f.isEmpty() && f != m_current) {
            m_current = f;
            setCurrentItem(m_rows[f].item, 1);
            placeRowFrame();
        }
        break;
    }
    case QEvent::FocusOut: {
        // A drop-down opening or another window coming up is not leaving the row.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        const QString f = fieldOf(watched);
        if (FieldEditor *e = editor(f); e && !e->commit())
            e->revert();
        break;
    }
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString f = fieldOf(watched);
        FieldEditor *e = editor(f);
        if (!e)
            break;
        const int key = ke->key();
        const bool ileri = key == Qt::Key_Return || key == Qt::Key_Enter ||
                           (key == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
        const bool geri = key == Qt::Key_Backtab;
        if (!ileri && !geri)
            break;
        const int requests = m_focusRequests;
        if (!e->commit())
            return true; // the value is refused: stay on the row
        // Taking the value over may have put the keyboard somewhere on purpose.
        if (requests != m_focusRequests)
            return true;
        // The last row lets Tab go on to the buttons.
        const int i = int(m_fields.indexOf(f)) + (ileri ? 1 : -1);
        if (i < 0 || i >= m_fields.size())
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        moveFrom(f, ileri ? 1 : -1);
        return true;
    }
    default:
        break;
    }
    return QTreeWidget::eventFilter(watched, event);
}
