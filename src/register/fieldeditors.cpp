/*
 * Implements the always-open column editors. Each wraps one input widget placed edge to edge in
 * its owner, and remembers the value it last loaded or reported. commit compares what is on screen
 * with that value and emits edited only when they differ. The masked editors delegate conversion
 * to their subclass's textOf and parse. The lookup editor feeds a QStandardItemModel of entries
 * through a prefix-filtering proxy into a QCompleter drop-down, and turns typed text into an
 * entry's stored value. Refused input stays in the widget, with a tooltip and the hint kept until
 * the next commit.
 */
#include "fieldeditors.h"

#include "formats.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QToolTip>

namespace {

QHBoxLayout *placeInput(QWidget *owner, QWidget *input)
{
    auto *l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(input);
    // Focus given to the editor widget itself is passed on to its input, so callers can focus
    // either one.
    owner->setFocusProxy(input);
    return l;
}

QLineEdit *newLineEdit(QWidget *owner)
{
    auto *e = new QLineEdit(owner);
    e->setFrame(false);
    placeInput(owner, e);
    return e;
}

// The text of a masked editor with the unfilled places as blanks; empty when nothing is typed.
QString maskedText(const QLineEdit *e)
{
    QString t = e->displayText();
    // The masks use '_' as the blank character, so unfilled places become spaces.
    t.replace(u'_', u' ');
    // Mask separators are always displayed, so without a digit nothing counts as typed. For
    // example, an empty date displays "__.__.____", which gives an empty string here, while
    // "29.1_.____" is returned as "29.1 .    ".
    for (const QChar c : std::as_const(t)) {
        if (c.isDigit())
            return t;
    }
    return QString();
}

// Entries whose name or code begins with the typed text, letter case the Turkish way.
class PrefixFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setPrefix(const QString &text)
    {
        // Both the prefix and every compared cell go through Formats::upper, so "ı", "i", "I" and
        // "İ" match the Turkish way. invalidate re-runs the filtering and the sorting.
        m_prefix = Formats::upper(text);
        invalidate();
    }

protected:
    // An entry whose name or code is exactly what was typed comes first: "TC" is Turkey,
    // not the first name whose code begins so (ÇAD, TCD).
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const bool l = exact(left.row()), r = exact(right.row());
        if (l != r)
            return l;
        // Ties keep the source order, so apart from exact matches the list stays in the order
        // setEntries gave it.
        return left.row() < right.row();
    }

    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_prefix.isEmpty())
            return true;
        // Every column is checked: the name and, in a two-column list, the code.
        for (int c = 0; c < sourceModel()->columnCount(parent); ++c) {
            const QString t = sourceModel()->index(row, c, parent).data().toString();
            if (Formats::upper(t).startsWith(m_prefix))
                return true;
        }
        return false;
    }

private:
    bool exact(int row) const
    {
        if (m_prefix.isEmpty())
            return false;
        for (int c = 0; c < sourceModel()->columnCount(); ++c) {
            if (Formats::upper(sourceModel()->index(row, c).data().toString()) == m_prefix)
                return true;
        }
        return false;
    }

    QString m_prefix;
};

// The drop-down of a lookup. Its rows are as tall as the vertical header makes them; the
// completer sizes the drop-down from sizeHintForRow, which would otherwise measure the text
// alone and leave the last rows of a short list behind a scroll bar.
class DropDownList : public QTableView
{
public:
    using QTableView::QTableView;
    int sizeHintForRow(int) const override { return verticalHeader()->defaultSectionSize(); }
};

} // namespace

void FieldEditor::focusInput()
{
    input()->setFocus(Qt::OtherFocusReason);
}

void FieldEditor::refuse(const QString &hint)
{
    m_hint = hint;
    // The tooltip appears just below the editor's bottom-left corner. The hint stays readable
    // through hint() until clearHint is called.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
}

// ---- TextFieldEditor

TextFieldEditor::TextFieldEditor(int maxLength, QWidget *parent) : FieldEditor(parent)
{
    m_edit = newLineEdit(this);
    // A maxLength of zero or less leaves the line edit's own limit.
    if (maxLength > 0)
        m_edit->setMaxLength(maxLength);
}

