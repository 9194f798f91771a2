#include "tfrmanaform.h"

#include "TFrm_DataModule_Rapor.h"
#include "bandedgrid.h"
#include "contact.h"
#include "database.h"
#include "dataset.h"
#include "datasetcursor.h"
#include "datasetmodel.h"
#include "fberror.h"
#include "formats.h"
#include "kimlikformmodu.h"
#include "messages.h"
#include "platformservices.h"
#include "propertygrid.h"
#include "settings.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrmanaformtexts.h"
#include "transaction.h"
#include "xlsworkbookwriter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace AnaFormTexts;

namespace {

QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

// The strip above each list: a bold caption followed by the page's buttons.
QHBoxLayout *headerStrip(QFrame *strip, const QString &caption)
{
    strip->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(6, 3, 6, 3);
    auto *label = new QLabel(caption, strip);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    return layout;
}

QList<BandedGrid::Column> listColumns(bool departed)
{
    using B = BandedGrid::Band;
    QList<BandedGrid::Column> c;
    // The icon column needs a column of the row behind it; the key is always there.
    c.append({QStringLiteral("ID"), QString(), B::Left, 24, true});
    c.append({QStringLiteral("ODANO"), QStringLiteral("Oda No"), B::Left, 70});
    if (departed) {
        c.append({QStringLiteral("AYRILISTARIHI"), QStringLiteral("Ayrılış Tarihi"), B::Left, 90});
        c.append({QStringLiteral("AYRILISSAATI"), QStringLiteral("Ayrılış Saati"), B::Left, 80});
    } else {
        c.append({QStringLiteral("GELISTARIHI"), QStringLiteral("Geliş Tarihi"), B::Left, 90});
        c.append({QStringLiteral("GELISSAATI"), QStringLiteral("Geliş Saati"), B::Left, 80});
    }
    const QList<QPair<const char *, const char *>> middle = {
        {"TCKIMLIKNO", "T.C. Kimlik No"},
        {"ADI", "Adı"},
        {"SOYADI", "Soyadı"},
        {"BABAADI", "Baba Adı"},
        {"ANAADI", "Ana Adı"},
        {"DOGUMYERI", "Doğum Yeri"},
        {"DOGUMTARIHI", "Doğum Tarihi"},
        {"KIMLIKBELGESITURU", "Kimlik Belgesi Türü"},
        {"SERINO", "Kimlik Seri No"},
        {"CINSIYET", "Cinsiyeti"},
        {"MEDENIHALI", "Medeni Hali"},
        {"MESLEGI", "Mesleği"},
        {"ARABAPLAKASI", "Araç Plaka No"},
        {"IKAMETADRESI", "İkametgah Adresi"},
        {"NUFKAYIL", "Kayıtlı Olduğu İl"},
        {"NUFKAYILCE", "Kayıtlı Olduğu İlçe"},
        {"NUFKAYKOY", "Kayıtlı Olduğu Mahalle"},
        {"CILTNO", "Cilt No"},
        {"AILENO", "Aile Sıra No"},
        {"SIRANO", "Sıra No"},
        {"EVTELEFONU", "Ev Telefonu"},
        {"ISTELEFONU", "İş Telefonu"},
        {"CEPTELEFONU", "Cep Telefonu"},
        {"EMAILADRESI", "E- Posta Adresi"},
        {"REFERANSI", "Referansı"},
        {"OZELNOT", "Özel Notlar"},
    };
    for (const auto &[field, caption] : middle) {
        const QString f = QString::fromLatin1(field);
        const int width = f == QLatin1String("IKAMETADRESI") || f == QLatin1String("OZELNOT")
                              ? 200
                              : (f.size() <= 8 ? 110 : 130);
        c.append({f, QString::fromUtf8(caption), B::Middle, width});
    }
    if (departed) {
        c.append({QStringLiteral("GELISTARIHI"), QStringLiteral("Geliş Tarihi"), B::Right, 90});
        c.append({QStringLiteral("GELISSAATI"), QStringLiteral("Geliş Saati"), B::Right, 80});
    }
    c.append({QStringLiteral("UYRUK"), QStringLiteral("Uyruğu"), B::Right, 60});
    return c;
}

QString cinsiyetText(const QVariant &v)
{
    const QString s = v.toString();
    if (s == QLatin1String("E"))
        return QStringLiteral("ERKEK");
    if (s == QLatin1String("K"))
        return QStringLiteral("BAYAN");
    return s;
}

QString belgeText(const QVariant &v)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("P"), QStringLiteral("Pasaport")},
        {QStringLiteral("A"), QStringLiteral("Avrupa Birliği Kimliği")},
        {QStringLiteral("N"), QStringLiteral("Nüfus Hüviyet Cüzdanı")},
        {QStringLiteral("E"), QStringLiteral("Ehliyet")},
        {QStringLiteral("D"), QStringLiteral("Diğer")},
    };
    const QString s = v.toString();
    return names.value(s, s);
}

