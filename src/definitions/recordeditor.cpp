#include "recordeditor.h"

#include "kolongenislikleri.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}
} // namespace

RecordEditor::RecordEditor(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(1);
    m_grid->setColumnStretch(1, 1);
}

void RecordEditor::setHeading(const QString &heading)
{
    auto *label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("heading"));
    label->setStyleSheet(QStringLiteral("QLabel { background: #dfe6ef; font-weight: bold; "
                                        "padding: 4px 6px; color: #1f3b5c; }"));
    m_grid->addWidget(label, 0, 0, 1, 2);
    m_heading = label;
}

QString RecordEditor::heading() const
{
    auto *label = qobject_cast<QLabel *>(m_heading);
    return label ? label->text() : QString();
}

void RecordEditor::addRow(const QString &field, const QString &caption, QWidget *editor,
                          QWidget *cell)
{
    const int row = m_grid->rowCount();
    auto *label = new QLabel(caption, this);
    label->setStyleSheet(QStringLiteral("QLabel { background: #f3f6fa; padding: 3px 8px; }"));
    label->setMinimumWidth(140);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(cell ? cell : editor, row, 1);
    m_editors.insert(field, editor);
    m_captions.insert(field, caption);
    m_order << editor;
}

QString RecordEditor::caption(const QString &field) const
{
    return m_captions.value(field);
}

QLineEdit *RecordEditor::addText(const QString &field, const QString &caption)
{
    auto *e = new QLineEdit(this);
    e->setFrame(false);
    connect(e, &QLineEdit::textEdited, this, [this, field](const QString &t) {
        write(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
    connect(e, &QLineEdit::returnPressed, this, [this, e] { focusNextRow(e); });
    addRow(field, caption, e);
    capText(field, e);
    return e;
}

QLineEdit *RecordEditor::addPassword(const QString &field, const QString &caption)
{
    auto *e = new QLineEdit(this);
    e->setFrame(false);
    e->setEchoMode(QLineEdit::Password);
    connect(e, &QLineEdit::textEdited, this, [this, field](const QString &t) {
        if (m_ds && m_ds->state() == fb::DataSet::State::Browse)
            m_ds->edit();
        emit passwordTyped(field, t);
    });
    connect(e, &QLineEdit::returnPressed, this, [this, e] { focusNextRow(e); });
    m_passwordFields << field;
    addRow(field, caption, e);
    return e;
}

QCheckBox *RecordEditor::addCheck(const QString &field, const QString &caption)
{
    auto *c = new QCheckBox(this);
    connect(c, &QCheckBox::clicked, this,
            [this, field](bool checked) { write(field, checked ? 1 : 0); });
    addRow(field, caption, c);
    return c;
}

QLineEdit *RecordEditor::addButtonText(const QString &field, const QString &caption,
                                       QToolButton **button)
{
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto *e = new QLineEdit(box);
    e->setFrame(false);
    auto *b = new QToolButton(box);
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    h->addWidget(e, 1);
    h->addWidget(b);
    connect(e, &QLineEdit::textEdited, this, [this, field](const QString &t) {
        write(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
    connect(e, &QLineEdit::returnPressed, this, [this, e] { focusNextRow(e); });
    // The row's editor is the line; the box only holds it with its button.
    addRow(field, caption, e, box);
    capText(field, e);
    if (button)
        *button = b;
    return e;
}

QLineEdit *RecordEditor::addDisplay(const QString &field, const QString &caption)
{
    auto *e = new QLineEdit(this);
    e->setFrame(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    m_displayFields << field;
    addRow(field, caption, e);
    m_order.removeAll(e);
    return e;
}

void RecordEditor::setEmphasised(const QString &field)
{
    if (QWidget *w = m_editors.value(field))
        w->setStyleSheet(QStringLiteral("QLineEdit { color: #c00000; font-weight: bold; }"));
}

void RecordEditor::setColumnWidths(const QHash<QString, int> &widths)
{
    m_widths = widths;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            capText(it.key(), e);
    }
}

void RecordEditor::capText(const QString &field, QLineEdit *edit)
{
    if (m_passwordFields.contains(field) || m_displayFields.contains(field))
        return;
    kolonaSigdir(edit, m_widths, field);
}

void RecordEditor::setDataSet(fb::DataSet *dataSet)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    if (m_ds) {
        connect(m_ds, &fb::DataSet::currentChanged, this, &RecordEditor::refresh);
        connect(m_ds, &fb::DataSet::resetDone, this, &RecordEditor::refresh);
        connect(m_ds, &fb::DataSet::rowChanged, this, &RecordEditor::refresh);
        connect(m_ds, &fb::DataSet::rowRemoved, this, &RecordEditor::refresh);
    }
    refresh();
}

void RecordEditor::refresh()
{
    if (m_writing)
        return;
    const bool hasRow = m_ds && m_ds->isOpen() && m_ds->currentRow() >= 0;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const QString &field = it.key();
        const QVariant v = hasRow && m_ds->fieldIndex(field) >= 0 ? m_ds->value(field) : QVariant();
        if (auto *c = qobject_cast<QCheckBox *>(it.value())) {
            c->setChecked(hasRow && (isNull(v) || v.toInt() != 0));
        } else if (auto *e = qobject_cast<QLineEdit *>(it.value())) {
            if (m_passwordFields.contains(field)) {
                e->clear();
                e->setPlaceholderText(hasRow && !isNull(v) ? kPasswordMask : QString());
            } else {
                e->setText(fb::DataSet::formatValue(v));
                e->setCursorPosition(0);
            }
        }
    }
}

void RecordEditor::write(const QString &field, const QVariant &value)
{
    if (!m_ds || m_ds->currentRow() < 0)
        return;
    m_writing = true;
    try {
        m_ds->setValue(field, value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

void RecordEditor::setEditingEnabled(bool enabled)
{
    m_enabled = enabled;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (!m_displayFields.contains(it.key()))
            it.value()->setEnabled(enabled);
    }
    for (auto *b : findChildren<QToolButton *>())
        b->setEnabled(enabled);
}

void RecordEditor::focusRow(const QString &field)
{
    QWidget *w = m_editors.value(field);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

void RecordEditor::focusNextRow(QWidget *from)
{
    const qsizetype i = m_order.indexOf(from);
    if (i >= 0 && i + 1 < m_order.size())
        m_order[i + 1]->setFocus(Qt::TabFocusReason);
}