void TextFieldEditor::setValue(const QVariant &value)
{
    // A null or invalid value loads as an empty string.
    m_loaded = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (m_edit->text() != m_loaded)
        m_edit->setText(m_loaded);
}

bool TextFieldEditor::commit()
{
    clearHint();
    const QString t = m_edit->text();
    // Unchanged text reports nothing, so an untouched row never rewrites its column.
    if (t == m_loaded)
        return true;
    m_loaded = t;
    // Cleared text is reported as an invalid QVariant, which clears the column rather than storing
    // an empty string.
    emit edited(t.isEmpty() ? QVariant() : QVariant(t));
    return true;
}

void TextFieldEditor::revert()
{
    m_edit->setText(m_loaded);
}

QWidget *TextFieldEditor::input() const
{
    return m_edit;
}

void TextFieldEditor::focusInput()
{
    FieldEditor::focusInput();
    m_edit->selectAll();
}

// ---- MaskedFieldEditor, DateFieldEditor, TimeFieldEditor

MaskedFieldEditor::MaskedFieldEditor(const QString &mask, QWidget *parent) : FieldEditor(parent)
{
    m_edit = newLineEdit(this);
    m_edit->setInputMask(mask);
}

QString MaskedFieldEditor::typedText() const
{
    return maskedText(m_edit);
}

void MaskedFieldEditor::setValue(const QVariant &value)
{
    m_loaded = value.isValid() && !value.isNull() ? textOf(value) : QString();
    // typedText is compared here, not the raw text, because the raw text carries the mask's
    // separators. An empty stored value and an empty mask then compare equal.
    if (typedText() != m_loaded)
        m_edit->setText(m_loaded);
}

bool MaskedFieldEditor::commit()
{
    clearHint();
    const QString t = typedText();
    if (t == m_loaded)
        return true;
    QVariant v;
    // Empty input is not parsed: it is reported as an invalid QVariant, which clears the column.
    if (!t.isEmpty()) {
        QString error;
        v = parse(t, &error);
        if (!v.isValid()) {
            refuse(error);
            // m_loaded is left unchanged, so revert still restores the stored text and the next
            // commit tries again.
            return false;
        }
    }
    m_loaded = t;
    emit edited(v);
    return true;
}

void MaskedFieldEditor::revert()
{
    m_edit->setText(m_loaded);
}

QWidget *MaskedFieldEditor::input() const
{
    return m_edit;
}

void MaskedFieldEditor::focusInput()
{
    FieldEditor::focusInput();
    // The cursor goes to the start so typed digits fill the mask from its first place.
    m_edit->setCursorPosition(0);
}

DateFieldEditor::DateFieldEditor(QWidget *parent)
    : MaskedFieldEditor(QStringLiteral("00.00.0000;_"), parent)
{}

QString DateFieldEditor::textOf(const QVariant &value) const
{
    return value.toDate().toString(Formats::kEntryDate);
}

QVariant DateFieldEditor::parse(const QString &text, QString *error) const
{
    // An impossible date such as 31.02.2008 makes fromString return an invalid QDate and is
    // refused.
    const QDate d = QDate::fromString(text, Formats::kEntryDate);
    if (d.isValid())
        return d;
    *error = tr("Geçersiz tarih: %1 — gün.ay.yıl olarak yazınız (örnek 29.10.2008).")
                 .arg(text.trimmed());
    return {};
}

TimeFieldEditor::TimeFieldEditor(QWidget *parent)
    : MaskedFieldEditor(QStringLiteral("00:00;_"), parent)
{}

QString TimeFieldEditor::textOf(const QVariant &value) const
{
    return value.toTime().toString(Formats::kEntryTime);
}