QString medeniHalText(const QVariant &v)
{
    const QString s = v.toString();
    if (s == QLatin1String("E"))
        return QStringLiteral("EVLİ");
    if (s == QLatin1String("B"))
        return QStringLiteral("BEKAR");
    return s;
}

QString productWebCaption()
{
    return Contact::kProductWeb + kWebPageSuffix;
}

} // namespace

TFRMANAFORM::TFRMANAFORM(TFrm_DataModule_Firma *firma, TFrm_DataModule *dataModule, QWidget *parent)
    : QMainWindow(parent), m_firma(firma), m_data(dataModule),
      m_guests(new fb::DataSetCursor(dataModule->Tbl_Kimlik, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildToolBar();
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildCurrentPage());
    m_pages->addWidget(buildDepartedPage());
    setCentralWidget(m_pages);
    connect(m_pages, &QStackedWidget::currentChanged, this, &TFRMANAFORM::onPageChanged);
    watchBackgroundReading();
    FormCreate();
}

TFRMANAFORM::~TFRMANAFORM()
{
    // The data sets usually outlive the window; a list being read for it is no longer wanted.
    // The cursor's pointer to the data set knows whether it is still there.
    if (fb::DataSet *ds = m_guests->dataSet())
        ds->cancelFetch();
    // A signal ends the run without closing the window; the keyboard is given back all the
    // same.
    PlatformServices::restoreCapsLock();
}

void TFRMANAFORM::watchBackgroundReading()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    connect(ds, &fb::DataSet::fetchProgress, this, [this](int rows) {
        if (m_loadingGrid)
            m_loadingGrid->setStatusText(kYukleniyor.arg(Formats::thousands(rows)));
    });
    connect(ds, &fb::DataSet::fetchFinished, this, [this] {
        if (m_loadingGrid)
            m_loadingGrid->setStatusText(QString());
    });
    connect(ds, &fb::DataSet::fetchFailed, this,
            [this](const fb::Error &e) { showDatabaseError(kListeYuklenemedi, e); });
}

