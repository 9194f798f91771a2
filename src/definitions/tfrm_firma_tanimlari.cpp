#include "tfrm_firma_tanimlari.h"

#include "database.h"
#include "dataset.h"
#include "guestdatabasecopy.h"
#include "klasoryolu.h"
#include "messages.h"
#include "recordeditor.h"
#include "settings.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {

namespace FirmaTanimlariTexts {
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
const QString degistirilecekYok = QStringLiteral("Değiştirilecek firma kaydı bulunamadı !");
const QString kodBos = QStringLiteral("Firma Kodu boş bırakılamaz");
const QString klasorSorusu = QStringLiteral("EGM dosyası oluşturulacak klasörü seçiniz:");
} // namespace FirmaTanimlariTexts

const QString FIRMA_KODU = QStringLiteral("FIRMA_KODU");
const QString TAHSISKODU = QStringLiteral("TAHSISKODU");
const QString UNVANI = QStringLiteral("UNVANI");
const QString EGMKLASORU = QStringLiteral("EGMKLASORU");
const QString DATA_YOL = QStringLiteral("DATA_YOL");
const QString ID = QStringLiteral("ID");

ListEditorWindow::Setup setup()
{
    ListEditorWindow::Setup s;
    s.title = FirmaTanimlariTexts::baslik;
    s.listPage = FirmaTanimlariTexts::sayfa1;
    s.editorPage = FirmaTanimlariTexts::sayfa2;
    s.heading = FirmaTanimlariTexts::editorBasligi;
    s.add = FirmaTanimlariTexts::ekle;
    s.change = FirmaTanimlariTexts::degistir;
    s.nothingToChange = FirmaTanimlariTexts::degistirilecekYok;
    s.focusField = TAHSISKODU;
    s.table = QStringLiteral("FIRMA_TANIM");
    s.columns = {{QString(), QString()},
                 {FIRMA_KODU, FirmaTanimlariTexts::firmaKodu},
                 {UNVANI, FirmaTanimlariTexts::tesisAdi},
                 {DATA_YOL, FirmaTanimlariTexts::veriTabani}};
    s.columnWidths = {28, 140, 300};
    s.icon = QStyle::SP_DirHomeIcon;
    s.size = QSize(720, 460);
    return s;
}

} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *firma,
                                           const QString &programFolder, QWidget *parent)
    : ListEditorWindow(firma->Tbl_Firma_Tanim, firma->IBDatabase, firma->IBTransaction, setup(),
                       parent),
      m_firma(firma), m_programFolder(programFolder)
{
    klasorSec = [](QWidget *owner, const QString &prompt) {
        return QFileDialog::getExistingDirectory(owner, prompt);
    };

    RecordEditor *e = editor();
    e->addText(FIRMA_KODU, FirmaTanimlariTexts::firmaKodu);
    e->addText(TAHSISKODU, FirmaTanimlariTexts::tesisKodu);
    e->addText(UNVANI, FirmaTanimlariTexts::tesisAdi);
    e->addButtonText(EGMKLASORU, FirmaTanimlariTexts::egmKlasoru, &m_klasor);
    e->addDisplay(DATA_YOL, FirmaTanimlariTexts::veriTabani);
    e->setEmphasised(TAHSISKODU);
    e->setEmphasised(EGMKLASORU);
    bindEditor();

    connect(m_klasor, &QToolButton::clicked, this, &TFrm_Firma_Tanimlari::EgmKlasoruButtonClick);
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

bool TFrm_Firma_Tanimlari::save()
{
    fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (ds->currentRow() < 0)
        return true;
    if (isEmptyValue(ds->value(FIRMA_KODU)))
        return refuse(FirmaTanimlariTexts::kodBos, FIRMA_KODU);
    // The row "add" posted gets its database whichever command saves it.
    const bool yeni =
        m_addedId.isValid() && ds->value(ID) == m_addedId && isEmptyValue(ds->value(DATA_YOL));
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
    m_addedId.clear();
    m_firma->Tbl_Firma_Tanim->fullRefresh();
    // The facility in use may be the one changed; the wizard and the reports read it.
    fb::DataSet *current = m_firma->Tbl_Firmalar;
    if (current->isOpen() && current->currentRow() >= 0)
        current->refreshCurrent();
}

bool TFrm_Firma_Tanimlari::hasUnsavedChanges() const
{
    const fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
    if (ds->state() != fb::DataSet::State::Browse)
        return true;
    // A facility "add" wrote at once counts once anything has been typed into it.
    if (!m_addedId.isValid() || ds->currentRow() < 0 || ds->value(ID) != m_addedId)
        return false;
    for (const QString &f : {FIRMA_KODU, TAHSISKODU, UNVANI, EGMKLASORU}) {
        if (!isEmptyValue(ds->value(f)))
            return true;
    }
    return false;
}

void TFrm_Firma_Tanimlari::cxButton4Click()
{
    if (!askToSave())
        return;
    // Added and never typed into: no facility without a code and a database is left behind.
    dropUnsavedNewRow();
    m_firma->Tbl_Firma_Tanim->close();
    finish();
}

void TFrm_Firma_Tanimlari::EgmKlasoruButtonClick()
{
    const QString folder =
        klasorSec ? klasorSec(this, FirmaTanimlariTexts::klasorSorusu) : QString();
    if (!folder.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(folder);
        auto *e = qobject_cast<QLineEdit *>(editor()->editor(EGMKLASORU));
        if (e && shown.size() > e->maxLength()) {
            Messages::warning(this, Messages::kKlasorYoluUzun.arg(e->maxLength()));
        } else {
            if (e)
                e->setText(shown);
            m_firma->Tbl_Firma_Tanim->setValue(EGMKLASORU, shown);
        }
    }
    editor()->focusRow(TAHSISKODU);
}
