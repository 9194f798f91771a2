#pragma once

#include <QDialog>
#include <QSize>
#include <QStyle>
#include <QVariant>

#include "definitionlistmodel.h"

class QPushButton;
class QTabWidget;
class QTableView;
class RecordEditor;
namespace fb {
class Database;
class Transaction;
} // namespace fb

// The common body of the facilities and users windows: a page listing the rows of one data
// set, a page editing the current row, and the question before typing is given up. "Add"
// writes an empty row at once; it is dropped again when nothing is typed into it.
class ListEditorWindow : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title;
        QString listPage, editorPage, heading;
        QString add, change;
        QString remove;          // empty: no delete button
        QString nothingToChange; // "change" on an empty list
        QString focusField;      // where "add" and "change" put the cursor
        QString table;           // whose column widths cap the editor's rows
        QList<DefinitionListModel::Column> columns;
        QList<int> columnWidths;
        QStyle::StandardPixmap icon;
        QSize size;
    };

    ~ListEditorWindow() override;

    QTabWidget *pages() const { return m_pages; }
    QTableView *list() const { return m_list; }
    DefinitionListModel *listModel() const { return m_model; }
    RecordEditor *editor() const { return m_editor; }
    QPushButton *ekleButton() const { return m_ekle; }
    QPushButton *degistirButton() const { return m_degistir; }
    QPushButton *silButton() const { return m_sil; }
    QPushButton *kapatButton() const { return m_kapat; }
    QPushButton *tamamButton() const { return m_tamam; }
    QPushButton *iptalButton() const { return m_iptal; }

public slots:
    void cxButton1Click();             // add
    void cxButton2Click();             // change
    virtual void cxButton4Click() = 0; // close
    void cxButton5Click();             // save
    void cxButton6Click();             // cancel

protected:
    ListEditorWindow(fb::DataSet *dataSet, fb::Database *database, fb::Transaction *transaction,
                     const Setup &setup, QWidget *parent);

    // Called once the editor's rows are added: binds them to the data set.
    void bindEditor();

    // Writes the current row; false (after telling the clerk) when it cannot be written.
    virtual bool save() = 0;
    // Something typed into the current row that is not saved yet.
    virtual bool hasUnsavedChanges() const = 0;
    // Rolls back everything not saved.
    virtual void discardChanges();
    // Fills the row "add" appends before it is written.
    virtual void initNewRow() {}
    // After the row "add" appended has been written.
    virtual void newRowWritten() {}

    // Before the edit in progress gives way: the clerk saves it or drops it.
    bool askToSave();
    void dropUnsavedNewRow();
    // Tells the clerk what is missing and brings them to the row to fill in; always false.
    bool refuse(const QString &message, const QString &field);
    void showPage(int page);
    void setEditing(bool on);
    // Closes the window; nothing else does.
    void finish();

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    fb::DataSet *dataSet() const { return m_ds; }
    fb::Transaction *transaction() const { return m_transaction; }

    QVariant m_addedId; // the row "add" wrote, until it is saved or dropped

private:
    // Before the list leaves the current row: saved as "&Tamam" saves it.
    bool leaveRow();

    fb::DataSet *m_ds;
    fb::Transaction *m_transaction;
    QString m_focusField, m_nothingToChange;
    bool m_closing = false;

    QTabWidget *m_pages;
    QTableView *m_list;
    DefinitionListModel *m_model;
    RecordEditor *m_editor;
    QPushButton *m_ekle, *m_degistir, *m_sil = nullptr, *m_kapat, *m_tamam, *m_iptal;
};