bool TFRMANAFORM::readWholeList()
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (!ds->isFetching())
        return true;
    // Seconds for years of departures or a large hotel's guests, with the window waiting on it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ds->fetchRemaining();
    } catch (const fb::Error &e) {
        QApplication::restoreOverrideCursor();
        showDatabaseError(kListeYuklenemedi, e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void TFRMANAFORM::FormCreate()
{
    Formats::applyProgramWide();
    PlatformServices::switchCapsLockOn();
    // Maximised by the window manager: the frame, title bar included, fills the work area,
    // so the footer and the scroll bar stay in sight whatever the desktop's panels.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFRMANAFORM::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFRMANAFORM::FormShow()
{
    if (m_pages->currentIndex() == 0)
        cxTabSheet1Show();
    else
        m_pages->setCurrentIndex(0);
    try {
        if (!m_data->Tbl_Ulkeler->isOpen())
            m_data->Tbl_Ulkeler->open();
    } catch (const fb::Error &e) {
        showDatabaseError(kListeYuklenemedi, e);
    }
}

void TFRMANAFORM::closeEvent(QCloseEvent *event)
{
    // The close box asks nothing; closing the main window ends the program.
    if (fb::DataSet *ds = m_guests->dataSet())
        ds->cancelFetch();
    PlatformServices::restoreCapsLock();
    event->accept();
}

void TFRMANAFORM::onPageChanged(int index)
{
    if (index == 0)
        cxTabSheet1Show();
    else if (index == 1)
        cxTabSheet2Show();
}

bool TFRMANAFORM::reload(const QString &sql, bool departed)
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    BandedGrid *grid = departed ? m_departedGrid : m_currentGrid;
    try {
        ds->close();
        ds->clearSelectSql();
        ds->addSelectSql(sql);
        if (departed)
            ds->setParam(0, 1);
        // Filter and order belong to the list now shown.
        grid->applyToRows();
        // Both lists are shown as they are read: years of departures, or a large hotel's
        // guests, would otherwise keep the window waiting.
        m_loadingGrid = grid;
        ds->openInBackground();
        return true;
    } catch (const fb::Error &e) {
        showDatabaseError(kListeYuklenemedi, e);
        return false;
    }
}

void TFRMANAFORM::cxTabSheet1Show()
{
    reload(kKonaklayanlarSql, false);
}

void TFRMANAFORM::cxTabSheet2Show()
{
    if (reload(kAyrilanlarSql, true))
        m_departedView->setText(kAyrilanlarinTumu);
}

void TFRMANAFORM::buildToolBar()
{
    m_toolBar = addToolBar(QString());
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));

    auto addAction = [this](const QString &text, const QIcon &icon, auto slot) {
        QAction *a = m_toolBar->addAction(icon, text);
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addAction(kKonaklayanlar, themeIcon("system-users", QStyle::SP_FileDialogDetailedView),
              &TFRMANAFORM::konaklayanlarClick);
    addAction(kAyrilanlar, themeIcon("go-previous", QStyle::SP_ArrowBack),
              &TFRMANAFORM::ayrilanlarClick);
    m_toolBar->addSeparator();
    addAction(kEmniyetDosyasi, themeIcon("document-new", QStyle::SP_FileIcon),
              &TFRMANAFORM::emniyetDosyasiClick);
    m_toolBar->addSeparator();

    // Clicking the button itself, not only its arrow, drops the menu down at the mouse.
    auto addMenuButton = [this](const QString &text, const QIcon &icon, QMenu *menu) {
        auto *b = new QToolButton(m_toolBar);
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        connect(b, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
        m_toolBar->addWidget(b);
    };

    m_tanimlarMenu = new QMenu(this);
    auto menuItem = [this](QMenu *menu, const QString &text, AnaFormWindow window) {
        connect(menu->addAction(text), &QAction::triggered, this,
                [this, window] { openWindow(window); });
    };
    menuItem(m_tanimlarMenu, kTesisTanimlari, AnaFormWindow::Facilities);
    menuItem(m_tanimlarMenu, kKullaniciTanimlari, AnaFormWindow::Users);
    m_tanimlarMenu->addSeparator();
    menuItem(m_tanimlarMenu, kIlTanimlari, AnaFormWindow::Provinces);
    menuItem(m_tanimlarMenu, kIlceTanimlari, AnaFormWindow::Districts);
    menuItem(m_tanimlarMenu, kUlkeTanimlari, AnaFormWindow::Countries);
    m_tanimlarMenu->addSeparator();
    menuItem(m_tanimlarMenu, kCiktiTasarla, AnaFormWindow::ReportTemplates);
    m_tanimlarMenu->addSeparator();
    menuItem(m_tanimlarMenu, kYedekleme, AnaFormWindow::Backups);
    addMenuButton(kTanimlar, themeIcon("preferences-system", QStyle::SP_FileDialogListView),
                  m_tanimlarMenu);
    m_toolBar->addSeparator();

    QAction *help =
        addAction(kKullanimBilgisi, themeIcon("help-contents", QStyle::SP_DialogHelpButton),
                  &TFRMANAFORM::konaklayanlarClick);
    disconnect(help, &QAction::triggered, this, nullptr);
    connect(help, &QAction::triggered, this, [this] { openWindow(AnaFormWindow::UsageHelp); });

    m_yardimMenu = new QMenu(this);
    menuItem(m_yardimMenu, kHakkinda, AnaFormWindow::About);
    m_yardimMenu->addSeparator();
    connect(m_yardimMenu->addAction(kMakerWebPage), &QAction::triggered, this,
            [] { PlatformServices::openUrl(Contact::makerWebUrl()); });
    connect(m_yardimMenu->addAction(productWebCaption()), &QAction::triggered, this,
            [] { PlatformServices::openUrl(Contact::productWebUrl()); });
    m_yardimMenu->addSeparator();
    connect(m_yardimMenu->addAction(kMailGonder), &QAction::triggered, this,
            [] { PlatformServices::openMail(Contact::kEmail, kMailSubject); });
    m_yardimMenu->addSeparator();
    connect(m_yardimMenu->addAction(kCalistigiKlasor), &QAction::triggered, this,
            &TFRMANAFORM::calistigiKlasorClick);
    addMenuButton(kYardim, themeIcon("help-browser", QStyle::SP_MessageBoxQuestion), m_yardimMenu);
    m_toolBar->addSeparator();

    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    addAction(kProgramdanCikis, themeIcon("application-exit", QStyle::SP_DialogCloseButton),
              &TFRMANAFORM::programdanCikisClick);
}

BandedGrid *TFRMANAFORM::makeGrid(bool departed)
{
    auto *grid = new BandedGrid(this);
    const QList<BandedGrid::Column> columns = listColumns(departed);
    grid->setRows(new fb::DataSetModel(m_data->Tbl_Kimlik, BandedGrid::fields(columns), grid),
                  m_guests, columns);
    grid->setRowIcon(departed ? themeIcon("go-previous", QStyle::SP_ArrowLeft)
                              : themeIcon("user-available", QStyle::SP_ArrowRight));
    grid->setFilterPrompt(kFilterPrompt);
    grid->setFooterColumn(QStringLiteral("ODANO"), departed ? QStringLiteral(" ") : QString());
    grid->sortBy(QStringLiteral("ODANO"), Qt::DescendingOrder);
    return grid;
}

QWidget *TFRMANAFORM::buildDetailPanels(PropertyGrid *&upper, PropertyGrid *&lower)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    upper = new PropertyGrid(box);
    upper->addCategory(kKonaklayanBilgileri);
    upper->addRow(QStringLiteral("GELISTARIHI"), QStringLiteral("Geliş Tarihi"));
    upper->addRow(QStringLiteral("GELISSAATI"), QStringLiteral("Geliş Saati"));
    upper->addRow(QStringLiteral("ODANO"), QStringLiteral("Oda No"));
    upper->addCategory(kKimlikBilgileri);
    upper->addRow(QStringLiteral("UYRUK"), QStringLiteral("Uyruğu"));
    upper->addRow(QStringLiteral("CINSIYET"), QStringLiteral("Cinsiyeti"), QString(), cinsiyetText);
    upper->addRow(QStringLiteral("KIMLIKBELGESITURU"), QStringLiteral("Kimlik Belgesi Türü"),
                  QString(), belgeText);
    upper->addRow(QStringLiteral("SERINO"), QStringLiteral("Kimlik Seri No"));
    upper->addRow(QStringLiteral("TCKIMLIKNO"), QStringLiteral("TC.Kimlik No"));
    upper->addRow(QStringLiteral("ADI"), QStringLiteral("Adı"));
    upper->addRow(QStringLiteral("SOYADI"), QStringLiteral("Soyadı"));
    upper->addRow(QStringLiteral("BABAADI"), QStringLiteral("Baba Adı"));
    upper->addRow(QStringLiteral("ANAADI"), QStringLiteral("Ana Adı"));
    upper->addRow(QStringLiteral("DOGUMTARIHI"), QStringLiteral("Doğum Tarihi "));
    upper->addRow(QStringLiteral("NUFKAYIL"), QStringLiteral("Kayıtlı Olduğu İl"));
    upper->addRow(QStringLiteral("NUFKAYILCE"), QStringLiteral("Kayıtlı Olduğu İlçe"));
    upper->addRow(QStringLiteral("IKAMETADRESI"), QStringLiteral("İkametgah Adresi"));
    upper->setTextColor(QColor(0x00, 0x00, 0x80));

    lower = new PropertyGrid(box);
    lower->addCategory(kNufusBilgileri);
    lower->addRow(QStringLiteral("DOGUMYERI"), QStringLiteral("Doğum Yeri"));
    lower->addRow(QStringLiteral("MEDENIHALI"), QStringLiteral("Medeni Hali"), QString(),
                  medeniHalText);
    lower->addRow(QStringLiteral("NUFKAYKOY"), QStringLiteral("K. Olduğu Mahalle/Köy"));
    lower->addRow(QStringLiteral("CILTNO"), QStringLiteral("Nüfus Cilt No"));
    lower->addRow(QStringLiteral("AILENO"), QStringLiteral("Nüfus Aile Sıra No"));
    lower->addRow(QStringLiteral("SIRANO"), QStringLiteral("Nüfus Sıra No"));
    lower->addCategory(kDigerBilgiler);
    lower->addRow(QStringLiteral("EVTELEFONU"), QStringLiteral("Ev Telefonu "));
    lower->addRow(QStringLiteral("ISTELEFONU"), QStringLiteral("İş Telefonu"));
    lower->addRow(QStringLiteral("CEPTELEFONU"), QStringLiteral("Cep Telefonu"));
    lower->addRow(QStringLiteral("MESLEGI"), QStringLiteral("Mesleği"));
    lower->addRow(QStringLiteral("ARABAPLAKASI"), QStringLiteral("Araç Plaka No"));
    lower->addRow(QStringLiteral("REFERANSI"), QStringLiteral("Referansı"));
    lower->addRow(QStringLiteral("EMAILADRESI"), QStringLiteral("E-Mail Adresi"));
    lower->addRow(QStringLiteral("OZELNOT"), QStringLiteral("Özel Notlar"));
    lower->setTextColor(QColor(0x80, 0x00, 0x00));

    upper->setRowCursor(m_guests);
    lower->setRowCursor(m_guests);
    layout->addWidget(upper, 3);
    layout->addWidget(lower, 2);
    box->setMinimumWidth(300);
    box->setMaximumWidth(380);
    return box;
}

QWidget *TFRMANAFORM::buildCurrentPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *strip = new QFrame(page);
    auto *sl = headerStrip(strip, kGiris);
    auto button = [this, strip, sl](const QString &text, auto slot) {
        auto *b = new QPushButton(text, strip);
        b->setFocusPolicy(Qt::TabFocus);
        if constexpr (!std::is_same_v<decltype(slot), std::nullptr_t>)
            connect(b, &QPushButton::clicked, this, slot);
        sl->addWidget(b);
        m_headerButtons << b;
        return b;
    };
    button(kKonaklayanGiris, &TFRMANAFORM::konaklayanGirisClick);
    button(kGuncelle, &TFRMANAFORM::guncelleClick);
    button(kKayitSil, &TFRMANAFORM::kayitSilClick);
    button(kKonaklayanCikis, &TFRMANAFORM::konaklayanCikisClick);
    QPushButton *sorgula = button(kKimlikSorgula, nullptr);
    m_kimlikSorgulaMenu = new QMenu(sorgula);
    auto nvi = [this](const QString &text, const QString &path) {
        connect(m_kimlikSorgulaMenu->addAction(text), &QAction::triggered, this,
                [path] { PlatformServices::openUrl(QUrl(kNviHost + path)); });
    };
    nvi(kTcSorgulama, kTcSorgulamaPath);
    nvi(kTcDogrulama, kTcDogrulamaPath);
    m_kimlikSorgulaMenu->addSeparator();
    nvi(kYabanciSorgulama, kYabanciSorgulamaPath);
    sorgula->setMenu(m_kimlikSorgulaMenu);
    button(kExceleAktar, &TFRMANAFORM::exceleAktarClick);
    button(kKayitAra, &TFRMANAFORM::kayitAraClick);
    sl->addStretch(1);
    layout->addWidget(strip);

    auto *body = new QHBoxLayout;
    m_currentGrid = makeGrid(false);
    body->addWidget(m_currentGrid, 1);
    body->addWidget(buildDetailPanels(m_upperPanel, m_lowerPanel));
    layout->addLayout(body, 1);

    connect(m_currentGrid, &BandedGrid::rowDoubleClicked, this, &TFRMANAFORM::guncelleClick);
    connect(m_currentGrid, &BandedGrid::enterPressed, this, &TFRMANAFORM::konaklayanCikisClick);

    m_contextMenu = new QMenu(this);
    connect(m_contextMenu->addAction(kPopupKonaklayanGiris), &QAction::triggered, this,
            &TFRMANAFORM::konaklayanGirisClick);
    m_contextMenu->addSeparator();
    connect(m_contextMenu->addAction(kGuncelle), &QAction::triggered, this,
            &TFRMANAFORM::guncelleClick);
    connect(m_contextMenu->addAction(kKayitSil), &QAction::triggered, this,
            &TFRMANAFORM::kayitSilClick);
    m_contextMenu->addSeparator();
    connect(m_contextMenu->addAction(kPopupKonaklayanCikis), &QAction::triggered, this,
            &TFRMANAFORM::konaklayanCikisClick);
    m_contextMenu->addSeparator();
    connect(m_contextMenu->addAction(kEmniyetDosyasi), &QAction::triggered, this,
            &TFRMANAFORM::emniyetDosyasiClick);
    connect(m_currentGrid, &BandedGrid::contextMenuRequested, m_contextMenu,
            [this](const QPoint &pos) { m_contextMenu->popup(pos); });
    return page;
}

