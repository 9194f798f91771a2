#include "tfrm_firma_tanimlari.h"

#include "database.h"
#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionlistview.h"
#include "guestdatabasecopy.h"
#include "klasoryolu.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "recordeditor.h"
#include "settings.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace Metin {
const QString baslik = QStringLiteral("Tesis Bilgileri");
const QString sayfa1 = QStringLiteral("Tanımlı Tesis Listesi");
const QString sayfa2 = QStringLiteral("Tesis Tanımları");
const QString firmaKodu = QStringLiteral("Firma Kodu");
const QString tesisKodu = QStringLiteral("Tesis Kodu");
const QString tesisAdi = QStringLiteral("Tesis Adı");
const QString egmKlasoru = QStringLiteral("Egm Klasör Yolu");
const QString veriTabani = QStringLiteral("Veri Tabanı Adı");
const QString editorBasligi = QStringLiteral("TESİS BİLGİLERİ ");
const QString ekle = QStringLiteral("Tesis &Ekle");
const QString degistir = QStringLiteral("Tesis &Değiştir");
const QString kapat = QStringLiteral("&Kapat");
const QString tamam = QStringLiteral("&Tamam");
const QString iptal = QStringLiteral("İ&ptal");
const QString degistirilecekYok = QStringLiteral("Değiştirilecek firma kaydı bulunamadı !");
const QString kodBos = QStringLiteral("Firma Kodu boş bırakılamaz");
const QString kaydetSorusu = QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?");
const QString onay = QStringLiteral("Onay");
const QString klasorSorusu = QStringLiteral("EGM dosyası oluşturulacak klasörü seçiniz:");
} // namespace Metin

const QString FIRMA_KODU = QStringLiteral("FIRMA_KODU");
const QString TAHSISKODU = QStringLiteral("TAHSISKODU");
const QString UNVANI = QStringLiteral("UNVANI");
const QString EGMKLASORU = QStringLiteral("EGMKLASORU");
const QString DATA_YOL = QStringLiteral("DATA_YOL");
const QString ID = QStringLiteral("ID");

} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *firma,
                                           const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_firma(firma), m_programFolder(programFolder)
{
    setWindowTitle(Metin::baslik);
    // No close box: "&Kapat" is the way out, so its question is never skipped.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(720, 460);
    klasorSec = [](QWidget *owner, const QString &prompt) {
        return QFileDialog::getExistingDirectory(owner, prompt);
    };

    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    ds->open();

    m_pages = new QTabWidget(this);

    // Page 1: the list.
    auto *page1 = new QWidget;
    m_model = new DefinitionListModel(ds,
                                      {{QString(), QString()},
                                       {FIRMA_KODU, Metin::firmaKodu},
                                       {UNVANI, Metin::tesisAdi},
                                       {DATA_YOL, Metin::veriTabani}},
                                      this);
    m_model->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    auto *list = new DefinitionListView(m_model, page1);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->beforeLeavingRow = [this] { return satirdanAyril(); };
    list->horizontalHeader()->resizeSection(0, 28);
    list->horizontalHeader()->resizeSection(1, 140);
    list->horizontalHeader()->resizeSection(2, 300);
    m_list = list;
    m_ekle = new QPushButton(Metin::ekle, page1);
    m_degistir = new QPushButton(Metin::degistir, page1);
    m_kapat = new QPushButton(Metin::kapat, page1);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addWidget(m_ekle);
    buttons1->addWidget(m_degistir);
    buttons1->addStretch();
    buttons1->addWidget(m_kapat);
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(m_list, 1);
    v1->addLayout(buttons1);

    // Page 2: the editor of the current facility.
    auto *page2 = new QWidget;
    m_editor = new RecordEditor(page2);
    m_editor->setHeading(Metin::editorBasligi);
    m_editor->setColumnWidths(kolonGenislikleri(m_firma->IBDatabase, m_firma->IBTransaction,
                                                QStringLiteral("FIRMA_TANIM")));
    m_editor->addText(FIRMA_KODU, Metin::firmaKodu);
    m_editor->addText(TAHSISKODU, Metin::tesisKodu);
    m_editor->addText(UNVANI, Metin::tesisAdi);
    m_editor->addButtonText(EGMKLASORU, Metin::egmKlasoru, &m_klasor);
    m_editor->addDisplay(DATA_YOL, Metin::veriTabani);
    m_editor->setEmphasised(TAHSISKODU);
    m_editor->setEmphasised(EGMKLASORU);
    m_editor->setDataSet(ds);
    m_tamam = new QPushButton(Metin::tamam, page2);
    m_iptal = new QPushButton(Metin::iptal, page2);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    buttons2->addWidget(m_tamam);
    buttons2->addWidget(m_iptal);
    auto *v2 = new QVBoxLayout(page2);
    v2->addWidget(m_editor);
    v2->addStretch(1);
    v2->addLayout(buttons2);

    m_pages->addTab(page1, Metin::sayfa1);
    m_pages->addTab(page2, Metin::sayfa2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_pages);

    connect(m_ekle, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton1Click);
    connect(m_degistir, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton2Click);
    connect(m_kapat, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton4Click);
    connect(m_tamam, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton5Click);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton6Click);
    connect(m_klasor, &QToolButton::clicked, this, &TFrm_Firma_Tanimlari::EgmKlasoruButtonClick);
    // Leaving the editor's page ends editing; what was typed stays pending.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            setEditing(false);
    });
    setEditing(false);
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari()
{
    m_firma->Tbl_Firma_Tanim->close();
}

