#include "tfrm_gonderim.h"

#include "bandedgrid.h"
#include "dataset.h"
#include "datasetcursor.h"
#include "datasetmodel.h"
#include "egmdosyasi.h"
#include "formats.h"
#include "gonderimverisi.h"
#include "klasoryolu.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "oturum.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The wizard's own texts, as the clerk sees them.
namespace GonderimTexts {
const QString baslik = QStringLiteral("EGM Dosyası Oluşturma Sihirbazı");
const QString ustBaslik = QStringLiteral("EGM Dosyası Oluşturma :");
const QString ustSatir1 =
    QStringLiteral("Bu ekranda emniyetin istemiş olduğu egm dosyası oluşturulur.");
const QString ustSatir2 = QStringLiteral("Dosyayı oluşturmak için yönergeleri takip ediniz.");
const QString yazdir = QStringLiteral("&Yazdır");
const QString tasarla = QStringLiteral("Çıktı &Tasarla");
const QString geri = QStringLiteral("<< &Geri");
const QString ileri = QStringLiteral("&İleri >>");
const QString son = QStringLiteral("&Son");
const QString kapat = QStringLiteral("&Kapat");

const QString s1Baslik = QStringLiteral("EGM Dosyası Oluşturma Sihirbazı :");
const QString s1Satir1 = QStringLiteral("Bu sihirbaz EGM dosyası oluşturmanızı sağlayacaktır.");
const QString s1Satir2 = QStringLiteral(
    "Tesis Kodunu aşağıdaki alana giriş yapınız. Daha sonra \"İleri\" butonuna tıklayınız.");
const QString s1Kod = QStringLiteral("Emniyetten size verilen Tesis Kodunu buraya giriniz.");
const QString s1TesisKodu = QStringLiteral("Tesis Kodu :");
const QString s1Tarih = QStringLiteral("Gönderim Tarihi :");
const QStringList s1Bilgi = {
    QStringLiteral("Bu programla EGM dosyası oluşturduktan sonra  XML dosyasını"),
    QStringLiteral("Emniyet veya Jandarma AKBS uç birim programı ile merkeze göndermeniz "),
    QStringLiteral("gerekmektedir."),
    QStringLiteral("Eğer AKBS programı sisteminizde yüklü değilse aşağıdaki adresten indip "),
    QStringLiteral("yükleyebilirsiniz.")};
// The police's page from which the AKBS terminal program is downloaded.
const QString akbsAdresi = QStringLiteral("https://www.egm.gov.tr/akbs");

const QStringList s2Satirlar = {
    QStringLiteral("EGM dosyasının içerisinde olacak kişileri seçiniz."),
    QStringLiteral(
        "\"Kayıt Sil\" butonuna tıklayarak istediğiniz kişileri listeden çıkarabilirsiniz."),
    QStringLiteral("Sildiğiniz kişiler sadece listeden silinecektir ana kayıttan silinmez.")};
const QString kayitSil = QStringLiteral("Kayıt &Sil");
const QString kayitSayisi = QStringLiteral("Kayıt Sayısı : ");

const QStringList s3Satirlar = {
    QStringLiteral("EGM dosyasının oluşturulacağı klasörü seçiniz."),
    QStringLiteral("EGM dosyası belirttiğiniz konuma günün tarihi ismiyle kaydedilecektir."),
    QStringLiteral("(Örnek: C:\\26.05.2008.xml)")};
const QString s3Yol = QStringLiteral("Oluşturulacak XML dosya yolu :");
const QString klasorSec = QStringLiteral("Klasör Seç");
const QString klasorDialog = QStringLiteral("EGM dosyası oluşturulacak klasörü seçiniz:");

const QStringList s4Satirlar = {
    QStringLiteral("EGM dosyası oluşturmak için gerekli adımlar sona erdi."),
    QStringLiteral(
        "İşlemi Sonlandırmak ve EGM dosyası oluşturmak için \"Son\" butonuna tıklayınız.")};
const QString s4Yol =
    QStringLiteral("AKBS gönderim programı için oluşturulan XML dosyasının adı ve klasör yolu :");
const QString s4KlasorAc = QStringLiteral("XML Dosyasının Kaydedildiği Klasörü Aç");
const QString yolYok = QStringLiteral("...");

const QString tesisKoduYok = QStringLiteral("Emniyetten Alınan Tesis Kodunuzu Giriniz.");
const QString silinecekYok = QStringLiteral("Silinecek kayıt bulunamadı !");
const QString silinsinMi = QStringLiteral("Seçili Kişiyi silmek istiyor musunuz?");
const QString olusturuldu = QStringLiteral(" dosyası Oluşturuldu.");
const QString yazdirmakIcin = QStringLiteral("Yazdırmak İçin \"Yazdır\" butonuna tıklayınız");
const QString aktariliyor = QStringLiteral("Konuklar aktarılıyor...");
const QString degisenBaslik =
    QStringLiteral("Dosyanın kod sayfasında olmayan harfler dosyaya şöyle yazılacak:");
} // namespace GonderimTexts

