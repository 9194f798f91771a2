#include "tfrm_kimlik.h"

#include "belgeokuma.h"
#include "belgeokutexts.h"
#include "dataset.h"
#include "fieldeditors.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "storeerror.h"
#include "tckimlikno.h"
#include "tfrm_datamodule.h"
#include "tfrm_kimliktexts.h"
#include "transaction.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

using namespace KimlikTexts;

namespace {

// The identity number is eleven digits, whatever room the column leaves.
constexpr int kTcKimlikNoUzunlugu = 11;

QLabel *renkliYazi(const QString &text, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

} // namespace

TFrm_Kimlik::TFrm_Kimlik(TFrm_DataModule *dataModule, QWidget *parent)
    : QDialog(parent), m_data(dataModule)
{
    // No title-bar buttons: the window closes through "&Kaydet" or "&Vazgeç" (a window
    // manager's close is taken as "&Vazgeç").
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(kTitle);
    setModal(true);

    auto *layout = new QVBoxLayout(this);

    auto *header = new QFrame(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setFrameShape(QFrame::StyledPanel);
    auto *hl = new QVBoxLayout(header);
    auto *baslik = new QLabel(kBaslik, header);
    QFont bold = baslik->font();
    bold.setBold(true);
    baslik->setFont(bold);
    hl->addWidget(baslik);
    hl->addWidget(new QLabel(kYardim1, header));
    hl->addWidget(new QLabel(kYardim2, header));
    layout->addWidget(header);

    auto *legend = new QHBoxLayout;
    legend->addWidget(renkliYazi(QStringLiteral("■ ") + kZorunlu, kZorunluRenk, this));
    legend->addSpacing(12);
    legend->addWidget(renkliYazi(QStringLiteral("■ ") + kZorunluTc, kZorunluTcRenk, this));
    legend->addSpacing(12);
    legend->addWidget(renkliYazi(QStringLiteral("■ ") + kZorunluDegil, QColor(), this));
    legend->addStretch();
    layout->addLayout(legend);

    m_sayfalar = new QTabWidget(this);
    layout->addWidget(m_sayfalar, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    m_yeniKayit = button(kYeniKayit);
    m_kayitSil = button(kKayitSil);
    m_kaydet = button(kKaydet);
    m_vazgec = button(kVazgec);
    buttons->addWidget(m_yeniKayit);
    buttons->addWidget(m_kayitSil);
    auto *belgedenOku = button(BelgeOkuTexts::kBelgedenOku);
    buttons->addWidget(belgedenOku);
    buttons->addStretch();
    buttons->addWidget(m_kaydet);
    buttons->addWidget(m_vazgec);
    layout->addLayout(buttons);

    connect(m_yeniKayit, &QPushButton::clicked, this, &TFrm_Kimlik::yeniKayitClick);
    connect(m_kayitSil, &QPushButton::clicked, this, &TFrm_Kimlik::kayitSilClick);
    connect(m_kaydet, &QPushButton::clicked, this, &TFrm_Kimlik::kaydetClick);
    connect(m_vazgec, &QPushButton::clicked, this, &TFrm_Kimlik::vazgecClick);

    buildPages();
    auto *belge = new BelgeOkuma(this, m_data);
    connect(belgedenOku, &QPushButton::clicked, belge, [belge] { belge->ac(); });
    connect(m_sayfalar, &QTabWidget::currentChanged, this, &TFrm_Kimlik::sayfaDegisti);

    fb::DataSet *ds = m_data->Tbl_Kimlik;
    for (auto signal :
         {&fb::DataSet::currentChanged, &fb::DataSet::rowChanged, &fb::DataSet::rowRemoved})
        connect(ds, signal, this, &TFrm_Kimlik::gridleriYukle);
    connect(ds, &fb::DataSet::resetDone, this, &TFrm_Kimlik::gridleriYukle);
    connect(ds, &fb::DataSet::stateChanged, this, &TFrm_Kimlik::gridleriYukle);

    resize(560, 640);
    FormCreate();
}

TFrm_Kimlik::~TFrm_Kimlik()
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
}

void TFrm_Kimlik::buildPages()
{
    QHash<QString, int> w;
    try {
        w = kolonGenislikleri(m_data->Database, m_data->Transaction, QStringLiteral("KIMLIK"));
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
    }
    auto metin = [&w](const QString &field) { return new TextFieldEditor(w.value(field)); };

    m_genel = new KimlikGrid;
    m_detay = new KimlikGrid;
    m_sayfalar->addTab(m_genel, kGenelBilgiler);
    m_sayfalar->addTab(m_detay, kDetayBilgileri);

    m_ulke = new LookupFieldEditor(kUlke, kKodu);
    m_il = new LookupFieldEditor(QString(), QString());
    m_ilce = new LookupFieldEditor(QString(), QString());
    auto *tc = new TextFieldEditor(
        std::min(kTcKimlikNoUzunlugu, w.value(QStringLiteral("TCKIMLIKNO"), kTcKimlikNoUzunlugu)));
    tc->lineEdit()->setAlignment(Qt::AlignLeft);

    const QColor red = kZorunluRenk, blue = kZorunluTcRenk;
    KimlikGrid *g = m_genel;
    g->addRow(QStringLiteral("GELISTARIHI"), kGelisTarihi, new DateFieldEditor, red);
    g->addRow(QStringLiteral("GELISSAATI"), kGelisSaati, new TimeFieldEditor, red);
    g->addRow(QStringLiteral("ODANO"), kOdaNo, metin(QStringLiteral("ODANO")), red);
    g->addCategory(kKimlikBilgileri);
    g->addRow(QStringLiteral("UYRUK"), kUyrugu, m_ulke, red);
    g->addRow(QStringLiteral("CINSIYET"), kCinsiyeti,
              new ChoiceFieldEditor({{QStringLiteral("E"), kErkek}, {QStringLiteral("K"), kBayan}}),
              red);
    g->addRow(QStringLiteral("KIMLIKBELGESITURU"), kKimlikBelgesiTuru,
              new ChoiceFieldEditor({{QStringLiteral("P"), kPasaport},
                                     {QStringLiteral("A"), kAbKimligi},
                                     {QStringLiteral("N"), kNufusCuzdani},
                                     {QStringLiteral("E"), kEhliyet},
                                     {QStringLiteral("D"), kDiger}}),
              red);
    g->addRow(QStringLiteral("SERINO"), kKimlikSeriNo, metin(QStringLiteral("SERINO")), red);
    g->addRow(QStringLiteral("TCKIMLIKNO"), kTcKimlikNo, tc, blue);
    g->addRow(QStringLiteral("ADI"), kAdi, metin(QStringLiteral("ADI")), red);
    g->addRow(QStringLiteral("SOYADI"), kSoyadi, metin(QStringLiteral("SOYADI")), red);
    g->addRow(QStringLiteral("BABAADI"), kBabaAdi, metin(QStringLiteral("BABAADI")), blue);
    g->addRow(QStringLiteral("ANAADI"), kAnaAdi, metin(QStringLiteral("ANAADI")), blue);
    g->addRow(QStringLiteral("DOGUMTARIHI"), kDogumTarihi, new DateFieldEditor, red);
    g->addRow(QStringLiteral("NUFKAYIL"), kKayitliIl, m_il, blue);
    g->addRow(QStringLiteral("NUFKAYILCE"), kKayitliIlce, m_ilce, blue);
    g->addRow(QStringLiteral("IKAMETADRESI"), kIkametgahAdresi,
              metin(QStringLiteral("IKAMETADRESI")), red);

    g = m_detay;
    g->addCategory(kNufusBilgileri);
    g->addRow(QStringLiteral("DOGUMYERI"), kDogumYeri, metin(QStringLiteral("DOGUMYERI")));
    g->addRow(QStringLiteral("MEDENIHALI"), kMedeniHali,
              new ChoiceFieldEditor({{QStringLiteral("E"), kEvli}, {QStringLiteral("B"), kBekar}}));
    g->addRow(QStringLiteral("NUFKAYKOY"), kMahalleKoy, metin(QStringLiteral("NUFKAYKOY")));
    g->addRow(QStringLiteral("CILTNO"), kCiltNo, metin(QStringLiteral("CILTNO")));
    g->addRow(QStringLiteral("AILENO"), kAileSiraNo, metin(QStringLiteral("AILENO")));
    g->addRow(QStringLiteral("SIRANO"), kSiraNo, metin(QStringLiteral("SIRANO")));
    g->addCategory(kDigerBilgiler);
    g->addRow(QStringLiteral("EVTELEFONU"), kEvTelefonu, metin(QStringLiteral("EVTELEFONU")));
    g->addRow(QStringLiteral("ISTELEFONU"), kIsTelefonu, metin(QStringLiteral("ISTELEFONU")));
    g->addRow(QStringLiteral("CEPTELEFONU"), kCepTelefonu, metin(QStringLiteral("CEPTELEFONU")));
    g->addRow(QStringLiteral("MESLEGI"), kMeslegi, metin(QStringLiteral("MESLEGI")));
    g->addRow(QStringLiteral("ARABAPLAKASI"), kAracPlakaNo, metin(QStringLiteral("ARABAPLAKASI")));
    g->addRow(QStringLiteral("REFERANSI"), kReferansi, metin(QStringLiteral("REFERANSI")));
    g->addRow(QStringLiteral("EMAILADRESI"), kEmailAdresi, metin(QStringLiteral("EMAILADRESI")));
    g->addRow(QStringLiteral("OZELNOT"), kOzelNotlar, metin(QStringLiteral("OZELNOT")));

    for (KimlikGrid *grid : {m_genel, m_detay}) {
        connect(grid, &KimlikGrid::edited, this,
                [this, grid](const QString &field, const QVariant &value) {
                    onEdited(grid, field, value);
                });
    }
}

void TFrm_Kimlik::FormCreate()
{
    // Closing the window closes these two lists, so every opening reads them afresh.
    try {
        m_data->Tbl_Il_Tanim->close();
        m_data->Tbl_Il_Tanim->open();
        m_data->Tbl_Ilce_Tanim->close();
        m_data->Tbl_Ilce_Tanim->open();
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
        return;
    }
    auto liste = [](fb::DataSet *ds, const QString &field) {
        QList<LookupFieldEditor::Entry> out;
        for (int r = 0; r < ds->recordCount(); ++r) {
            const QString ad = ds->value(r, field).toString();
            out.append({ad, ad, QString()});
        }
        return out;
    };
    m_il->setEntries(liste(m_data->Tbl_Il_Tanim, QStringLiteral("IL")));
    m_ilce->setEntries(liste(m_data->Tbl_Ilce_Tanim, QStringLiteral("ILCE")));
}

void TFrm_Kimlik::ulkeleriYukle()
{
    fb::DataSet *ds = m_data->Tbl_Ulkeler;
    QList<LookupFieldEditor::Entry> out;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString kod = ds->value(r, QStringLiteral("KODU")).toString();
        out.append({ds->value(r, QStringLiteral("ULKE")).toString(), kod, kod});
    }
    m_ulke->setEntries(out);
}

void TFrm_Kimlik::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Kimlik::FormShow()
{
    try {
        if (!m_data->Tbl_Ulkeler->isOpen())
            m_data->Tbl_Ulkeler->open();
        if (!m_data->Tbl_Kimlik->isOpen())
            m_data->Tbl_Kimlik->open();
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
    }
    ulkeleriYukle();
    // Without the right the window has nothing to offer; it goes as it came.
    const bool yeni = KimlikFormModu == 1;
    if (!Messages::yetkili(this, yeni ? Yetki::Ekle : Yetki::Degistir)) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // A new guest's window that could not begin one must not show a stored guest instead.
    if (yeni && !yeniKayit()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    gridleriYukle();
    m_sayfalar->setCurrentIndex(0);
    m_genel->focusRow(QStringLiteral("ODANO"));
}

void TFrm_Kimlik::gridleriYukle()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    const bool kayitVar = ds->isOpen() && ds->currentRow() >= 0;
    for (KimlikGrid *grid : {m_genel, m_detay}) {
        for (const QString &field : grid->fields()) {
            QVariant v;
            if (kayitVar && ds->fieldIndex(field) >= 0)
                v = ds->value(field);
            grid->editor(field)->setValue(v);
        }
    }
}

void TFrm_Kimlik::onEdited(KimlikGrid *grid, const QString &field, const QVariant &value)
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (!ds->isOpen() || ds->currentRow() < 0) {
        gridleriYukle(); // nothing to write into
        return;
    }
    try {
        ds->setValue(field, value);
        // The first page writes through at once; the second rides along with the next write.
        if (grid == m_genel) {
            ds->post();
            ds->refreshCurrent();
        }
    } catch (const std::exception &e) {
        // A refused write is dropped and the stored row shown again: nothing left to lose.
        yazilamadi(e);
        return;
    }
    m_degisti = true;
    if (field == QLatin1String("TCKIMLIKNO"))
        tcKimlikNoDegisti();
}

