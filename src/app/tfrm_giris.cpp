/*
 * Login dialog that builds its form, then on creation puts the facility, guest and report data
 * containers under an owner that outlives the dialog. Before the first show it reads the
 * remembered login from Acilis.ini and, when needed, from the credential store, moving any
 * password left in the file into the store. On show it opens the facility registry and fills the
 * facility list. OK finds the facility and user and checks the password, upgrading a plain one to
 * a hash. It then opens the guest database, sets the session's rights, creates the main window,
 * stores the login and closes as Accepted. An event filter gives Enter and the arrow keys their
 * field-to-field moves.
 */
#include "tfrm_giris.h"

#include "TFrm_DataModule_Rapor.h"
#include "contact.h"
#include "credentialstore.h"
#include "database.h"
#include "dataset.h"
#include "dbpaths.h"
#include "inifile.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "oturum.h"
#include "passwordhash.h"
#include "settings.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrmanaform.h"
#include "transaction.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The dialog's fixed texts, its column names and its upgrade SQL, gathered in one place.
struct Texts
{
    const QString caption = QStringLiteral("Kavro Yazılım - Ardemo - Sürüm 4.0.2");
    const QString group = QStringLiteral(" Kullanıcı Girişi ");
    const QString firmaKodu = QStringLiteral("Firma Kodu :");
    const QString kullaniciAdi = QStringLiteral("Kullanıcı Adı:");
    const QString sifre = QStringLiteral("Şifre           :");
    const QString animsa = QStringLiteral("Kullanıcı Bilgilerini Anımsa ");
    const QString tamam = QStringLiteral("&Tamam");
    const QString iptal = QStringLiteral("İ&ptal");
    const QString wrongUser = QStringLiteral("Yanlış Kullanıcı Adı");
    const QString wrongPassword = QStringLiteral("Yanlış Şifre");
    const QString warningCaption = QStringLiteral("Uyarı");
    const QString noCredentialStore =
        QStringLiteral("Bu bilgisayarda şifrelerin güvenle saklanacağı bir şifre kasası yok.");
    const QString notRemembered =
        QStringLiteral("Şifre anımsanmayacak; firma kodu ve kullanıcı adı anımsanır.");
    const QString oldPasswordKept = QStringLiteral(
        "Daha önce anımsanan şifre olduğu gibi bırakıldı; yeni bir şifre anımsanmaz.");
    const QString loginNotSaved =
        QStringLiteral("Giriş bilgileri Ayarlar klasöründeki Acilis.ini dosyasına yazılamadı.\n"
                       "Program açıldı; bir sonraki girişte bilgiler yeniden yazılmalıdır.");
    const QString mailSubject = QStringLiteral("Kavro Ardemo -Sürüm 4.0.2");
    const QString telephone = QStringLiteral("Tel : ");
    const QString gsm = QStringLiteral("Gsm : ");
    const QString firmaKoduColumn = QStringLiteral("FIRMA_KODU");
    const QString kullaniciAdiColumn = QStringLiteral("KULLANICI_ADI");
    const QString sifreColumn = QStringLiteral("SIFRE");
    const QString dataYolColumn = QStringLiteral("DATA_YOL");
    const QString upgradePassword =
        QStringLiteral("UPDATE KULLANICI SET SIFRE = :SIFRE WHERE ID = :ID");
};

const Texts &texts()
{
    // A function-local static, so it is built on the first call and shared by every later one.
    static const Texts t;
    return t;
}

// Light enough to read on the navy contact panel.
QString link(const QString &text)
{
    // The text is HTML-escaped so that an & or < shows as written. The "#" target is never opened;
    // linkActivated sends clicks to openWebSite or openMail.
    return QStringLiteral("<a href=\"#\" style=\"color:#c8dcf5\">%1</a>").arg(text.toHtmlEscaped());
}

} // namespace

