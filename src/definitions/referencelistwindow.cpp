#include "referencelistwindow.h"

#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionlistview.h"
#include "fberror.h"
#include "formats.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace ReferenceListTexts {
const QString tamam = QStringLiteral("&Tamam");
const QString iptal = QStringLiteral("İ&ptal");
const QString silinecekYok = QStringLiteral("Silinecek kayıt bulunamadı !");
const QString uyari = QStringLiteral("Uyarı");
const QString dikkat = QStringLiteral("Dikkat");
const QString kodTekrar =
    QStringLiteral("Bu kod ile kayıtlı başka bir tanım var. Lütfen farklı bir kod giriniz.");
} // namespace ReferenceListTexts

// The engine's codes for a value that a unique key already holds.
constexpr long kUniqueKeyViolation = 335544665;
constexpr long kNoDuplicates = 335544349;

} // namespace

ReferenceListWindow::ReferenceListWindow(TFrm_DataModule *dataModule, fb::DataSet *dataSet,
                                         const QString &table,
                                         const QList<DefinitionListModel::Column> &columns,
                                         const Texts &texts, QWidget *parent)
    : QDialog(parent), m_data(dataModule), m_ds(dataSet), m_texts(texts)
{
    setWindowTitle(texts.title);
    // No title-bar buttons: "&Tamam" or "İ&ptal" decides what becomes of the changes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(480, 520);

    m_model = new DefinitionListModel(m_ds, columns, this);
    m_model->cellEditable = [this](int row, const QString &field) {
        // A stored row's code is its key; it is never changed from here.
        if (m_codeField.isEmpty() || field != m_codeField)
            return true;
        return m_ds->state() == fb::DataSet::State::Insert && row == m_ds->currentRow();
    };
    m_grid = new DefinitionListView(m_model, this);
    m_grid->setColumnWidths(kolonGenislikleri(m_data->Database, m_data->Transaction, table));
    m_grid->horizontalHeader()->resizeSection(0, 140);
    m_grid->onDeleteKey = [this] { SilClick(); };
    m_grid->beforeLeavingRow = [this] { return m_deleting || writeRow(); };

    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setStyleSheet(QStringLiteral("QLabel { background: #e6eaf0; padding: 3px; }"));

    m_ekle = new QPushButton(texts.add, this);
    m_sil = new QPushButton(texts.remove, this);
    m_tamam = new QPushButton(ReferenceListTexts::tamam, this);
    m_iptal = new QPushButton(ReferenceListTexts::iptal, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ekle);
    buttons->addWidget(m_sil);
    buttons->addStretch();
    buttons->addWidget(m_tamam);
    buttons->addWidget(m_iptal);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->addWidget(m_grid, 1);
    v->addWidget(m_footer);
    v->addSpacing(8);
    v->addLayout(buttons);

    connect(m_ekle, &QPushButton::clicked, this, &ReferenceListWindow::EkleClick);
    connect(m_sil, &QPushButton::clicked, this, &ReferenceListWindow::SilClick);
    connect(m_tamam, &QPushButton::clicked, this, &ReferenceListWindow::TamamClick);
    connect(m_iptal, &QPushButton::clicked, this, &ReferenceListWindow::IptalClick);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ReferenceListWindow::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ReferenceListWindow::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ReferenceListWindow::updateFooter);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ReferenceListWindow::updateFooter);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ReferenceListWindow::updateFooter);
    connect(m_model, &DefinitionListModel::valueStored, this, [this](int, const QString &field) {
        // The new row's key has just been typed: now it can be written.
        if (!m_codeField.isEmpty() && field == m_codeField &&
            m_ds->state() == fb::DataSet::State::Insert && !isEmptyValue(m_ds->value(m_codeField)))
            writeRow();
    });
    m_grid->installEventFilter(this);
}

void ReferenceListWindow::setFooter(const QString &field, const QString &prefix)
{
    m_footerField = field;
    m_footerPrefix = prefix;
    updateFooter();
}

QString ReferenceListWindow::footerText() const
{
    return m_footer->text().trimmed();
}

void ReferenceListWindow::updateFooter()
{
    const int col = m_model->columnOf(m_footerField);
    if (col < 0)
        return;
    // Under its column, as the grid's footer row.
    const int x = m_grid->horizontalHeader()->sectionViewportPosition(col) + m_grid->frameWidth();
    m_footer->setIndent(std::max(0, x));
    m_footer->setText(m_footerPrefix + Formats::thousands(m_model->rowCount()));
}