// Rows whose values the file writes otherwise than stored are tinted and marked in the name
// column; their tooltip shows the values as written.
class DegisenIsareti : public QStyledItemDelegate
{
public:
    DegisenIsareti(TFrm_Gonderim *pencere, int isaretKolonu, QObject *parent)
        : QStyledItemDelegate(parent), m_pencere(pencere), m_isaretKolonu(isaretKolonu)
    {
        m_isaret = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        const QString ipucu = m_pencere->degisenDegerIpucu(index.row());
        if (event->type() == QEvent::ToolTip && !ipucu.isEmpty()) {
            QToolTip::showText(event->globalPos(), ipucu, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_pencere->degisenDegerIpucu(index.row()).isEmpty())
            return;
        option->backgroundBrush = QColor(0xff, 0xe9, 0xb0);
        if (index.column() == m_isaretKolonu) {
            option->icon = m_isaret;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(14, 14);
        }
    }

private:
    TFrm_Gonderim *m_pencere;
    int m_isaretKolonu;
    QIcon m_isaret;
};

QLabel *boldLabel(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *emphasised(const QString &text)
{
    auto *l = boldLabel(text);
    l->setStyleSheet(QStringLiteral("color: #800000;"));
    return l;
}

void addLines(QVBoxLayout *layout, const QStringList &lines)
{
    for (const QString &line : lines)
        layout->addWidget(new QLabel(line));
}

} // namespace

TFrm_Gonderim::TFrm_Gonderim(TFrm_DataModule_Firma *firma, TFrm_DataModule *dataModule,
                             QWidget *parent)
    : QDialog(parent), m_firma(firma), m_data(dataModule)
{
    setWindowTitle(GonderimTexts::baslik);
    // It closes only through "&Kapat".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *root = new QVBoxLayout(this);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("baslikBandi"));
    header->setStyleSheet(
        QStringLiteral("#baslikBandi { background: #ffffff; border-bottom: 1px solid #b0b8c8; }"));
    auto *hl = new QHBoxLayout(header);
    auto *hText = new QVBoxLayout;
    hText->addWidget(boldLabel(GonderimTexts::ustBaslik));
    hText->addWidget(new QLabel(GonderimTexts::ustSatir1));
    hText->addWidget(new QLabel(GonderimTexts::ustSatir2));
    hl->addLayout(hText, 1);
    auto *hPic = new QLabel;
    hPic->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    hl->addWidget(hPic);
    root->addWidget(header);

    auto *middle = new QHBoxLayout;
    auto *side = new QLabel;
    side->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96, 96));
    side->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    side->setFixedWidth(130);
    side->setStyleSheet(QStringLiteral("background: #1f3a68; padding-top: 24px;"));
    middle->addWidget(side);
    m_pages = new QStackedWidget;
    m_pages->addWidget(buildPage1());
    m_pages->addWidget(buildPage2());
    m_pages->addWidget(buildPage3());
    m_pages->addWidget(buildPage4());
    middle->addWidget(m_pages, 1);
    root->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    m_yazdir = new QPushButton(GonderimTexts::yazdir);
    m_tasarla = new QPushButton(GonderimTexts::tasarla);
    m_geri = new QPushButton(GonderimTexts::geri);
    m_ileri = new QPushButton(GonderimTexts::ileri);
    m_kapat = new QPushButton(GonderimTexts::kapat);
    m_yazdir->setEnabled(false);
    m_geri->setEnabled(false);
    buttons->addWidget(m_yazdir);
    buttons->addWidget(m_tasarla);
    buttons->addStretch(1);
    buttons->addWidget(m_geri);
    buttons->addWidget(m_ileri);
    buttons->addWidget(m_kapat);
    root->addLayout(buttons);
    for (QPushButton *b : {m_yazdir, m_tasarla, m_geri, m_ileri, m_kapat})
        b->setAutoDefault(false);

    connect(m_yazdir, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton5Click);
    connect(m_tasarla, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton6Click);
    connect(m_geri, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton2Click);
    connect(m_ileri, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton3Click);
    connect(m_kapat, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton4Click);

    // The police code and the folder are facility settings: only users who may change
    // records may change them here.
    const bool mayChange = Oturum::izinVar(Yetki::Degistir);
    const QHash<QString, int> genislik = kolonGenislikleri(
        m_firma->IBDatabase, m_firma->IBTransaction, QStringLiteral("FIRMA_TANIM"));
    kolonaSigdir(m_tesisKodu, genislik, QStringLiteral("TAHSISKODU"));
    kolonaSigdir(m_klasor, genislik, QStringLiteral("EGMKLASORU"));
    m_tesisKodu->setReadOnly(!mayChange);
    m_klasor->setReadOnly(!mayChange);

    setFixedSize(860, 560);
}