// With no owner given, the containers hang under the application object, so they always have a
// parent that outlives the dialog. buildWindow must run before FormCreate, whose containers
// FormShow later fills in.
TFrm_Giris::TFrm_Giris(const QString &programFolder, CredentialStore *credentials,
                       QObject *containerOwner, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_programFolder(programFolder), m_credentials(credentials),
      m_containerOwner(containerOwner ? containerOwner : QCoreApplication::instance())
{
    buildWindow();
    FormCreate();
}

TFrm_Giris::~TFrm_Giris() = default;

void TFrm_Giris::buildWindow()
{
    const Texts &t = texts();
    setWindowTitle(t.caption);

    m_firmaKodu = new QComboBox(this);
    m_firmaKodu->setEditable(true);
    // NoInsert keeps a typed code out of the list; the list holds only codes read from the
    // registry.
    m_firmaKodu->setInsertPolicy(QComboBox::NoInsert);
    // Facility codes match exactly; the combo must not turn "otel1" into "OTEL1" on its own.
    m_firmaKodu->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_kullaniciAdi = new QLineEdit(this);
    m_sifre = new QLineEdit(this);
    m_sifre->setEchoMode(QLineEdit::Password);
    m_animsa = new QCheckBox(t.animsa, this);

    auto *group = new QGroupBox(t.group, this);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(14, 12, 14, 12);
    form->setVerticalSpacing(8);
    form->addRow(t.firmaKodu, m_firmaKodu);
    form->addRow(t.kullaniciAdi, m_kullaniciAdi);
    form->addRow(t.sifre, m_sifre);
    form->addRow(QString(), m_animsa);
    m_firmaKodu->setMinimumWidth(220);

    m_tamam = new QPushButton(t.tamam, this);
    m_iptal = new QPushButton(t.iptal, this);
    // Enter is handled per input below; no button may take it as the dialog's default.
    for (QPushButton *b : {m_tamam, m_iptal}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
    }
    connect(m_tamam, &QPushButton::clicked, this, &TFrm_Giris::cxButton1Click);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Giris::cxButton2Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_tamam);
    buttons->addWidget(m_iptal);

    // Contact panel: navy band, white text.
    auto *contact = new QFrame(this);
    contact->setObjectName(QStringLiteral("contactPanel"));
    contact->setAutoFillBackground(true);
    QPalette navy = contact->palette();
    navy.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    navy.setColor(QPalette::WindowText, Qt::white);
    contact->setPalette(navy);
    auto *maker = new QLabel(Contact::kMakerName, contact);
    QFont bold = maker->font();
    bold.setBold(true);
    maker->setFont(bold);
    auto *phones = new QLabel(t.telephone + Contact::kTelephone + QStringLiteral("    ") + t.gsm +
                                  Contact::kGsm,
                              contact);
    m_web = new QLabel(link(Contact::kMakerWeb), contact);
    m_mail = new QLabel(link(Contact::kEmail), contact);
    for (QLabel *l : {m_web, m_mail}) {
        l->setTextFormat(Qt::RichText);
        l->setCursor(Qt::PointingHandCursor);
        l->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_web, &QLabel::linkActivated, this, &TFrm_Giris::openWebSite);
    connect(m_mail, &QLabel::linkActivated, this, &TFrm_Giris::openMail);
    auto *addresses = new QHBoxLayout;
    addresses->addWidget(m_web);
    addresses->addStretch();
    addresses->addWidget(m_mail);
    auto *contactLayout = new QVBoxLayout(contact);
    contactLayout->setContentsMargins(14, 8, 14, 8);
    contactLayout->setSpacing(2);
    contactLayout->addWidget(maker);
    contactLayout->addWidget(phones);
    contactLayout->addLayout(addresses);

    auto *top = new QVBoxLayout;
    top->setContentsMargins(14, 14, 14, 10);
    top->addWidget(group);
    top->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(contact);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Key presses for the editable combo reach its line edit, so the filter is installed there as
    // well as on the combo.
    for (QObject *o : {static_cast<QObject *>(m_firmaKodu), static_cast<QObject *>(m_kullaniciAdi),
                       static_cast<QObject *>(m_sifre), static_cast<QObject *>(m_tamam)})
        o->installEventFilter(this);
    if (m_firmaKodu->lineEdit())
        m_firmaKodu->lineEdit()->installEventFilter(this);

    setTabOrder(m_firmaKodu, m_kullaniciAdi);
    setTabOrder(m_kullaniciAdi, m_sifre);
    setTabOrder(m_sifre, m_animsa);
    setTabOrder(m_animsa, m_tamam);
    setTabOrder(m_tamam, m_iptal);
    m_firmaKodu->setFocus();
}