QWidget *TFRMANAFORM::buildDepartedPage()
{
    // The departed page's own commands come with its header strip; the list and panels are
    // shared pieces.
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *strip = new QFrame(page);
    auto *sl = headerStrip(strip, kCikis);
    auto button = [this, strip, sl](const QString &text, void (TFRMANAFORM::*slot)()) {
        auto *b = new QPushButton(text, strip);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, slot);
        sl->addWidget(b);
        m_departedButtons << b;
        return b;
    };
    button(kKayitSil, &TFRMANAFORM::ayrilanKayitSilClick);
    button(kCikisiGeriAl, &TFRMANAFORM::cikisiGeriAlClick)->setToolTip(kCikisiGeriAlHint);
    button(kBugunAyrilanlar, &TFRMANAFORM::bugunAyrilanlarClick);
    button(kAyrilanlarinTumu, &TFRMANAFORM::ayrilanlarinTumuClick);
    button(kListeyiYazdir, &TFRMANAFORM::listeyiYazdirClick);
    button(kExceleAktar, &TFRMANAFORM::ayrilanExceleAktarClick);
    button(kKayitAra, &TFRMANAFORM::ayrilanKayitAraClick);
    sl->addStretch(1);
    // The two lists look alike; the strip says which one the clerk is looking at.
    m_departedView = new QLabel(kAyrilanlarinTumu, strip);
    QFont viewFont = m_departedView->font();
    viewFont.setBold(true);
    m_departedView->setFont(viewFont);
    QPalette viewPalette = m_departedView->palette();
    viewPalette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    m_departedView->setPalette(viewPalette);
    m_departedView->setContentsMargins(12, 0, 6, 0);
    sl->addWidget(m_departedView);
    layout->addWidget(strip);
    auto *body = new QHBoxLayout;
    m_departedGrid = makeGrid(true);
    body->addWidget(m_departedGrid, 1);
    body->addWidget(buildDetailPanels(m_departedUpper, m_departedLower));
    layout->addLayout(body, 1);
    return page;
}