QWidget *TFrm_Gonderim::buildPage1()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(boldLabel(GonderimTexts::s1Baslik));
    addLines(l, {GonderimTexts::s1Satir1, GonderimTexts::s1Satir2});
    l->addSpacing(16);
    l->addWidget(new QLabel(GonderimTexts::s1Kod));
    auto *row = new QHBoxLayout;
    row->addWidget(emphasised(GonderimTexts::s1TesisKodu));
    m_tesisKodu = new QLineEdit;
    row->addWidget(m_tesisKodu);
    row->addStretch(1);
    l->addLayout(row);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(emphasised(GonderimTexts::s1Tarih));
    m_tarih = new QDateEdit;
    m_tarih->setCalendarPopup(true);
    m_tarih->setDisplayFormat(Formats::kEntryDate);
    row2->addWidget(m_tarih);
    row2->addStretch(1);
    l->addLayout(row2);
    l->addSpacing(16);
    addLines(l, GonderimTexts::s1Bilgi);
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(GonderimTexts::akbsAdresi));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(link, &QLabel::linkActivated, this,
            [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    l->addWidget(link);
    l->addStretch(1);

    // Typing changes the facility row at once; it is stored when the last page is reached.
    connect(m_tesisKodu, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_firma->Tbl_Firmalar->setValue(QStringLiteral("TAHSISKODU"), text);
    });
    return page;
}

QWidget *TFrm_Gonderim::buildPage2()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    addLines(l, GonderimTexts::s2Satirlar);
    m_grid = new BandedGrid;
    // Staying and departed guests carry different icons.
    BandedGrid::Column durum{QStringLiteral("DURUMU"), QString(), BandedGrid::Band::Left, 28, true};
    durum.iconsByValue = {{QStringLiteral("0"), style()->standardIcon(QStyle::SP_ArrowRight)},
                          {QStringLiteral("1"), style()->standardIcon(QStyle::SP_ArrowLeft)}};
    const QList<BandedGrid::Column> columns{
        durum,
        {QStringLiteral("ADI"), QStringLiteral("Adı"), BandedGrid::Band::Middle, 180},
        {QStringLiteral("SOYADI"), QStringLiteral("Soyadı"), BandedGrid::Band::Middle, 180},
        {QStringLiteral("GELISTARIHI"), QStringLiteral("Geliş Tarihi"), BandedGrid::Band::Middle,
         110},
        {QStringLiteral("GELISSAATI"), QStringLiteral("Geliş Saati"), BandedGrid::Band::Middle, 90},
        {QStringLiteral("ODANO"), QStringLiteral("Oda No"), BandedGrid::Band::Middle, 70}};
    m_grid->setRows(new fb::DataSetModel(m_data->Tbl_Temp, BandedGrid::fields(columns), m_grid),
                    new fb::DataSetCursor(m_data->Tbl_Temp, m_grid), columns);
    m_grid->setFooterColumn(QStringLiteral("ADI"), GonderimTexts::kayitSayisi);
    m_grid->setFilterRowVisible(false);
    auto *isaret =
        new DegisenIsareti(this, m_grid->columnOf(QStringLiteral("ADI")), m_grid->view());
    for (const QString &kolon :
         {QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("GELISTARIHI"),
          QStringLiteral("GELISSAATI"), QStringLiteral("ODANO")})
        m_grid->view()->setItemDelegateForColumn(m_grid->columnOf(kolon), isaret);
    connect(m_data->Tbl_Temp, &fb::DataSet::aboutToReset, this, [this] { m_degisenler.clear(); });
    l->addWidget(m_grid, 1);
    auto *sil = new QPushButton(GonderimTexts::kayitSil);
    sil->setAutoDefault(false);
    connect(sil, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton1Click);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(sil);
    l->addLayout(row);
    return page;
}

