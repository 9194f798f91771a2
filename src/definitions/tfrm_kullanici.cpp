#include "tfrm_kullanici.h"

#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionlistview.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "oturum.h"
#include "passwordhash.h"
#include "recordeditor.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

namespace Metin {
const QString baslik = QStringLiteral("Kullanıcı Bilgisi");
const QString sayfa1 = QStringLiteral("Kullanıcı Listesi");
const QString sayfa2 = QStringLiteral("Kullanıcı Tanımları");
const QString kullaniciAdi = QStringLiteral("Kullanıcı Adı");
const QString sifre = QStringLiteral("Şifre");
const QString ekleHakki = QStringLiteral("Ekle");
const QString degistirHakki = QStringLiteral("Değiştir");
const QString silHakki = QStringLiteral("Sil");
const QString inceleHakki = QStringLiteral("İncele");
const QString yoneticiHakki = QStringLiteral("Yönetici");
const QString editorBasligi = QStringLiteral("KULLANICI TANIMLARI ");
const QString ekle = QStringLiteral("Kullanıcı &Ekle");
const QString degistir = QStringLiteral("Kullanıcı &Değiştir");
const QString sil = QStringLiteral("Kullanıcı &Sil");
const QString kapat = QStringLiteral("&Kapat");
const QString tamam = QStringLiteral("&Tamam");
const QString iptal = QStringLiteral("İ&ptal");
const QString degistirilecekYok = QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !");
const QString silinecekYok = QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !");
const QString silSorusu = QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?");
const QString bilgi = QStringLiteral("Bilgi");
const QString adBos = QStringLiteral("Kullanıcı Adı boş bırakılamaz");
const QString sifreBos = QStringLiteral("Şifre boş bırakılamaz");
const QString kullaniciEkleyiniz = QStringLiteral("Kullanıcı ekleyiniz");
const QString kaydetSorusu = QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?");
const QString onay = QStringLiteral("Onay");
const QString sonYoneticiSilinemez =
    QStringLiteral("Yönetici yetkisi olan son kullanıcı silinemez. Önce başka bir kullanıcıya "
                   "Yönetici yetkisi veriniz.");
const QString sonYoneticiKalmali =
    QStringLiteral("En az bir kullanıcının Yönetici yetkisi olmalıdır. Son yöneticinin yetkisi "
                   "kaldırılamaz.");
} // namespace Metin

const QString ID = QStringLiteral("ID");
const QString KULLANICI_ADI = QStringLiteral("KULLANICI_ADI");
const QString SIFRE = QStringLiteral("SIFRE");

} // namespace