void TFrm_Kimlik::tcKimlikNoDegisti()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (ds->currentRow() < 0 || TcKimlikNoKontrol(ds->text(QStringLiteral("TCKIMLIKNO"))))
        return;
    Messages::warning(this, kTcYanlis, kUyari);
    m_sayfalar->setCurrentIndex(0);
    m_genel->focusRow(QStringLiteral("TCKIMLIKNO"));
}

bool TFrm_Kimlik::ZorunluAlanKontrol()
{
    static const QStringList zorunlu = {
        QStringLiteral("GELISTARIHI"), QStringLiteral("GELISSAATI"),
        QStringLiteral("ODANO"),       QStringLiteral("UYRUK"),
        QStringLiteral("CINSIYET"),    QStringLiteral("KIMLIKBELGESITURU"),
        QStringLiteral("SERINO"),      QStringLiteral("ADI"),
        QStringLiteral("SOYADI"),      QStringLiteral("DOGUMTARIHI"),
        QStringLiteral("IKAMETADRESI")};
    static const QStringList vatandas = {QStringLiteral("TCKIMLIKNO"), QStringLiteral("BABAADI"),
                                         QStringLiteral("ANAADI"), QStringLiteral("NUFKAYIL"),
                                         QStringLiteral("NUFKAYILCE")};
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    auto metin = [ds](const QString &field) {
        return ds->isOpen() && ds->currentRow() >= 0 ? ds->text(field) : QString();
    };
    // Blanks count as filled: nothing is trimmed. The missing rows are named in the order
    // the clerk sees them, and the first of them gets the keyboard.
    const bool vatandasMi = metin(QStringLiteral("UYRUK")) == kTc;
    QStringList eksikler;
    for (const QString &f : m_genel->fields()) {
        const bool gerekli = zorunlu.contains(f) || (vatandasMi && vatandas.contains(f));
        if (gerekli && metin(f).isEmpty())
            eksikler << f;
    }
    if (eksikler.isEmpty())
        return true;
    QStringList satirlar{kEksikBilgi};
    for (const QString &f : std::as_const(eksikler))
        satirlar << m_genel->caption(f);
    Messages::warning(this, satirlar.join(u'\n'), kUyari);
    m_sayfalar->setCurrentIndex(0);
    m_genel->focusRow(eksikler.constFirst());
    return false;
}