void TFRMANAFORM::openWindow(AnaFormWindow window)
{
    const WindowFactories::Factory factory = WindowFactories::get(window);
    // The program registers every window before the main window exists; a test may register
    // only the windows it opens.
    if (!factory)
        return;
    // Created when opened, gone when closed; it keeps the shared data sets up to date itself.
    std::unique_ptr<QDialog> dialog(factory(this));
    if (dialog)
        dialog->exec();
    if (window == AnaFormWindow::CheckIn || window == AnaFormWindow::CheckOut)
        keepListOrder();
}

void TFRMANAFORM::keepListOrder()
{
    // A saved guest was appended where the data set keeps new rows, and a changed one stays
    // where it was; the list is put back into the order its header shows. A row still being
    // edited is left alone: sorting would post it.
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (ds->state() != fb::DataSet::State::Browse)
        return;
    BandedGrid *grid = m_pages->currentIndex() == 1 ? m_departedGrid : m_currentGrid;
    grid->sortBy(grid->sortField(), grid->sortOrder());
}

void TFRMANAFORM::openCheckIn(int mode)
{
    KimlikFormModu = mode;
    openWindow(AnaFormWindow::CheckIn);
}

void TFRMANAFORM::konaklayanlarClick()
{
    m_pages->setCurrentIndex(0);
    m_currentGrid->clearFilters();
}