void TFrm_Giris::FormCreate()
{
    // Stored aliases of the database layer would override the connections' own settings.
    Settings::removeAlias(QString::fromLatin1(TFrm_DataModule_Firma::kAliasName));
    Settings::removeAlias(QString::fromLatin1(TFrm_DataModule::kAliasName));

    // Parented to m_containerOwner, not the dialog, so they survive the dialog's destruction. The
    // report container uses the other two, so it is created last.
    m_firma = new TFrm_DataModule_Firma(m_containerOwner);
    m_data = new TFrm_DataModule(m_containerOwner);
    m_rapor = new TFrm_DataModule_Rapor(m_firma, m_data, m_containerOwner);
    registerWindows(m_firma, m_data, m_rapor, m_programFolder);
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once, and only for a show the program asked for; a spontaneous show from the window
    // system does not re-centre or refill the fields.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Centre on the desktop rather than over whatever window is active.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormShow();
    // Holds three entries only after signInWhenShown. The zero timer fills the fields and presses
    // OK from the event loop once the show has finished. Leaving the box unchecked makes
    // rememberLogin forget the login rather than store it.
    if (m_signInWhenShown.size() == 3) {
        QTimer::singleShot(0, this, [this] {
            m_firmaKodu->setEditText(m_signInWhenShown[0]);
            m_kullaniciAdi->setText(m_signInWhenShown[1]);
            m_sifre->setText(m_signInWhenShown[2]);
            m_animsa->setChecked(false);
            cxButton1Click();
        });
    }
}

void TFrm_Giris::signInWhenShown(const QString &firma, const QString &kullanici,
                                 const QString &sifre)
{
    m_signInWhenShown = {firma, kullanici, sifre};
}

void TFrm_Giris::FormShow()
{
    const Texts &t = texts();
    // Both containers get the server credentials from the settings file before any database is
    // opened.
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(m_programFolder));
    m_databaseFolder = db.folder;
    m_firma->setCredentials(db.user, db.password);
    m_data->setCredentials(db.user, db.password);

    m_firma->openRegistry(m_databaseFolder);
    fb::DataSet *firmalar = m_firma->Tbl_Firmalar;
    firmalar->open();
    // Both are looked up by their exact text: a longer one could never match a stored row.
    kolonaSigdir(m_firmaKodu->lineEdit(),
                 kolonGenislikleri(m_firma->IBDatabase, m_firma->IBTransaction,
                                   QStringLiteral("FIRMA_TANIM")),
                 t.firmaKoduColumn);
    kolonaSigdir(
        m_kullaniciAdi,
        kolonGenislikleri(m_firma->IBDatabase, m_firma->IBTransaction, QStringLiteral("KULLANICI")),
        t.kullaniciAdiColumn);
    // Every facility code in the registry goes into the combo, in table order.
    firmalar->first();
    while (!firmalar->eof()) {
        m_firmaKodu->addItem(firmalar->text(t.firmaKoduColumn));
        firmalar->next();
    }

    // Usually already done from setVisible; m_rememberedRead turns this call into a no-op.
    readRememberedLogin();
    // Only the exact texts "True" and "False" change the box; any other value leaves it as it is.
    if (m_rememberedAnimsa == QLatin1String("True"))
        m_animsa->setChecked(true);
    else if (m_rememberedAnimsa == QLatin1String("False"))
        m_animsa->setChecked(false);
    m_firmaKodu->setEditText(m_rememberedFirma);
    m_kullaniciAdi->setText(m_rememberedKullanici);
    m_sifre->setText(m_rememberedPassword);

    // When the box is unchecked, focus stays on the facility code set in buildWindow.
    if (m_animsa->isChecked()) {
        // Without a remembered password a single Enter could not sign in; ask for it instead.
        if (m_sifre->text().isEmpty())
            m_sifre->setFocus();
        else
            m_tamam->setFocus();
    }
}

void TFrm_Giris::setVisible(bool visible)
{
    // The credential store answers through an event loop of its own; run inside the first
    // display, that loop would place and size the window before its layout is done. Ask it
    // before anything is shown.
    if (visible && !m_shown)
        readRememberedLogin();
    QDialog::setVisible(visible);
}