bool TFrm_Kimlik::yeniKayit()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    // Once more after a lost connection, which the clerk may have made anew from the message.
    for (int deneme = 0; deneme < 2; ++deneme) {
        try {
            ds->append(); // a half-filled record goes into the transaction first, unchecked
            m_eklenenler << ds->value(QStringLiteral("ID")).toLongLong();
            ds->setValue(QStringLiteral("GELISTARIHI"), QDate::currentDate());
            const QTime now = QTime::currentTime();
            ds->setValue(QStringLiteral("GELISSAATI"),
                         QTime(now.hour(), now.minute(), now.second()));
            m_sayfalar->setCurrentIndex(0);
            m_genel->focusRow(QStringLiteral("GELISTARIHI"));
            return true;
        } catch (const std::exception &e) {
            yazilamadi(e);
            const auto *se = dynamic_cast<const StoreError *>(&e);
            if (!se || !se->isConnectionLost())
                break;
        }
    }
    return false;
}

bool TFrm_Kimlik::yazilanlariGonder()
{
    m_yazilamadi = false;
    // A value still in its editor is written now; refused, it has been dropped and shown as
    // such, and what the clerk asked for next must not go on as if it had been written.
    return m_genel->commitCurrent() && m_detay->commitCurrent() && !m_yazilamadi;
}