void TFRMANAFORM::ayrilanlarClick()
{
    if (!Messages::yetkili(this, Yetki::Incele))
        return;
    m_pages->setCurrentIndex(1);
    m_departedGrid->clearFilters();
}

void TFRMANAFORM::konaklayanGirisClick()
{
    openCheckIn(1);
}

void TFRMANAFORM::guncelleClick()
{
    if (m_currentGrid->rowCount() == 0) {
        Messages::information(this, kDegistirilecekYok, kBilgi);
        return;
    }
    openCheckIn(2);
}

void TFRMANAFORM::kayitSilClick()
{
    if (!Messages::yetkili(this, Yetki::Sil))
        return;
    deleteSelected(m_currentGrid);
}

void TFRMANAFORM::deleteSelected(BandedGrid *grid)
{
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (grid->rowCount() == 0 || ds->currentRow() < 0) {
        Messages::information(this, kSilinecekYok, kBilgi);
        return;
    }
    // Named as the check-out window names the guest it would check out.
    const QString kim =
        kSilinecekKisi.arg(ds->text(QStringLiteral("ODANO")), ds->text(QStringLiteral("ADI")),
                           ds->text(QStringLiteral("SOYADI")));
    if (!Messages::askAbout(this, kSilmeSorusu, kim, kOnay, QMessageBox::Warning))
        return;
    try {
        ds->remove();
        m_data->Transaction->commitRetaining();
    } catch (const fb::Error &e) {
        showDatabaseError(kSilinemedi, e);
    }
}