QVariant TimeFieldEditor::parse(const QString &text, QString *error) const
{
    // Only hours and minutes are parsed, so a time taken over this way always has zero seconds.
    const QTime s = QTime::fromString(text, Formats::kEntryTime);
    if (s.isValid())
        return s;
    *error =
        tr("Geçersiz saat: %1 — saat:dakika olarak yazınız (örnek 14:05).").arg(text.trimmed());
    return {};
}

// ---- ChoiceFieldEditor

ChoiceFieldEditor::ChoiceFieldEditor(const QList<Choice> &choices, QWidget *parent)
    : FieldEditor(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setFrame(false);
    for (const Choice &s : choices)
        m_combo->addItem(s.description, s.value);
    // Nothing is selected at first, so a row without a value shows blank.
    m_combo->setCurrentIndex(-1);
    placeInput(this, m_combo);
    // activated is emitted only for a user's choice, and the choice is committed at once.
    connect(m_combo, &QComboBox::activated, this, [this] { commit(); });
}

void ChoiceFieldEditor::setValue(const QVariant &value)
{
    m_loaded = value.isValid() && !value.isNull() ? value.toString() : QString();
    m_loading = true;
    // findData gives -1 for an empty or unknown value, which leaves the combo blank.
    m_combo->setCurrentIndex(m_combo->findData(m_loaded));
    m_loading = false;
}

bool ChoiceFieldEditor::commit()
{
    if (m_loading)
        return true;
    const QString value = m_combo->currentData().toString();
    // With nothing picked, or the stored value picked again, nothing is reported.
    if (m_combo->currentIndex() < 0 || value == m_loaded)
        return true;
    m_loaded = value;
    emit edited(value);
    return true;
}

void ChoiceFieldEditor::revert()
{
    setValue(m_loaded);
}

QWidget *ChoiceFieldEditor::input() const
{
    return m_combo;
}

// ---- LookupFieldEditor

LookupFieldEditor::LookupFieldEditor(const QString &nameTitle, const QString &codeTitle,
                                     QWidget *parent)
    : FieldEditor(parent)
{
    m_edit = newLineEdit(this);
    // With no code title, the model has only the name column.
    m_model = new QStandardItemModel(0, codeTitle.isEmpty() ? 1 : 2, this);
    m_model->setHorizontalHeaderLabels(codeTitle.isEmpty() ? QStringList{nameTitle}
                                                           : QStringList{nameTitle, codeTitle});
    m_filter = new PrefixFilter(this);
    m_filter->setSourceModel(m_model);
    // Sorting turns on lessThan, which puts exact matches first. Without sort the proxy would keep
    // the source order.
    m_filter->sort(0);

    // The drop-down: no header line, no grid lines; the code column narrow.
    auto *popup = new DropDownList;
    popup->horizontalHeader()->hide();
    popup->verticalHeader()->hide();
    popup->setShowGrid(false);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This height is also what DropDownList::sizeHintForRow reports, so the completer sizes the
    // drop-down to whole rows.
    popup->verticalHeader()->setDefaultSectionSize(popup->fontMetrics().height() + 6);

    m_completer = new QCompleter(m_filter, this);
    // The completer shows its model unfiltered: the narrowing is done only by PrefixFilter through
    // narrow().
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionColumn(0);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(12);
    m_completer->setPopup(popup);
    m_completer->setWidget(m_edit);
    // The columns exist once the completer has given the drop-down its model.
    popup->horizontalHeader()->setStretchLastSection(false);
    popup->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (m_model->columnCount() > 1)
        popup->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The activated index carries the entry's stored value in Qt::UserRole of the name column.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &i) { select(i.data(Qt::UserRole).toString()); });

    QAction *ac =
        m_edit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(ac, &QAction::triggered, this, &LookupFieldEditor::openList);
    // textEdited fires only for the user's typing, not for setText, so loading a value never opens
    // the drop-down.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        narrow(t);
        m_completer->complete();
    });
}

