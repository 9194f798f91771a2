#pragma once

#include <QVariant>
#include <QWidget>

class QComboBox;
class QCompleter;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;

// An always-open editor of one column of the edited record. It shows what the data set
// holds and reports a value only when the user has changed it, so an untouched row never
// rewrites its column (a time keeps its seconds until a time is typed).
class FieldEditor : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The stored value, shown without reporting a change.
    virtual void setValue(const QVariant &value) = 0;
    // Takes over what the user typed; false when it is refused (the hint says why).
    virtual bool commit() = 0;
    // Shows the stored value again, dropping what was typed.
    virtual void revert() = 0;
    // The widget that takes the keyboard.
    virtual QWidget *input() const = 0;
    // Gives the editor the keyboard with its text selected.
    virtual void focusInput();

    QString hint() const { return m_hint; }

signals:
    void edited(const QVariant &value);

protected:
    void refuse(const QString &hint);
    void clearHint() { m_hint.clear(); }

private:
    QString m_hint;
};

class TextFieldEditor : public FieldEditor
{
    Q_OBJECT
public:
    // maxLength 0: no limit beyond the widget's own.
    explicit TextFieldEditor(int maxLength, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *input() const override;
    void focusInput() override;
    QLineEdit *lineEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
    QString m_loaded;
};

// A date typed day.month.year into a mask; an impossible date is refused.
// A masked one-line editor whose text is a date or a time; text that is not one is refused
// with a hint and kept for correction.
class MaskedFieldEditor : public FieldEditor
{
    Q_OBJECT
public:
    MaskedFieldEditor(const QString &mask, QWidget *parent);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *input() const override;
    void focusInput() override;
    QLineEdit *lineEdit() const { return m_edit; }

protected:
    // The stored value as text, and typed text back to a value (invalid with `error` set
    // when it is none).
    virtual QString textOf(const QVariant &value) const = 0;
    virtual QVariant parse(const QString &text, QString *error) const = 0;

private:
    QString typedText() const;
    QLineEdit *m_edit;
    QString m_loaded;
};

class DateFieldEditor : public MaskedFieldEditor
{
    Q_OBJECT
public:
    explicit DateFieldEditor(QWidget *parent = nullptr);

protected:
    QString textOf(const QVariant &value) const override;
    QVariant parse(const QString &text, QString *error) const override;
};

// Hours and minutes; a typed time has zero seconds.
class TimeFieldEditor : public MaskedFieldEditor
{
    Q_OBJECT
public:
    explicit TimeFieldEditor(QWidget *parent = nullptr);

protected:
    QString textOf(const QVariant &value) const override;
    QVariant parse(const QString &text, QString *error) const override;
};

// A fixed pick list: the description is shown, the one-letter value stored.
class ChoiceFieldEditor : public FieldEditor
{
    Q_OBJECT
public:
    struct Choice
    {
        QString value;
        QString description;
    };
    explicit ChoiceFieldEditor(const QList<Choice> &choices, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *input() const override;
    QComboBox *comboBox() const { return m_combo; }

private:
    QComboBox *m_combo;
    QString m_loaded;
    bool m_loading = false;
};

// A lookup in a reference list: the editor shows the entry's name and stores its value.
// Typing narrows the drop-down to the entries whose name or code begins with the text.
class LookupFieldEditor : public FieldEditor
{
    Q_OBJECT
public:
    struct Entry
    {
        QString name;  // shown
        QString value; // stored
        QString code;  // a second column of the drop-down when not empty
    };
    // codeTitle: title of the code column ("Kodu"), or empty for a one-column list.
    LookupFieldEditor(const QString &nameTitle, const QString &codeTitle,
                      QWidget *parent = nullptr);
    void setEntries(const QList<Entry> &entries);
    int entryCount() const;

    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *input() const override;
    void focusInput() override;
    QLineEdit *lineEdit() const { return m_edit; }
    QCompleter *completer() const { return m_completer; }
    // Entries the drop-down offers now, by shown name.
    QStringList offeredNames() const;
    // Narrows the drop-down as typing does.
    void narrow(const QString &text);
    void openList();

private:
    QString nameOf(const QString &value) const;
    void select(const QString &value);

    QLineEdit *m_edit;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_filter;
    QCompleter *m_completer;
    QString m_loadedValue;
    QString m_loadedName;
};