void TFRMANAFORM::konaklayanCikisClick()
{
    if (m_currentGrid->rowCount() == 0) {
        Messages::information(this, kCikisYapilacakYok, kBilgi);
        return;
    }
    openWindow(AnaFormWindow::CheckOut);
}

void TFRMANAFORM::emniyetDosyasiClick()
{
    openWindow(AnaFormWindow::NotificationWizard);
}

void TFRMANAFORM::exceleAktarClick()
{
    if (!Messages::yetkili(this, Yetki::Incele))
        return;
    saveListAs(m_currentGrid);
}

void TFRMANAFORM::saveListAs(BandedGrid *grid)
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(kExcelSuffix);
    dialog.setNameFilter(kExcelFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportToExcel(grid, dialog.selectedFiles().constFirst());
}

bool TFRMANAFORM::exportToExcel(BandedGrid *grid, const QString &fileName)
{
    const QList<BandedGrid::Column> columns = grid->dataColumns();
    QStringList captions;
    for (const BandedGrid::Column &c : columns)
        captions << c.caption;
    fb::DataSet *ds = m_guests->dataSet();
    if (!readWholeList())
        return false;
    XlsWorkbookWriter writer;
    bool ok = writer.open(fileName, captions);
    // The data set offers the rows the list shows, in its order.
    for (int row = 0; ok && row < ds->recordCount(); ++row) {
        QVariantList cells;
        cells.reserve(columns.size());
        for (const BandedGrid::Column &c : columns)
            cells << ds->value(row, c.field);
        ok = writer.addRow(cells);
    }
    if (ok)
        ok = writer.commit();
    if (!ok) {
        const QString reason = writer.errorString();
        writer.cancel();
        Messages::error(this, kExcelYazilamadi,
                        QDir::toNativeSeparators(fileName) + u'\n' + reason);
    }
    return ok;
}