void TFrm_Giris::readRememberedLogin()
{
    if (m_rememberedRead)
        return;
    m_rememberedRead = true;
    // The store is consulted only when the file holds no password. For example, facility "A" and
    // user "B" look up the key "A/B".
    const QString acilisPath = Settings::acilisPath(m_programFolder);
    const Settings::RememberedLogin remembered = Settings::readRememberedLogin(acilisPath);
    m_rememberedAnimsa = remembered.animsa;
    m_rememberedFirma = remembered.firma;
    m_rememberedKullanici = remembered.kullanici;
    m_fileSifre = remembered.sifre;
    m_rememberedPassword = remembered.sifre;
    // Without both names there is no key, so there is neither a store lookup nor a move of the
    // file's password.
    const bool keyed = !remembered.firma.isEmpty() && !remembered.kullanici.isEmpty();
    if (keyed)
        m_rememberedKey = CredentialStore::loginKey(remembered.firma, remembered.kullanici);
    takeOverOldPassword(acilisPath);
    if (m_rememberedPassword.isEmpty() && keyed && m_credentials)
        m_rememberedPassword = m_credentials->read(m_rememberedKey);
}

void TFrm_Giris::takeOverOldPassword(const QString &acilisPath)
{
    // Older versions kept the password itself in Acilis.ini; it moves to the credential store
    // and leaves the file. Without a store it stays where it is: nothing is lost unasked. A
    // file that cannot be rewritten now is rewritten at the next login.
    if (m_fileSifre.isEmpty() || !m_credentials || m_rememberedKey.isEmpty() ||
        !m_credentials->write(m_rememberedKey, m_fileSifre))
        return;
    IniFile ini(acilisPath);
    ini.setValue(Settings::kLoginSection, QStringLiteral("SIFRE"), QString());
    // m_fileSifre keeps its value unless the file was saved, which rememberLogin then uses to
    // decide whether to keep it.
    if (ini.save())
        m_fileSifre.clear();
}

// stored is the user's SIFRE column. A hashed value is verified. A plain one must match exactly,
// and is then replaced by its hash.
bool TFrm_Giris::checkPassword(const QString &stored, const QString &typed)
{
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, typed);
    // A row written by an older version still holds the password itself: accept it once and
    // keep only its hash from now on.
    if (stored != typed)
        return false;
    // The update takes the ID of Tbl_Kullanicilar's current row, so the table must already stand
    // on this user, as the locate in cxButton1Click leaves it. commitRetaining commits while
    // keeping the transaction, and with it the open data sets, usable.
    fb::Statement upgrade(m_firma->IBDatabase, m_firma->IBTransaction);
    upgrade.setSql(texts().upgradePassword);
    upgrade.setParam(QStringLiteral("SIFRE"), PasswordHash::hash(typed));
    upgrade.setParam(QStringLiteral("ID"), m_firma->Tbl_Kullanicilar->value(QStringLiteral("ID")));
    upgrade.execute();
    m_firma->IBTransaction->commitRetaining();
    return true;
}

void TFrm_Giris::cxButton1Click()
{
    // After a good login the main window exists; the window may still be on screen only while
    // a message about the settings file is open.
    if (m_mainWindow || m_closing)
        return;
    const Texts &t = texts();

    fb::DataSet *kullanicilar = m_firma->Tbl_Kullanicilar;
    fb::DataSet *firmalar = m_firma->Tbl_Firmalar;
    // Reopening re-reads both tables, so users and facilities changed since the dialog opened are
    // seen.
    kullanicilar->close();
    kullanicilar->open();
    firmalar->close();
    firmalar->open();

    const QString firmaKodu = m_firmaKodu->currentText();
    // An unknown facility, an empty user name or an empty password returns without a message.
    if (!firmalar->locate(t.firmaKoduColumn, firmaKodu))
        return;
    const QString kullanici = m_kullaniciAdi->text();
    const QString sifre = m_sifre->text();
    if (kullanici.isEmpty() || sifre.isEmpty())
        return;

    if (!kullanicilar->locate(t.kullaniciAdiColumn, kullanici)) {
        Messages::show(this, t.wrongUser, t.warningCaption, QMessageBox::Critical);
        m_kullaniciAdi->setFocus();
        return;
    }
    if (!checkPassword(kullanicilar->text(t.sifreColumn), sifre)) {
        Messages::show(this, t.wrongPassword, t.warningCaption, QMessageBox::Critical);
        m_sifre->setFocus();
        return;
    }

    // The guest database path comes from the matched facility row's DATA_YOL.
    m_data->openGuestDatabase(
        DbPaths::guestDatabase(m_databaseFolder, firmalar->text(t.dataYolColumn)));
    // The rights come from the matched user's row.
    Oturum::setKullanici(kullanici, kullanicilar->value(Oturum::kolon(Yetki::Ekle)),
                         kullanicilar->value(Oturum::kolon(Yetki::Degistir)),
                         kullanicilar->value(Oturum::kolon(Yetki::Sil)),
                         kullanicilar->value(Oturum::kolon(Yetki::Incele)),
                         kullanicilar->value(Oturum::kolon(Yetki::Yonetici)));

    m_mainWindow = new TFRMANAFORM(m_firma, m_data);
    m_mainWindow->setReportContainer(m_rapor);
    m_mainWindow->show();

    // Once m_mainWindow is set, a second Enter pressed while rememberLogin shows a message returns
    // at the guard above.
    rememberLogin(m_animsa->isChecked(), firmaKodu, kullanici, sifre);
    m_closing = true;
    done(QDialog::Accepted);
}