void TFrm_Firma_Tanimlari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Firma_Tanimlari::FormShow()
{
    const Settings::DbSettings s = Settings::readDbSettings(Settings::dbAyarPath(m_programFolder));
    m_folder = s.folder;
    m_dbUser = s.user;
    m_dbPassword = s.password;
}

void TFrm_Firma_Tanimlari::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void TFrm_Firma_Tanimlari::setEditing(bool on)
{
    m_editor->setEditingEnabled(on);
    m_tamam->setEnabled(on);
    m_iptal->setEnabled(on);
}

void TFrm_Firma_Tanimlari::cxButton1Click()
{
    if (!Messages::yetkili(this, Yetki::Ekle))
        return;
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (!kaydetsinMi())
        return;
    // An earlier add left empty is dropped rather than kept as a second empty facility.
    dropUnsavedNewRow();
    m_mod = Mod::Ekle;
    showPage(1);
    setEditing(true);
    ds->append();
    ds->post();
    m_eklenenId = ds->value(ID);
    m_editor->focusRow(TAHSISKODU);
}

void TFrm_Firma_Tanimlari::cxButton2Click()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (ds->isEmpty()) {
        Messages::information(this, Metin::degistirilecekYok);
        return;
    }
    m_mod = Mod::Degistir;
    showPage(1);
    setEditing(true);
    m_editor->focusRow(TAHSISKODU);
}

bool TFrm_Firma_Tanimlari::kaydet()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (ds->currentRow() < 0)
        return true;
    if (isEmptyValue(ds->value(FIRMA_KODU))) {
        Messages::notice(this, Metin::kodBos);
        // Whatever asked for the save, the clerk is brought to the row to fill in.
        showPage(1);
        setEditing(true);
        m_editor->focusRow(FIRMA_KODU);
        return false;
    }
    // The row "add" posted gets its database whichever command saves it.
    const bool yeni =
        m_eklenenId.isValid() && ds->value(ID) == m_eklenenId && isEmptyValue(ds->value(DATA_YOL));
    if (yeni) {
        QStringList used;
        for (int r = 0; r < ds->recordCount(); ++r) {
            if (r != ds->currentRow())
                used << ds->value(r, DATA_YOL).toString();
        }
        const GuestDatabaseCopy::Result made = GuestDatabaseCopy::create(
            m_folder, GuestDatabaseCopy::baseName(saat()), used, m_dbUser, m_dbPassword);
        if (!made.ok) {
            Messages::warning(this, made.error);
            return false;
        }
        ds->setValue(DATA_YOL, made.dataYol);
    }
    ds->post();
    m_firma->IBTransaction->commitRetaining();
    afterCommit();
    return true;
}

