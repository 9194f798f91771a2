#include "filterheader.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rowHeight = fontMetrics().height() + 8;
    setViewportMargins(0, 0, 0, m_rowHeight);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::positionEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::positionEditors);
    if (auto *view = qobject_cast<QAbstractItemView *>(parent)) {
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &FilterHeader::positionEditors);
    }
}

void FilterHeader::setFilterSections(const QSet<int> &sections)
{
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (!sections.contains(it.key())) {
            delete it.value();
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    for (int s : sections) {
        if (m_editors.contains(s))
            continue;
        auto *e = new QLineEdit(this);
        e->setFrame(false);
        // The row's prompt is drawn under the cells, so they must let it through.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this,
                [this, s](const QString &t) { emit filterEdited(s, t); });
        m_editors.insert(s, e);
    }
    positionEditors();
}

QSet<int> FilterHeader::filterSections() const
{
    const QList<int> keys = m_editors.keys();
    return QSet<int>(keys.begin(), keys.end());
}

void FilterHeader::setFilterText(int section, const QString &text)
{
    if (QLineEdit *e = m_editors.value(section))
        e->setText(text);
}

QString FilterHeader::filterText(int section) const
{
    QLineEdit *e = m_editors.value(section);
    return e ? e->text() : QString();
}

QLineEdit *FilterHeader::editor(int section) const
{
    return m_editors.value(section);
}

void FilterHeader::setFilterRowVisible(bool visible)
{
    m_rowHeight = visible ? fontMetrics().height() + 8 : 0;
    setViewportMargins(0, 0, 0, m_rowHeight);
    for (QLineEdit *e : std::as_const(m_editors))
        e->setVisible(visible);
    updateGeometry();
    positionEditors();
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + m_rowHeight);
    return s;
}

void FilterHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    positionEditors();
}

bool FilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        emit editorFocusChanged();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit leaveFilterRow();
            return true;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}

void FilterHeader::positionEditors()
{
    const int y = height() - m_rowHeight;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QLineEdit *e = it.value();
        const int s = it.key();
        if (m_rowHeight == 0 || s >= count() || isSectionHidden(s)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(s) + 1, y + 1, sectionSize(s) - 2, m_rowHeight - 2);
        e->show();
    }
}