void TFrm_Kimlik::yeniKayitClick()
{
    if (!Messages::yetkili(this, Yetki::Ekle))
        return;
    if (!yazilanlariGonder())
        return;
    yeniKayit();
}

void TFrm_Kimlik::kayitSilClick()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (!ds->isOpen() || ds->recordCount() == 0 || ds->currentRow() < 0) {
        Messages::warning(this, kSilinecekYok, kUyari);
        return;
    }
    if (!Messages::ask(this, kSilmeSorusu, kOnay, QMessageBox::Warning))
        return;
    try {
        ds->remove(); // stays in the transaction: "&Kaydet" keeps it, "&Vazgeç" undoes it
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
        return;
    }
    m_degisti = true;
    Messages::notice(this, kSilindi);
}

void TFrm_Kimlik::kaydetClick()
{
    if (!yazilanlariGonder())
        return;
    if (!ZorunluAlanKontrol())
        return;
    try {
        m_data->Tbl_Kimlik->post();
        // Refused, the form stays with every value for another try; a connection lost on the
        // way (and made anew from the message) has the guest written again by the next save.
        m_data->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        yazilamadi(e);
        return;
    }
    m_eklenenler.clear();
    m_kaydedildi = true;
    Messages::notice(this, kKaydedildi);
    accept();
}

