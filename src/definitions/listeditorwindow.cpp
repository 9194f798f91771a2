#include "listeditorwindow.h"

#include "dataset.h"
#include "definitionlistview.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "recordeditor.h"
#include "transaction.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

namespace ListEditorTexts {
const QString kapat = QStringLiteral("&Kapat");
const QString tamam = QStringLiteral("&Tamam");
const QString iptal = QStringLiteral("İ&ptal");
const QString kaydetSorusu = QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?");
const QString onay = QStringLiteral("Onay");
} // namespace ListEditorTexts

const QString ID = QStringLiteral("ID");

} // namespace

ListEditorWindow::ListEditorWindow(fb::DataSet *dataSet, fb::Database *database,
                                   fb::Transaction *transaction, const Setup &setup,
                                   QWidget *parent)
    : QDialog(parent), m_ds(dataSet), m_transaction(transaction), m_focusField(setup.focusField),
      m_nothingToChange(setup.nothingToChange)
{
    setWindowTitle(setup.title);
    // No close box: "&Kapat" is the way out, so its question is never skipped.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(setup.size);

    m_ds->open();

    m_pages = new QTabWidget(this);

    auto *page1 = new QWidget;
    m_model = new DefinitionListModel(m_ds, setup.columns, this);
    m_model->setIcon(style()->standardIcon(setup.icon));
    auto *list = new DefinitionListView(m_model, page1);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->beforeLeavingRow = [this] { return leaveRow(); };
    for (int c = 0; c < setup.columnWidths.size(); ++c)
        list->horizontalHeader()->resizeSection(c, setup.columnWidths.at(c));
    m_list = list;
    m_ekle = new QPushButton(setup.add, page1);
    m_degistir = new QPushButton(setup.change, page1);
    if (!setup.remove.isEmpty())
        m_sil = new QPushButton(setup.remove, page1);
    m_kapat = new QPushButton(ListEditorTexts::kapat, page1);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addWidget(m_ekle);
    buttons1->addWidget(m_degistir);
    if (m_sil)
        buttons1->addWidget(m_sil);
    buttons1->addStretch();
    buttons1->addWidget(m_kapat);
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(m_list, 1);
    v1->addLayout(buttons1);

    auto *page2 = new QWidget;
    m_editor = new RecordEditor(page2);
    m_editor->setHeading(setup.heading);
    m_editor->setColumnWidths(kolonGenislikleri(database, transaction, setup.table));
    m_tamam = new QPushButton(ListEditorTexts::tamam, page2);
    m_iptal = new QPushButton(ListEditorTexts::iptal, page2);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    buttons2->addWidget(m_tamam);
    buttons2->addWidget(m_iptal);
    auto *v2 = new QVBoxLayout(page2);
    v2->addWidget(m_editor);
    v2->addStretch(1);
    v2->addLayout(buttons2);

    m_pages->addTab(page1, setup.listPage);
    m_pages->addTab(page2, setup.editorPage);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_pages);

    connect(m_ekle, &QPushButton::clicked, this, &ListEditorWindow::cxButton1Click);
    connect(m_degistir, &QPushButton::clicked, this, &ListEditorWindow::cxButton2Click);
    connect(m_kapat, &QPushButton::clicked, this, &ListEditorWindow::cxButton4Click);
    connect(m_tamam, &QPushButton::clicked, this, &ListEditorWindow::cxButton5Click);
    connect(m_iptal, &QPushButton::clicked, this, &ListEditorWindow::cxButton6Click);
    // Leaving the editor's page ends editing; what was typed stays pending.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            setEditing(false);
    });
}

ListEditorWindow::~ListEditorWindow()
{
    m_ds->close();
}

void ListEditorWindow::bindEditor()
{
    m_editor->setDataSet(m_ds);
    setEditing(false);
}

void ListEditorWindow::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void ListEditorWindow::setEditing(bool on)
{
    m_editor->setEditingEnabled(on);
    m_tamam->setEnabled(on);
    m_iptal->setEnabled(on);
}

void ListEditorWindow::cxButton1Click()
{
    if (!Messages::yetkili(this, Yetki::Ekle))
        return;
    if (!askToSave())
        return;
    // An earlier add left empty is dropped rather than kept as a second empty row.
    dropUnsavedNewRow();
    showPage(1);
    setEditing(true);
    m_ds->append();
    initNewRow();
    m_ds->post();
    m_addedId = m_ds->value(ID);
    newRowWritten();
    m_editor->focusRow(m_focusField);
}

void ListEditorWindow::cxButton2Click()
{
    if (m_ds->isEmpty()) {
        Messages::information(this, m_nothingToChange);
        return;
    }
    showPage(1);
    setEditing(true);
    m_editor->focusRow(m_focusField);
}

void ListEditorWindow::cxButton5Click()
{
    if (save())
        showPage(0);
}

void ListEditorWindow::cxButton6Click()
{
    discardChanges();
    showPage(0);
}

bool ListEditorWindow::refuse(const QString &message, const QString &field)
{
    Messages::notice(this, message);
    // Whatever asked for the save, the clerk is brought to the row to put right.
    showPage(1);
    setEditing(true);
    m_editor->focusRow(field);
    return false;
}

void ListEditorWindow::discardChanges()
{
    m_ds->cancel();
    m_transaction->rollbackRetaining();
    m_addedId.clear();
    m_ds->fullRefresh();
}

bool ListEditorWindow::leaveRow()
{
    if (hasUnsavedChanges())
        return save();
    // Added and left untouched: the empty row does not stay behind.
    if (m_ds->value(ID) == m_addedId)
        dropUnsavedNewRow();
    return true;
}

bool ListEditorWindow::askToSave()
{
    if (!hasUnsavedChanges())
        return true;
    if (Messages::show(this, ListEditorTexts::kaydetSorusu, ListEditorTexts::onay,
                       QMessageBox::Information,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // Saved as "&Tamam" saves it, with the same checks.
        return save();
    }
    discardChanges();
    return true;
}

void ListEditorWindow::dropUnsavedNewRow()
{
    if (!m_addedId.isValid())
        return;
    const QVariant id = m_addedId;
    m_addedId.clear();
    if (m_ds->state() != fb::DataSet::State::Browse)
        m_ds->cancel();
    if (m_ds->locate(ID, id))
        m_ds->remove();
}

void ListEditorWindow::finish()
{
    m_closing = true;
    accept();
}

void ListEditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ListEditorWindow::reject()
{
    // Escape does not close the window either.
    if (m_closing)
        QDialog::reject();
}