void TFRMANAFORM::kayitAraClick()
{
    m_currentGrid->clearFilters();
    m_currentGrid->view()->setFocus();
    m_currentGrid->focusFilter(QStringLiteral("ODANO"));
}

void TFRMANAFORM::programdanCikisClick()
{
    if (Messages::show(this, kCikisSorusu, kUyari, QMessageBox::Information,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    try {
        m_data->Database->close();
    } catch (const fb::Error &e) {
        showDatabaseError(kListeYuklenemedi, e);
    }
    close();
}

void TFRMANAFORM::calistigiKlasorClick()
{
    // Where Ayarlar/ and Rapor/ are, which for an installed program is the clerk's own folder.
    const QString folder = QDir::toNativeSeparators(Settings::programFolder() + QLatin1Char('/'));
    Messages::information(this, kCalistigiKlasorMesaj + u'\n' + folder, kBilgi);
    PlatformServices::openFolder(folder);
}

void TFRMANAFORM::showDatabaseError(const QString &sentence, const std::exception &e)
{
    Messages::databaseError(this, sentence, e);
}

void TFRMANAFORM::ayrilanKayitSilClick()
{
    if (Messages::yetkili(this, Yetki::Sil))
        deleteSelected(m_departedGrid);
}

void TFRMANAFORM::cikisiGeriAlClick()
{
    if (!Messages::yetkili(this, Yetki::Degistir))
        return;
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (m_departedGrid->rowCount() == 0 || ds->currentRow() < 0) {
        Messages::information(this, kKayitBulunamadi, kBilgi);
        return;
    }
    if (Messages::show(this, kGeriAlmaSorusu, kDikkat, QMessageBox::Warning,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    try {
        ds->edit();
        ds->setValue(QStringLiteral("DURUMU"), QStringLiteral("0"));
        ds->setValue(QStringLiteral("AYRILISTARIHI"), QVariant());
        ds->setValue(QStringLiteral("AYRILISSAATI"), QVariant());
        ds->post();
        m_data->Transaction->commitRetaining();
        // The select in force (all or today) runs again, so the guest leaves the list.
        ds->fullRefresh();
    } catch (const fb::Error &e) {
        // A refused undo leaves the guest as stored, not a pending edit that the list's next
        // move would post.
        ds->cancel();
        showDatabaseError(kGeriAlinamadi, e);
        return;
    }
    Messages::notice(this, kGeriAlindi);
}

void TFRMANAFORM::bugunAyrilanlarClick()
{
    if (!Messages::yetkili(this, Yetki::Incele))
        return;
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    try {
        ds->close();
        ds->clearSelectSql();
        ds->addSelectSql(kBugunAyrilanlarSql);
        ds->setParam(0, 1);
        ds->setParam(1, QDate::currentDate());
        // The filter row stays in force over the new rows.
        m_departedGrid->applyToRows();
        ds->open();
        m_departedView->setText(kBugunAyrilanlar);
    } catch (const fb::Error &e) {
        showDatabaseError(kListeYuklenemedi, e);
    }
}

void TFRMANAFORM::ayrilanlarinTumuClick()
{
    if (Messages::yetkili(this, Yetki::Incele))
        cxTabSheet2Show();
}

void TFRMANAFORM::listeyiYazdirClick()
{
    if (!Messages::yetkili(this, Yetki::Incele))
        return;
    // A test of the lists alone sets no report container.
    if (!m_rapor || !readWholeList())
        return;
    // The data set offers only the rows the list shows, so the print sees those.
    m_rapor->previewTemplate(
        m_data->Tbl_Kimlik, TFrm_DataModule_Rapor::templatePath(TFrm_DataModule_Rapor::kAyrilanlar),
        this);
}

void TFRMANAFORM::ayrilanExceleAktarClick()
{
    if (Messages::yetkili(this, Yetki::Incele))
        saveListAs(m_departedGrid);
}

void TFRMANAFORM::ayrilanKayitAraClick()
{
    m_departedGrid->clearFilters();
    m_departedGrid->view()->setFocus();
    m_departedGrid->focusFilter(QStringLiteral("ODANO"));
}
