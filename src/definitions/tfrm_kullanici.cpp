#include "tfrm_kullanici.h"

#include "dataset.h"
#include "messages.h"
#include "oturum.h"
#include "passwordhash.h"
#include "recordeditor.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QPushButton>

namespace {

namespace KullaniciTexts {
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
const QString degistirilecekYok = QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !");
const QString silinecekYok = QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !");
const QString silSorusu = QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?");
const QString bilgi = QStringLiteral("Bilgi");
const QString adBos = QStringLiteral("Kullanıcı Adı boş bırakılamaz");
const QString sifreBos = QStringLiteral("Şifre boş bırakılamaz");
const QString kullaniciEkleyiniz = QStringLiteral("Kullanıcı ekleyiniz");
const QString sonYoneticiSilinemez =
    QStringLiteral("Yönetici yetkisi olan son kullanıcı silinemez. Önce başka bir kullanıcıya "
                   "Yönetici yetkisi veriniz.");
const QString sonYoneticiKalmali =
    QStringLiteral("En az bir kullanıcının Yönetici yetkisi olmalıdır. Son yöneticinin yetkisi "
                   "kaldırılamaz.");
} // namespace KullaniciTexts

const QString ID = QStringLiteral("ID");
const QString KULLANICI_ADI = QStringLiteral("KULLANICI_ADI");
const QString SIFRE = QStringLiteral("SIFRE");

ListEditorWindow::Setup setup()
{
    DefinitionListModel::Column mask{SIFRE, KullaniciTexts::sifre};
    mask.display = [](const QVariant &v) {
        return isEmptyValue(v) ? QString() : RecordEditor::kPasswordMask;
    };
    ListEditorWindow::Setup s;
    s.title = KullaniciTexts::baslik;
    s.listPage = KullaniciTexts::sayfa1;
    s.editorPage = KullaniciTexts::sayfa2;
    s.heading = KullaniciTexts::editorBasligi;
    s.add = KullaniciTexts::ekle;
    s.change = KullaniciTexts::degistir;
    s.remove = KullaniciTexts::sil;
    s.nothingToChange = KullaniciTexts::degistirilecekYok;
    s.focusField = KULLANICI_ADI;
    s.table = QStringLiteral("KULLANICI");
    s.columns = {{QString(), QString()}, {KULLANICI_ADI, KullaniciTexts::kullaniciAdi}, mask};
    s.columnWidths = {28, 240};
    s.icon = QStyle::SP_FileDialogInfoView;
    s.size = QSize(560, 440);
    return s;
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(TFrm_DataModule_Firma *firma, QWidget *parent)
    : ListEditorWindow(firma->Tbl_Kullanici, firma->IBDatabase, firma->IBTransaction, setup(),
                       parent),
      m_firma(firma)
{
    RecordEditor *e = editor();
    e->addText(KULLANICI_ADI, KullaniciTexts::kullaniciAdi);
    e->addPassword(SIFRE, KullaniciTexts::sifre);
    e->addCheck(Oturum::kolon(Yetki::Ekle), KullaniciTexts::ekleHakki);
    e->addCheck(Oturum::kolon(Yetki::Degistir), KullaniciTexts::degistirHakki);
    e->addCheck(Oturum::kolon(Yetki::Sil), KullaniciTexts::silHakki);
    e->addCheck(Oturum::kolon(Yetki::Incele), KullaniciTexts::inceleHakki);
    e->addCheck(Oturum::kolon(Yetki::Yonetici), KullaniciTexts::yoneticiHakki);
    bindEditor();

    connect(silButton(), &QPushButton::clicked, this, &TFrm_Kullanici::cxButton3Click);
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    connect(e, &RecordEditor::passwordTyped, this,
            [this, ds](const QString &, const QString &text) {
                m_yeniSifre = text;
                m_sifreninSahibi = ds->value(ID);
            });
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

void TFrm_Kullanici::initNewRow()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    // Every right but the administrator's, which is given on purpose.
    for (Yetki y : {Yetki::Ekle, Yetki::Degistir, Yetki::Sil, Yetki::Incele})
        ds->setValue(Oturum::kolon(y), 1);
    ds->setValue(Oturum::kolon(Yetki::Yonetici), 0);
}

void TFrm_Kullanici::newRowWritten()
{
    m_yeniSifre.clear();
    editor()->refresh();
}

void TFrm_Kullanici::cxButton3Click()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (ds->isEmpty()) {
        Messages::information(this, KullaniciTexts::silinecekYok);
        return;
    }
    if (yonetici(ds->currentRow()) && yoneticiSayisi() == 1) {
        Messages::warning(this, KullaniciTexts::sonYoneticiSilinemez);
        return;
    }
    if (!Messages::ask(this, KullaniciTexts::silSorusu, KullaniciTexts::bilgi,
                       QMessageBox::Warning))
        return;
    if (ds->value(ID) == m_addedId)
        m_addedId.clear();
    if (ds->value(ID) == m_sifreninSahibi)
        m_yeniSifre.clear();
    ds->remove();
}

bool TFrm_Kullanici::save()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    if (ds->currentRow() < 0)
        return true;
    // A password typed for one user never lands on another.
    const bool yeniSifre = !m_yeniSifre.isEmpty() && ds->value(ID) == m_sifreninSahibi;
    if (isEmptyValue(ds->value(KULLANICI_ADI)))
        return refuse(KullaniciTexts::adBos, KULLANICI_ADI);
    if (!yeniSifre && isEmptyValue(ds->value(SIFRE)))
        return refuse(KullaniciTexts::sifreBos, SIFRE);
    if (yoneticiSayisi() == 0) {
        Messages::warning(this, KullaniciTexts::sonYoneticiKalmali);
        return false;
    }
    if (yeniSifre)
        ds->setValue(SIFRE, PasswordHash::hash(m_yeniSifre));
    ds->post();
    m_firma->IBTransaction->commitRetaining();
    m_yeniSifre.clear();
    m_addedId.clear();
    ds->refreshCurrent();
    ds->fullRefresh();
    return true;
}

void TFrm_Kullanici::discardChanges()
{
    m_yeniSifre.clear();
    ListEditorWindow::discardChanges();
    editor()->refresh();
}

bool TFrm_Kullanici::hasUnsavedChanges() const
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
    return m_addedId.isValid() && id == m_addedId && !isEmptyValue(ds->value(KULLANICI_ADI));
}

void TFrm_Kullanici::cxButton4Click()
{
    fb::DataSet *ds = m_firma->Tbl_Kullanici;
    // A row added and never typed into is no user: nobody can sign in with it.
    if (!hasUnsavedChanges())
        dropUnsavedNewRow();
    if (ds->isEmpty()) {
        Messages::notice(this, KullaniciTexts::kullaniciEkleyiniz);
        return;
    }
    if (!askToSave())
        return;
    if (ds->isEmpty()) {
        Messages::notice(this, KullaniciTexts::kullaniciEkleyiniz);
        return;
    }
    finish();
}