void TFrm_Giris::rememberLogin(bool remember, const QString &firma, const QString &kullanici,
                               const QString &password)
{
    // The file keeps the facility and the user; the password itself goes to the credential
    // store. Where there is no store, a password an older version left in the file for this
    // same login stays there; nothing new is written beside it.
    const QString key = CredentialStore::loginKey(firma, kullanici);
    bool storeMissing = false;
    if (m_credentials) {
        // Signing in under another login removes the store's earlier entry: remembered "A/B", now
        // "A/C", so "A/B" goes.
        if (!m_rememberedKey.isEmpty() && m_rememberedKey != key)
            m_credentials->remove(m_rememberedKey);
        // storeMissing is set only when the write fails and the store reports itself missing; a
        // refused write stays silent.
        if (remember)
            storeMissing = !m_credentials->write(key, password) && m_credentials->isMissing();
        else
            m_credentials->remove(key);
    }
    // The file's old password is kept only when there is no store and it belongs to this very
    // login.
    const bool keepFileSifre = storeMissing && !m_fileSifre.isEmpty() && key == m_rememberedKey;

    QString errorText;
    const bool saved = Settings::writeRememberedLogin(
        Settings::acilisPath(m_programFolder), remember, firma, kullanici,
        keepFileSifre ? m_fileSifre : QString(), &errorText);
    // On a failed save only that message is shown; the note about a missing store waits for a
    // later login.
    if (!saved) {
        m_closing = true;
        Messages::show(this, texts().loginNotSaved + QStringLiteral("\n\n") + errorText,
                       texts().warningCaption, QMessageBox::Warning);
        return;
    }
    // The missing store is reported at most once for this dialog.
    if (storeMissing && !m_storeMissingTold) {
        m_storeMissingTold = true;
        m_closing = true;
        Messages::show(this,
                       texts().noCredentialStore + u'\n' +
                           (keepFileSifre ? texts().oldPasswordKept : texts().notRemembered),
                       texts().warningCaption, QMessageBox::Information);
    }
}

void TFrm_Giris::cxButton2Click()
{
    m_closing = true;
    done(QDialog::Rejected);
}

void TFrm_Giris::reject()
{
    // No title-bar buttons and no Escape: the login is left through OK or Cancel only.
}

bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked so that keypad Enter counts as Enter. Any other modifier
        // leaves the key to the dialog.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            handleKey(watched, key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key was used, which stops it there; false lets the watched widget handle
// it normally.
bool TFrm_Giris::handleKey(QObject *watched, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_firmaKodu || (m_firmaKodu->lineEdit() && watched == m_firmaKodu->lineEdit())) {
        if (enter) {
            m_kullaniciAdi->setFocus();
            return true;
        }
    } else if (watched == m_kullaniciAdi) {
        if (enter || key == Qt::Key_Down) {
            m_sifre->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            m_firmaKodu->setFocus();
            return true;
        }
    } else if (watched == m_sifre) {
        if (key == Qt::Key_Up) {
            m_kullaniciAdi->setFocus();
            return true;
        }
        if (enter) {
            // click() emits clicked, so Enter in the password field signs in exactly as the mouse
            // does.
            m_tamam->click();
            return true;
        }
    } else if (watched == m_tamam) {
        if (enter) {
            m_tamam->click();
            return true;
        }
    }
    return false;
}

void TFrm_Giris::openWebSite()
{
    // The link's own "#" target is ignored; the address comes from Contact.
    QDesktopServices::openUrl(Contact::makerWebUrl());
}

void TFrm_Giris::openMail()
{
    QDesktopServices::openUrl(Contact::mailUrl(texts().mailSubject));
}