void LookupFieldEditor::setEntries(const QList<Entry> &entries)
{
    m_model->removeRows(0, m_model->rowCount());
    for (const Entry &k : entries) {
        QList<QStandardItem *> row;
        auto *ad = new QStandardItem(k.name);
        // The stored value is kept under Qt::UserRole on the name item, where nameOf, select and
        // commit look for it.
        ad->setData(k.value, Qt::UserRole);
        row << ad;
        if (m_model->columnCount() > 1)
            row << new QStandardItem(k.code);
        m_model->appendRow(row);
    }
    // A value may be loaded before its entries arrive, so its name is looked up again. The text is
    // replaced only when the editor lacks focus, so that typing in progress is kept.
    m_loadedName = nameOf(m_loadedValue);
    if (!m_edit->hasFocus())
        m_edit->setText(m_loadedName);
}

int LookupFieldEditor::entryCount() const
{
    return m_model->rowCount();
}

QString LookupFieldEditor::nameOf(const QString &value) const
{
    if (value.isEmpty())
        return QString();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r, 0)->data(Qt::UserRole).toString() == value)
            return m_model->item(r, 0)->text();
    }
    // A value the list does not hold is still shown, as stored.
    return value;
}

void LookupFieldEditor::setValue(const QVariant &value)
{
    m_loadedValue = value.isValid() && !value.isNull() ? value.toString() : QString();
    m_loadedName = nameOf(m_loadedValue);
    if (m_edit->text() != m_loadedName)
        m_edit->setText(m_loadedName);
}

void LookupFieldEditor::select(const QString &value)
{
    clearHint();
    m_completer->popup()->hide();
    m_edit->setText(nameOf(value));
    // Picking the value already stored only restores its name on screen; nothing is reported.
    if (value == m_loadedValue)
        return;
    m_loadedValue = value;
    m_loadedName = nameOf(value);
    emit edited(value.isEmpty() ? QVariant() : QVariant(value));
}

bool LookupFieldEditor::commit()
{
    clearHint();
    const QString t = m_edit->text();
    // The order is: unchanged text does nothing; empty text clears the column; text equal to any
    // entry's name or code takes that entry; otherwise the first entry the narrowed list offers is
    // taken; failing that, the text is refused. For example, "TC" equal to a code wins over names
    // that merely begin with TC.
    if (t == m_loadedName)
        return true;
    if (t.isEmpty()) {
        select(QString());
        return true;
    }
    const QString aranan = Formats::upper(t);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (Formats::upper(m_model->item(r, c)->text()) == aranan) {
                select(m_model->item(r, 0)->data(Qt::UserRole).toString());
                return true;
            }
        }
    }
    // Typing narrowed the list: the first entry offered is the one taken.
    narrow(t);
    if (m_filter->rowCount() > 0) {
        select(m_filter->index(0, 0).data(Qt::UserRole).toString());
        return true;
    }
    refuse(tr("Listede bulunmayan değer: %1").arg(t));
    return false;
}

void LookupFieldEditor::revert()
{
    m_completer->popup()->hide();
    m_edit->setText(m_loadedName);
}

QWidget *LookupFieldEditor::input() const
{
    return m_edit;
}

void LookupFieldEditor::focusInput()
{
    FieldEditor::focusInput();
    m_edit->selectAll();
}

QStringList LookupFieldEditor::offeredNames() const
{
    QStringList out;
    // The names come in the filter's sorted order, so exact matches are listed first.
    for (int r = 0; r < m_filter->rowCount(); ++r)
        out << m_filter->index(r, 0).data().toString();
    return out;
}

void LookupFieldEditor::narrow(const QString &text)
{
    // The cast holds because the constructor always creates m_filter as a PrefixFilter.
    static_cast<PrefixFilter *>(m_filter)->setPrefix(text);
}

void LookupFieldEditor::openList()
{
    // Clearing the prefix makes the drop-down offer the whole list, whatever the editor holds.
    narrow(QString());
    m_edit->setFocus(Qt::OtherFocusReason);
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
    // The entry in the editor is the one marked in the list.
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        if (m_filter->index(r, 0).data(Qt::UserRole).toString() == m_loadedValue) {
            // With an empty completion prefix, the completion model's rows follow the filter's, so
            // row r marks the same entry.
            m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(r, 0));
            break;
        }
    }
}
