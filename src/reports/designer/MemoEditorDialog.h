#pragma once

#include "ReportTemplate.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A memo's text with an expression builder beside it: the data fields, the system and
// report variables and the functions the engine knows. A double click inserts the item
// as [...] where the cursor is; "Denetle" parses every [...] part as the engine will.
class MemoEditorDialog : public QDialog
{
    Q_OBJECT
public:
    MemoEditorDialog(const ReportTemplate &report, const QHash<QString, QStringList> &columns,
                     QWidget *parent = nullptr);

    void setText(const QString &text, const QString &delimiters = QString());
    QString text() const;
    QPlainTextEdit *editor() const { return m_edit; }
    QTreeWidget *expressions() const { return m_tree; }
    QTreeWidgetItem *item(const QString &branch, const QString &name) const;
    // What double-clicking the item inserts
    static QString insertion(const QTreeWidgetItem *item);
    void insert(const QTreeWidgetItem *item);

    // The problems of the memo's expressions, each a line; empty when all parse
    static QStringList check(const QString &text, const QString &delimiters,
                             const QStringList &reportVariables);
    // Runs the check and shows its outcome under the text
    bool checkText();
    QString checkResult() const;

    static QString fieldsBranch() { return QStringLiteral("Veri alanları"); }
    static QString systemBranch() { return QStringLiteral("Sistem değişkenleri"); }
    static QString variablesBranch() { return QStringLiteral("Rapor değişkenleri"); }
    static QString functionsBranch() { return QStringLiteral("İşlevler"); }

private:
    QPlainTextEdit *m_edit;
    QTreeWidget *m_tree;
    QLabel *m_result;
    QString m_delimiters;
    QStringList m_variables;
};