bool TFrm_Kimlik::degisiklikVar() const
{
    if (m_degisti || m_data->Tbl_Kimlik->state() == fb::DataSet::State::Edit)
        return true;
    // Text typed into a row and not yet taken over counts as well.
    for (const KimlikGrid *grid : {m_genel, m_detay}) {
        for (const QString &field : grid->fields()) {
            const auto *satir = qobject_cast<const QLineEdit *>(grid->editor(field)->input());
            if (satir && satir->isModified())
                return true;
        }
    }
    return false;
}

void TFrm_Kimlik::vazgecClick()
{
    if (degisiklikVar() && !Messages::ask(this, kVazgecSorusu, kOnay, QMessageBox::Warning))
        return;
    reject(); // the undo is the closing's, whichever way the window closes
}

void TFrm_Kimlik::closeEvent(QCloseEvent *event)
{
    // The title bar's close is "&Vazgeç": it asks when the form holds changes.
    event->ignore();
    if (!m_closed)
        vazgecClick();
}

void TFrm_Kimlik::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

void TFrm_Kimlik::FormClose()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    const bool geriAl = !m_kaydedildi && (degisiklikVar() || !m_eklenenler.isEmpty());
    ds->cancel();
    try {
        m_data->Transaction->rollbackRetaining();
    } catch (const std::exception &e) {
        // The window closes all the same: what it began was never stored.
        veriTabaniHatasi(e);
    }
    if (geriAl) {
        // The main window's list shows only what is stored; should it not be read again (the
        // connection is gone), the guests begun here at least leave it.
        try {
            ds->fullRefresh();
        } catch (const std::exception &) {
            for (const qint64 id : std::as_const(m_eklenenler)) {
                if (ds->locate(QStringLiteral("ID"), id))
                    ds->discardRow(ds->currentRow());
            }
        }
    }
    m_eklenenler.clear();
    m_data->Tbl_Il_Tanim->close();
    m_data->Tbl_Ilce_Tanim->close();
    KimlikFormModu = -1;
}

void TFrm_Kimlik::sayfaDegisti(int index)
{
    if (index == 0)
        m_genel->focusRow(QStringLiteral("GELISTARIHI"));
    else if (index == 1)
        m_detay->focusRow(QStringLiteral("DOGUMYERI"));
}

void TFrm_Kimlik::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the window: only "&Kaydet" and "&Vazgeç" do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Kimlik::yazilamadi(const std::exception &e)
{
    // Another desk holds the guest. The change is dropped and the stored row shown again, as
    // the message says: kept in the record, it would go with the next write and, once that
    // desk has saved, overwrite its change with what this desk read before it.
    m_yazilamadi = true;
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (Messages::isLockConflict(e) && ds->state() == fb::DataSet::State::Edit) {
        ds->cancel();
        // The other desk's lock means none of this form's writes to the guest went through.
        m_degisti = false;
        try {
            ds->refreshCurrent();
        } catch (const std::exception &) {
            // The row as read stays; it is what this desk last had of it.
        }
    }
    veriTabaniHatasi(e);
}

void TFrm_Kimlik::veriTabaniHatasi(const std::exception &e)
{
    Messages::databaseError(this, kVeriTabaniHatasi, e);
}