TFrm_Kullanici::TFrm_Kullanici(TFrm_DataModule_Firma *firma, QWidget *parent)
    : QDialog(parent), m_firma(firma)
{
    setWindowTitle(Metin::baslik);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(560, 440);

    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    ds->open();

    m_pages = new QTabWidget(this);

    auto *page1 = new QWidget;
    DefinitionListModel::Column mask{SIFRE, Metin::sifre};
    mask.display = [](const QVariant &v) {
        return isEmptyValue(v) ? QString() : RecordEditor::kPasswordMask;
    };
    m_model = new DefinitionListModel(
        ds, {{QString(), QString()}, {KULLANICI_ADI, Metin::kullaniciAdi}, mask}, this);
    m_model->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    auto *list = new DefinitionListView(m_model, page1);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Leaving a user with unsaved typing saves it as "&Tamam" does, or stays; a user added
    // and left untouched goes.
    list->beforeLeavingRow = [this] {
        if (degisiklikVar())
            return kaydet();
        if (m_firma->Tbl_Kullanici->value(ID) == m_eklenenId)
            dropUnsavedNewRow();
        return true;
    };
    list->horizontalHeader()->resizeSection(0, 28);
    list->horizontalHeader()->resizeSection(1, 240);
    m_list = list;
    m_ekle = new QPushButton(Metin::ekle, page1);
    m_degistir = new QPushButton(Metin::degistir, page1);
    m_sil = new QPushButton(Metin::sil, page1);
    m_kapat = new QPushButton(Metin::kapat, page1);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addWidget(m_ekle);
    buttons1->addWidget(m_degistir);
    buttons1->addWidget(m_sil);
    buttons1->addStretch();
    buttons1->addWidget(m_kapat);
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(m_list, 1);
    v1->addLayout(buttons1);

    auto *page2 = new QWidget;
    m_editor = new RecordEditor(page2);
    m_editor->setHeading(Metin::editorBasligi);
    m_editor->setColumnWidths(kolonGenislikleri(m_firma->IBDatabase, m_firma->IBTransaction,
                                                QStringLiteral("KULLANICI")));
    m_editor->addText(KULLANICI_ADI, Metin::kullaniciAdi);
    m_editor->addPassword(SIFRE, Metin::sifre);
    m_editor->addCheck(Oturum::kolon(Yetki::Ekle), Metin::ekleHakki);
    m_editor->addCheck(Oturum::kolon(Yetki::Degistir), Metin::degistirHakki);
    m_editor->addCheck(Oturum::kolon(Yetki::Sil), Metin::silHakki);
    m_editor->addCheck(Oturum::kolon(Yetki::Incele), Metin::inceleHakki);
    m_editor->addCheck(Oturum::kolon(Yetki::Yonetici), Metin::yoneticiHakki);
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

    connect(m_ekle, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton1Click);
    connect(m_degistir, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton2Click);
    connect(m_sil, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton3Click);
    connect(m_kapat, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton4Click);
    connect(m_tamam, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton5Click);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton6Click);
    connect(m_editor, &RecordEditor::passwordTyped, this,
            [this, ds](const QString &, const QString &text) {
                m_yeniSifre = text;
                m_sifreninSahibi = ds->value(ID);
            });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            setEditing(false);
    });
    setEditing(false);
}

TFrm_Kullanici::~TFrm_Kullanici()
{
    m_firma->Tbl_Kullanici->close();
}

void TFrm_Kullanici::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void TFrm_Kullanici::setEditing(bool on)
{
    m_editor->setEditingEnabled(on);
    m_tamam->setEnabled(on);
    m_iptal->setEnabled(on);
}

bool TFrm_Kullanici::yonetici(int row) const
{
    return Oturum::hakVerilmis(m_firma->Tbl_Kullanici->value(row, Oturum::kolon(Yetki::Yonetici)));
}

int TFrm_Kullanici::yoneticiSayisi() const
{
    int n = 0;
    for (int r = 0; r < m_firma->Tbl_Kullanici->recordCount(); ++r)
        n += yonetici(r) ? 1 : 0;
    return n;
}

void TFrm_Kullanici::cxButton1Click()
{
    if (!Messages::yetkili(this, Yetki::Ekle))
        return;
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (!kaydetsinMi())
        return;
    dropUnsavedNewRow();
    showPage(1);
    setEditing(true);
    ds->append();
    // Every right but the administrator's, which is given on purpose.
    for (Yetki y : {Yetki::Ekle, Yetki::Degistir, Yetki::Sil, Yetki::Incele})
        ds->setValue(Oturum::kolon(y), 1);
    ds->setValue(Oturum::kolon(Yetki::Yonetici), 0);
    ds->post();
    m_eklenenId = ds->value(ID);
    m_yeniSifre.clear();
    m_editor->refresh();
    m_editor->focusRow(KULLANICI_ADI);
}

void TFrm_Kullanici::cxButton2Click()
{
    if (m_firma->Tbl_Kullanici->isEmpty()) {
        Messages::information(this, Metin::degistirilecekYok);
        return;
    }
    showPage(1);
    setEditing(true);
    m_editor->focusRow(KULLANICI_ADI);
}