void TFrm_Firma_Tanimlari::afterCommit()
{
    m_mod = Mod::Yok;
    m_eklenenId.clear();
    m_firma->Tbl_Firma_Tanim->fullRefresh();
    // The facility in use may be the one changed; the wizard and the reports read it.
    fb::DataSet *current = m_firma->Tbl_Firmalar;
    if (current->isOpen() && current->currentRow() >= 0)
        current->refreshCurrent();
}

void TFrm_Firma_Tanimlari::cxButton5Click()
{
    if (!kaydet())
        return;
    showPage(0);
}

void TFrm_Firma_Tanimlari::cxButton6Click()
{
    geriAl();
    showPage(0);
}

void TFrm_Firma_Tanimlari::geriAl()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    ds->cancel();
    m_firma->IBTransaction->rollbackRetaining();
    m_mod = Mod::Yok;
    m_eklenenId.clear();
    ds->fullRefresh();
}

bool TFrm_Firma_Tanimlari::degisiklikVar() const
{
    const fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (ds->state() != fb::DataSet::State::Browse)
        return true;
    // A facility "add" wrote at once counts once anything has been typed into it.
    if (!m_eklenenId.isValid() || ds->currentRow() < 0 || ds->value(ID) != m_eklenenId)
        return false;
    for (const QString &f : {FIRMA_KODU, TAHSISKODU, UNVANI, EGMKLASORU}) {
        if (!isEmptyValue(ds->value(f)))
            return true;
    }
    return false;
}

bool TFrm_Firma_Tanimlari::satirdanAyril()
{
    if (degisiklikVar())
        return kaydet();
    // Added and left untouched: no facility without a code and a database stays behind.
    if (m_firma->Tbl_Firma_Tanim->value(ID) == m_eklenenId)
        dropUnsavedNewRow();
    return true;
}

bool TFrm_Firma_Tanimlari::kaydetsinMi()
{
    if (!degisiklikVar())
        return true;
    if (Messages::show(this, Metin::kaydetSorusu, Metin::onay, QMessageBox::Information,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // A new facility is saved only with its guest database, as "&Tamam" saves it.
        return kaydet();
    }
    geriAl();
    return true;
}

void TFrm_Firma_Tanimlari::dropUnsavedNewRow()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (!m_eklenenId.isValid())
        return;
    const QVariant id = m_eklenenId;
    m_eklenenId.clear();
    m_mod = Mod::Yok;
    if (ds->state() != fb::DataSet::State::Browse)
        ds->cancel();
    if (ds->locate(ID, id))
        ds->remove();
}

void TFrm_Firma_Tanimlari::cxButton4Click()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (!kaydetsinMi())
        return;
    // Added and never typed into: no facility without a code and a database is left behind.
    dropUnsavedNewRow();
    m_closing = true;
    ds->close();
    accept();
}

void TFrm_Firma_Tanimlari::EgmKlasoruButtonClick()
{
    const QString folder = klasorSec ? klasorSec(this, Metin::klasorSorusu) : QString();
    if (!folder.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(folder);
        auto *e = qobject_cast<QLineEdit *>(m_editor->editor(EGMKLASORU));
        if (e && shown.size() > e->maxLength()) {
            Messages::warning(this, Messages::kKlasorYoluUzun.arg(e->maxLength()));
        } else {
            if (e)
                e->setText(shown);
            m_firma->Tbl_Firma_Tanim->setValue(EGMKLASORU, shown);
        }
    }
    m_editor->focusRow(TAHSISKODU);
}

void TFrm_Firma_Tanimlari::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Firma_Tanimlari::reject()
{
    // Escape does not close the window either.
    if (m_closing)
        QDialog::reject();
}