bool ReferenceListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        updateFooter();
    return QDialog::eventFilter(watched, event);
}

void ReferenceListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void ReferenceListWindow::FormShow()
{
    if (!m_ds->isOpen())
        m_ds->open();
    prepare();
    updateFooter();
}

void ReferenceListWindow::setRequired(const QString &field, const QString &message)
{
    m_required.append({field, message});
}

bool ReferenceListWindow::isUnwrittenNewRow() const
{
    return !m_codeField.isEmpty() && m_ds->state() == fb::DataSet::State::Insert;
}

bool ReferenceListWindow::isNewRow() const
{
    if (isUnwrittenNewRow())
        return true;
    return m_newKey.isValid() && m_ds->currentRow() >= 0 &&
           m_ds->value(m_ds->keyField()) == m_newKey;
}

bool ReferenceListWindow::nothingTyped() const
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString field = m_model->field(c);
        if (!field.isEmpty() && !isEmptyValue(m_ds->value(field)))
            return false;
    }
    return true;
}

void ReferenceListWindow::dropNewRow()
{
    const bool written = !isUnwrittenNewRow();
    m_newKey.clear();
    m_ds->cancel();
    if (written)
        removeCurrent();
}

void ReferenceListWindow::removeCurrent()
{
    // The grid's selection moves while the row goes; that is no leaving of a typed row.
    const QScopedValueRollback<bool> deleting(m_deleting, true);
    m_ds->remove();
}

bool ReferenceListWindow::writeRow()
{
    const bool isNew = isNewRow();
    if (m_ds->currentRow() < 0 || (m_ds->state() == fb::DataSet::State::Browse && !isNew))
        return true;
    // Nothing typed: the row was never more than a start, so it goes.
    if (isNew && nothingTyped()) {
        dropNewRow();
        return true;
    }
    for (const auto &[field, message] : std::as_const(m_required)) {
        if (isEmptyValue(m_ds->value(field))) {
            Messages::warning(this, message, ReferenceListTexts::uyari);
            m_grid->focusCell(m_ds->currentRow(), field);
            return false;
        }
    }
    try {
        m_ds->post();
    } catch (const fb::Error &e) {
        if (e.gdsCode() != kUniqueKeyViolation && e.gdsCode() != kNoDuplicates)
            throw;
        Messages::show(this, ReferenceListTexts::kodTekrar + QStringLiteral("\n\n") + e.message(),
                       ReferenceListTexts::uyari, QMessageBox::Warning);
        return false;
    }
    m_newKey.clear();
    return true;
}

void ReferenceListWindow::EkleClick()
{
    if (!Messages::yetkili(this, Yetki::Ekle))
        return;
    m_grid->commitOpenEditor();
    if (!writeRow())
        return;
    m_ds->last();
    m_ds->append();
    // Written at once, still empty; a row keyed by its code waits for the code.
    if (m_codeField.isEmpty()) {
        m_ds->post();
        m_newKey = m_ds->value(m_ds->keyField());
    }
    const int row = m_ds->currentRow();
    m_grid->focusCell(row, m_codeField.isEmpty() ? m_model->field(0) : m_codeField);
}

void ReferenceListWindow::SilClick()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    if (m_ds->isEmpty()) {
        Messages::warning(this, ReferenceListTexts::silinecekYok, ReferenceListTexts::uyari);
        return;
    }
    if (!Messages::ask(this, m_texts.question, ReferenceListTexts::dikkat, QMessageBox::Warning))
        return;
    m_grid->commitOpenEditor();
    if (isNewRow())
        m_newKey.clear();
    removeCurrent();
    m_ds->refreshCurrent();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void ReferenceListWindow::TamamClick()
{
    m_grid->commitOpenEditor();
    if (!writeRow())
        return;
    m_data->Transaction->commitRetaining();
    finish(QDialog::Accepted);
}

void ReferenceListWindow::IptalClick()
{
    m_grid->discardOpenEditor();
    m_ds->cancel();
    m_newKey.clear();
    m_data->Transaction->rollbackRetaining();
    m_ds->fullRefresh();
    finish(QDialog::Rejected);
}

void ReferenceListWindow::finish(int result)
{
    m_closing = true;
    done(result);
}

void ReferenceListWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ReferenceListWindow::reject()
{
    if (m_closing)
        QDialog::reject();
}