void TFrm_Kullanici::cxButton3Click()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (ds->isEmpty()) {
        Messages::information(this, Metin::silinecekYok);
        return;
    }
    if (yonetici(ds->currentRow()) && yoneticiSayisi() == 1) {
        Messages::warning(this, Metin::sonYoneticiSilinemez);
        return;
    }
    if (!Messages::ask(this, Metin::silSorusu, Metin::bilgi, QMessageBox::Warning))
        return;
    if (ds->value(ID) == m_eklenenId)
        m_eklenenId.clear();
    if (ds->value(ID) == m_sifreninSahibi)
        m_yeniSifre.clear();
    ds->remove();
}

bool TFrm_Kullanici::kaydet()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (ds->currentRow() < 0)
        return true;
    // A refusal brings the clerk to the row to put right, whatever asked for the save.
    auto eksik = [this](const QString &message, const QString &field) {
        Messages::notice(this, message);
        showPage(1);
        setEditing(true);
        m_editor->focusRow(field);
        return false;
    };
    // A password typed for one user never lands on another.
    const bool yeniSifre = !m_yeniSifre.isEmpty() && ds->value(ID) == m_sifreninSahibi;
    if (isEmptyValue(ds->value(KULLANICI_ADI)))
        return eksik(Metin::adBos, KULLANICI_ADI);
    if (!yeniSifre && isEmptyValue(ds->value(SIFRE)))
        return eksik(Metin::sifreBos, SIFRE);
    if (yoneticiSayisi() == 0) {
        Messages::warning(this, Metin::sonYoneticiKalmali);
        return false;
    }
    if (yeniSifre)
        ds->setValue(SIFRE, PasswordHash::hash(m_yeniSifre));
    ds->post();
    m_firma->IBTransaction->commitRetaining();
    m_yeniSifre.clear();
    m_eklenenId.clear();
    ds->refreshCurrent();
    ds->fullRefresh();
    return true;
}

void TFrm_Kullanici::geriAl()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    ds->cancel();
    m_firma->IBTransaction->rollbackRetaining();
    m_yeniSifre.clear();
    m_eklenenId.clear();
    ds->fullRefresh();
    m_editor->refresh();
}

bool TFrm_Kullanici::degisiklikVar() const
{
    const fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (ds->currentRow() < 0)
        return false;
    if (ds->state() != fb::DataSet::State::Browse)
        return true;
    const QVariant id = ds->value(ID);
    if (!m_yeniSifre.isEmpty() && id == m_sifreninSahibi)
        return true;
    // A user "add" wrote at once counts once a name has been typed into it.
    return m_eklenenId.isValid() && id == m_eklenenId && !isEmptyValue(ds->value(KULLANICI_ADI));
}

bool TFrm_Kullanici::kaydetsinMi()
{
    if (!degisiklikVar())
        return true;
    if (Messages::show(this, Metin::kaydetSorusu, Metin::onay, QMessageBox::Information,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // Saved as "&Tamam" saves: named, with a password, an administrator left.
        return kaydet();
    }
    geriAl();
    return true;
}

void TFrm_Kullanici::cxButton5Click()
{
    if (kaydet())
        showPage(0);
}

void TFrm_Kullanici::cxButton6Click()
{
    geriAl();
    showPage(0);
}

void TFrm_Kullanici::dropUnsavedNewRow()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (!m_eklenenId.isValid())
        return;
    const QVariant id = m_eklenenId;
    m_eklenenId.clear();
    if (ds->state() != fb::DataSet::State::Browse)
        ds->cancel();
    if (ds->locate(ID, id))
        ds->remove();
}

void TFrm_Kullanici::cxButton4Click()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    // A row added and never typed into is no user: nobody can sign in with it.
    if (!degisiklikVar())
        dropUnsavedNewRow();
    if (ds->isEmpty()) {
        Messages::notice(this, Metin::kullaniciEkleyiniz);
        return;
    }
    if (!kaydetsinMi())
        return;
    if (ds->isEmpty()) {
        Messages::notice(this, Metin::kullaniciEkleyiniz);
        return;
    }
    m_closing = true;
    accept();
}

void TFrm_Kullanici::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Kullanici::reject()
{
    if (m_closing)
        QDialog::reject();
}