QWidget *TFrm_Gonderim::buildPage3()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    addLines(l, GonderimTexts::s3Satirlar);
    l->addSpacing(16);
    l->addWidget(new QLabel(GonderimTexts::s3Yol));
    auto *row = new QHBoxLayout;
    m_klasor = new QLineEdit;
    QAction *browse = m_klasor->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                          QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("..."));
    connect(browse, &QAction::triggered, this, &TFrm_Gonderim::cxButton7Click);
    row->addWidget(m_klasor, 1);
    auto *sec = new QPushButton(GonderimTexts::klasorSec);
    sec->setAutoDefault(false);
    connect(sec, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton7Click);
    row->addWidget(sec);
    l->addLayout(row);
    l->addStretch(1);
    connect(m_klasor, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_firma->Tbl_Firmalar->setValue(QStringLiteral("EGMKLASORU"), text);
    });
    return page;
}

QWidget *TFrm_Gonderim::buildPage4()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    addLines(l, GonderimTexts::s4Satirlar);
    m_govde = new QPlainTextEdit;
    m_govde->setReadOnly(true);
    m_govde->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_govde->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(m_govde, 1);
    l->addWidget(new QLabel(GonderimTexts::s4Yol));
    m_yol = emphasised(GonderimTexts::yolYok);
    m_yol->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(m_yol);
    auto *ac = new QPushButton(GonderimTexts::s4KlasorAc);
    ac->setAutoDefault(false);
    connect(ac, &QPushButton::clicked, this, &TFrm_Gonderim::cxButton8Click);
    auto *row = new QHBoxLayout;
    row->addWidget(ac);
    row->addStretch(1);
    l->addLayout(row);
    return page;
}

int TFrm_Gonderim::currentPage() const
{
    return m_pages->currentIndex() + 1;
}

QDate TFrm_Gonderim::gonderimTarihi() const
{
    return m_tarih->date();
}

void TFrm_Gonderim::setGonderimTarihi(const QDate &date)
{
    m_tarih->setDate(date);
}

QString TFrm_Gonderim::shownPath() const
{
    return m_yol->text();
}

QString TFrm_Gonderim::shownBody() const
{
    return m_govde->toPlainText();
}

QString TFrm_Gonderim::degisenDegerIpucu(int row) const
{
    fb::DataSet *temp = m_data->Tbl_Temp;
    if (!temp->isOpen() || row < 0 || row >= temp->recordCount())
        return {};
    const QVariant id = temp->value(row, QStringLiteral("ID"));
    auto it = m_degisenler.constFind(id.toLongLong());
    if (it == m_degisenler.cend()) {
        QVariantMap kayit;
        for (const QString &kolon : egmKolonlari())
            kayit.insert(kolon, temp->value(row, kolon));
        const QStringList degisen = egmDegisenDegerler(kayit);
        it = m_degisenler.insert(id.toLongLong(),
                                 degisen.isEmpty()
                                     ? QString()
                                     : GonderimTexts::degisenBaslik + u'\n' + degisen.join(u'\n'));
    }
    return *it;
}

void TFrm_Gonderim::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Gonderim::loadFacilityEditors()
{
    m_tesisKodu->setText(m_firma->Tbl_Firmalar->text(QStringLiteral("TAHSISKODU")));
    m_klasor->setText(m_firma->Tbl_Firmalar->text(QStringLiteral("EGMKLASORU")));
}

void TFrm_Gonderim::FormShow()
{
    m_tarih->setDate(QDate::currentDate());
    m_govde->clear();
    m_geri->setEnabled(false);
    m_ileri->setText(GonderimTexts::ileri);
    loadFacilityEditors();
    showPage(1);
}

