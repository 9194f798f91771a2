#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>

#include "dataset.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

// A vertical editor bound to the current row of a data set: a heading row, then one row per
// column with its caption and an in-place editor. What the clerk types goes into the row's
// edit buffer at once, so the data set leaves browse state as soon as anything is typed.
class RecordEditor : public QFrame
{
    Q_OBJECT
public:
    // Shown for a stored password, whatever its value or length.
    static inline const QString kPasswordMask = QStringLiteral("********");

    explicit RecordEditor(QWidget *parent = nullptr);

    void setHeading(const QString &heading);
    QLineEdit *addText(const QString &field, const QString &caption);
    // The stored value is never shown; what is typed is reported by passwordTyped and marks
    // the row as being edited, but is not written into the row.
    QLineEdit *addPassword(const QString &field, const QString &caption);
    // An empty flag shows as set: rows from older versions hold nothing.
    QCheckBox *addCheck(const QString &field, const QString &caption);
    // A text row with an ellipsis button.
    QLineEdit *addButtonText(const QString &field, const QString &caption, QToolButton **button);
    // Shown only; never takes the focus.
    QLineEdit *addDisplay(const QString &field, const QString &caption);
    void setEmphasised(const QString &field);

    // Caps every text row, those added before and after, at its column's width; a column
    // without a width is left uncapped. Passwords are not stored as typed, so not capped.
    void setColumnWidths(const QHash<QString, int> &widths);

    void setDataSet(fb::DataSet *dataSet);
    void refresh();
    void setEditingEnabled(bool enabled);
    bool isEditingEnabled() const { return m_enabled; }
    QWidget *editor(const QString &field) const { return m_editors.value(field); }
    QString caption(const QString &field) const;
    QString heading() const;
    // Puts the cursor into the row, its text selected.
    void focusRow(const QString &field);

signals:
    void passwordTyped(const QString &field, const QString &text);

private:
    void addRow(const QString &field, const QString &caption, QWidget *editor,
                QWidget *cell = nullptr);
    void write(const QString &field, const QVariant &value);
    void focusNextRow(QWidget *from);
    void capText(const QString &field, QLineEdit *edit);

    QGridLayout *m_grid;
    QPointer<fb::DataSet> m_ds;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QString> m_captions;
    QList<QWidget *> m_order;
    QStringList m_passwordFields, m_displayFields;
    QHash<QString, int> m_widths;
    QWidget *m_heading = nullptr;
    bool m_enabled = true;
    bool m_writing = false;
};