void TFrm_Gonderim::showPage(int page)
{
    m_pages->setCurrentIndex(page - 1);
}

void TFrm_Gonderim::setForwardCaption()
{
    m_ileri->setText(currentPage() == 4 ? GonderimTexts::son : GonderimTexts::ileri);
}

void TFrm_Gonderim::cxButton3Click()
{
    const int from = currentPage();
    if (from == 1)
        m_geri->setEnabled(false);
    if (from != 4) {
        if (from == 1) {
            if (m_firma->Tbl_Firmalar->text(QStringLiteral("TAHSISKODU")).isEmpty()) {
                Messages::warning(this, GonderimTexts::tesisKoduYok);
                m_tesisKodu->setFocus();
                return;
            }
        }
        showPage(from + 1);
        m_geri->setEnabled(true);
        m_yazdir->setEnabled(true);
    }
    if (from == 1 && currentPage() == 2)
        kisileriSec();
    setForwardCaption();
    if (currentPage() == 4)
        dosyaOlustur();
}

void TFrm_Gonderim::kisileriSec()
{
    // The copy goes in steps; the dialog (modal, so it paints at each step) shows how far.
    QProgressDialog progress(GonderimTexts::aktariliyor, QString(), 0, 1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fb::DataSet *temp = m_data->Tbl_Temp;
    try {
        GonderimVerisi::kisileriAktar(*m_data, gonderimTarihi(), [&progress](int done, int all) {
            progress.setMaximum(std::max(all, 1));
            progress.setValue(std::min(done, all));
        });
        temp->setOrder({{QStringLiteral("ID"), true}});
        temp->open();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFrm_Gonderim::dosyaOlustur()
{
    fb::DataSet *firma = m_firma->Tbl_Firmalar;
    firma->post();
    m_firma->IBTransaction->commitRetaining();
    firma->refreshCurrent();
    loadFacilityEditors();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EgmSonuc r = GonderimVerisi::dosyaOlustur(*m_data, m_tesisKodu->text(), m_klasor->text(),
                                                    gonderimTarihi());
    QApplication::restoreOverrideCursor();
    m_data->Tbl_Temp->first();
    m_govde->setPlainText(r.bodyText);
    if (!r.ok) {
        Messages::error(this, r.error);
        return;
    }
    Messages::information(this, r.path + GonderimTexts::olusturuldu + QStringLiteral("\r\r") +
                                    GonderimTexts::yazdirmakIcin);
    m_yol->setText(r.path);
}

void TFrm_Gonderim::cxButton2Click()
{
    showPage(std::max(1, currentPage() - 1));
    m_geri->setEnabled(true);
    if (currentPage() == 1)
        m_geri->setEnabled(false);
    setForwardCaption();
}

void TFrm_Gonderim::cxButton1Click()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    fb::DataSet *temp = m_data->Tbl_Temp;
    if (!temp->isOpen() || temp->isEmpty()) {
        Messages::warning(this, GonderimTexts::silinecekYok);
        return;
    }
    if (Messages::show(this, GonderimTexts::silinsinMi, QStringLiteral("Dikkat"),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    temp->remove();
    temp->fullRefresh();
}

void TFrm_Gonderim::cxButton7Click()
{
    if (!Messages::yetkili(this, Yetki::Degistir))
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, GonderimTexts::klasorDialog);
    if (folder.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(folder);
    if (native.size() > m_klasor->maxLength()) {
        Messages::warning(this, Messages::kKlasorYoluUzun.arg(m_klasor->maxLength()));
        return;
    }
    m_firma->Tbl_Firmalar->setValue(QStringLiteral("EGMKLASORU"), native);
    m_firma->Tbl_Firmalar->post();
    m_klasor->setText(native);
}

void TFrm_Gonderim::cxButton8Click()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_klasor->text()));
}

void TFrm_Gonderim::cxButton5Click()
{
    if (onYazdir)
        onYazdir();
}

void TFrm_Gonderim::cxButton6Click()
{
    if (onTasarla)
        onTasarla();
}

void TFrm_Gonderim::cxButton4Click()
{
    // The work table keeps its rows for the printed list and the next run.
    m_data->Tbl_Temp->close();
    done(QDialog::Accepted);
}

void TFrm_Gonderim::reject()
{
    // Escape does not close the wizard; only "&Kapat" does.
}
