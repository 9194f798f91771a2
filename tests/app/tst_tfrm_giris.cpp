/*
 * Drives the login dialog TFrm_Giris through whole sign-ins against a throwaway test database and
 * a throwaway program folder. Folders builds both folders, points Db_Ayar.ini at the database, and
 * reads or writes the ACILIS section and the stored SIFRE column directly. Login owns one dialog,
 * shows and activates it, fills its fields, and sends clicks and keys to it.
 * Messages::ScriptedAnswers records every message box so a test can count and inspect them. Three
 * credential store doubles (in memory, event-loop spinning and missing) are handed to the dialog
 * to check where a remembered password ends up.
 */
#include "ardemoapplication.h"
#include "credentialstore.h"
#include "database.h"
#include "dataset.h"
#include "inifile.h"
#include "messages.h"
#include "passwordhash.h"
#include "rememberedpassword.h"
#include "settings.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_giris.h"
#include "tfrmanaform.h"
#include "transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Section name shared by every ACILIS read and write below, so the helpers and the dialog meet on
// the same keys.
const QString kAcilis = QStringLiteral("ACILIS");

// A credential store kept in memory, standing in for the desktop's where a test needs one.
class MemoryStore : public CredentialStore
{
public:
    // Always reports success. A repeated save under the same key replaces the value, so the store
    // keeps one entry per key.
    bool write(const QString &key, const QString &secret) override
    {
        entries.insert(key, secret);
        return true;
    }
    // QHash::value gives an empty QString for an absent key, which the dialog sees as nothing
    // remembered.
    QString read(const QString &key) override { return entries.value(key); }
    void remove(const QString &key) override { entries.remove(key); }
    // Public so tests can seed a password before the dialog starts and inspect or count entries
    // after it closes.
    QHash<QString, QString> entries;
};

// Answers as the desktop's store does: through an event loop of its own, user input held back.
class SpinningStore : public MemoryStore
{
public:
    // Runs one event loop pass before each write and read, so the dialog's window handling can
    // advance in the middle of a store call, as rememberedLoginKeepsSizeAndPlace needs.
    bool write(const QString &key, const QString &secret) override
    {
        spin();
        return MemoryStore::write(key, secret);
    }
    QString read(const QString &key) override
    {
        spin();
        return MemoryStore::read(key);
    }

private:
    // The zero timer quits the loop on its first pass, so exec returns after handling the events
    // already pending. User input is held back, so queued clicks or keys are not delivered in the
    // middle of a store call.
    static void spin()
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

// A computer without a credential store: nothing can be kept or read.
class MissingStore : public CredentialStore
{
public:
    // Writes fail, reads are empty and isMissing is true. noCredentialStore checks that the dialog
    // turns this into a single information box.
    bool write(const QString &, const QString &) override { return false; }
    QString read(const QString &) override { return {}; }
    void remove(const QString &) override {}
    bool isMissing() const override { return true; }
};

// A database folder and a program folder whose Ayarlar/Db_Ayar.ini points at it.
struct Folders
{
    // Members are built in declaration order, so the database exists before the constructor body
    // points the ini file at it.
    TestDatabase db;
    QTemporaryDir program;

    // Makes the Ayarlar folder first so that pointAt has a folder to save Db_Ayar.ini into.
    Folders()
    {
        QDir(program.path()).mkpath(QStringLiteral("Ayarlar"));
        pointAt(db.folder());
    }
    // Rewrites only the database folder key. missingRegistry uses it to point at an empty folder,
    // so FIRMA.FDB cannot be found.
    void pointAt(const QString &databaseFolder) const
    {
        IniFile ini(Settings::dbAyarPath(program.path()));
        ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, databaseFolder);
        ini.save();
    }
    QString acilisPath() const { return Settings::acilisPath(program.path()); }
    // Opens the file again on each call, so a check sees what the dialog saved rather than an
    // earlier copy.
    QString acilis(const QString &key) const { return IniFile(acilisPath()).value(kAcilis, key); }
    // Writes the four keys in the order ANIMSA, FIRMA, KULLANICI, SIFRE. sifreStored goes in as
    // given, so callers pass rememberedEncoding output to plant a password, or an empty string for
    // none.
    void writeAcilis(const QString &animsa, const QString &firma, const QString &kullanici,
                     const QString &sifreStored) const
    {
        IniFile ini(acilisPath());
        ini.setValue(kAcilis, QStringLiteral("ANIMSA"), animsa);
        ini.setValue(kAcilis, QStringLiteral("FIRMA"), firma);
        ini.setValue(kAcilis, QStringLiteral("KULLANICI"), kullanici);
        ini.setValue(kAcilis, QStringLiteral("SIFRE"), sifreStored);
        ini.save();
    }
    // Opens its own connection to the firma database and returns SIFRE for kUser, or an empty
    // string when no such row exists. Nothing is committed because it only reads.
    QString storedSifre() const
    {
        fb::Database firma;
        firma.setDatabaseName(db.firmaPath());
        firma.open();
        fb::Transaction tr(&firma);
        fb::Statement s(&firma, &tr);
        s.setSql(QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = :A"));
        // Index 0 binds the single :A placeholder.
        s.setParam(0, TestDatabase::kUser);
        const QVector<fb::Row> rows = s.fetchAll();
        return rows.isEmpty() ? QString() : rows.first().first().toString();
    }
    // The UPDATE has no WHERE, so every user row gets the same SIFRE. legacyPlainPassword uses
    // this to store kPassword unhashed.
    void setStoredSifre(const QString &sifre) const
    {
        fb::Database firma;
        firma.setDatabaseName(db.firmaPath());
        firma.open();
        fb::Transaction tr(&firma);
        fb::Statement s(&firma, &tr);
        s.setSql(QStringLiteral("UPDATE KULLANICI SET SIFRE = :S"));
        s.setParam(0, sifre);
        s.execute();
        // The commit is what lets the dialog's own connection see the new value when it checks the
        // password.
        tr.commit();
    }
};

// A login window with its containers; the main window it opens goes first.
struct Login
{
    // Parent handed to the dialog. Declared before window, so it is built first and destroyed
    // after the explicit reset.
    QObject owner;
    std::unique_ptr<TFrm_Giris> window;

    // Without a store argument the dialog gets null, the setup that remembered and the plain login
    // tests run under.
    explicit Login(const QString &programFolder, CredentialStore *store = nullptr)
        : window(std::make_unique<TFrm_Giris>(programFolder, store, &owner))
    {}
    // mainWindow() is null when nobody signed in, and deleting null does nothing. The dialog is
    // reset here so it goes before owner.
    ~Login()
    {
        delete window->mainWindow();
        window.reset();
    }
    TFrm_Giris *operator->() const { return window.get(); }
    // Returns false if the window is not active within QTest's default wait. Every test verifies
    // this first, because the focus checks need an active window.
    bool showAndActivate() const
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // Sets the combo's edit text instead of picking an item, so names missing from the list, such
    // as "OTEL2", can be tried. No key events are sent, so focus stays where it was.
    void type(const QString &firma, const QString &user, const QString &password) const
    {
        window->firmaKodu()->setEditText(firma);
        window->kullaniciAdi()->setText(user);
        window->sifre()->setText(password);
    }
    void pressOk() const { QTest::mouseClick(window->cxButton1(), Qt::LeftButton); }
    // Sends the key to the window handle, so it reaches whichever widget has focus. The int
    // parameter lets data columns store key codes.
    void key(int key) const { QTest::keyClick(window->windowHandle(), Qt::Key(key)); }
};

// Returns what RememberedPassword::encode puts in its output argument. The remembered test shows
// the dialog decodes this back to the same password.
QString rememberedEncoding(const QString &password)
{
    QString encoded;
    RememberedPassword::encode(password, &encoded);
    return encoded;
}

// Counts top-level TFRMANAFORM widgets. settingsNotWritable uses it to prove a second OK does not
// open another main window.
int mainWindowCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TFRMANAFORM *>(w) != nullptr;
    return n;
}

} // namespace

// Each slot builds its own Folders and Login, so tests share no files or windows. Each _data slot
// feeds rows to the slot of the same name.
class TestTFrmGiris : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void login_data();
    void login();
    void remembered_data();
    void remembered();
    void oneEnterSignsIn();
    void rememberedFacilityGone();
    void legacyPlainPassword_data();
    void legacyPlainPassword();
    void keys_data();
    void keys();
    void leftOnlyThroughButtons();
    void missingRegistry();
    void missingGuestDatabase();
    void settingsNotWritable();
    void credentialStore();
    void oldPasswordMovesToStore();
    void rememberedLoginKeepsSizeAndPlace();
    void noCredentialStore_data();
    void noCredentialStore();
};

// With no acilis file present, checks the dialog's fixed look and starting state. Equal minimum
// and maximum sizes mean it cannot be resized, and no title-bar buttons are offered.
void TestTFrmGiris::window()
{
    Folders f;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    QCOMPARE(login->windowTitle(), QStringLiteral("Kavro Yazılım - Ardemo - Sürüm 4.0.2"));
    QVERIFY(!login->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!login->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!login->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(login->minimumSize(), login->maximumSize());

    auto *group = login->findChild<QGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral(" Kullanıcı Girişi "));
    auto *form = qobject_cast<QFormLayout *>(group->layout());
    QVERIFY(form);
    auto caption = [form](QWidget *field) {
        auto *l = qobject_cast<QLabel *>(form->labelForField(field));
        return l ? l->text() : QString();
    };
    QCOMPARE(caption(login->firmaKodu()), QStringLiteral("Firma Kodu :"));
    QCOMPARE(caption(login->kullaniciAdi()), QStringLiteral("Kullanıcı Adı:"));
    QCOMPARE(caption(login->sifre()), QStringLiteral("Şifre           :"));
    QCOMPARE(login->animsa()->text(), QStringLiteral("Kullanıcı Bilgilerini Anımsa "));
    QCOMPARE(login->sifre()->echoMode(), QLineEdit::Password);
    QVERIFY(login->firmaKodu()->isEditable());
    QCOMPARE(login->cxButton1()->text(), QStringLiteral("&Tamam"));
    QCOMPARE(login->cxButton2()->text(), QStringLiteral("İ&ptal"));

    // The list comes from the firma database, which holds the single facility kFacility. The firma
    // container is open before sign-in, while the data container stays closed until OK succeeds.
    QCOMPARE(login->firmaKodu()->count(), 1);
    QCOMPARE(login->firmaKodu()->itemText(0), TestDatabase::kFacility);
    QCOMPARE(login->databaseFolder(), f.db.folder());
    QVERIFY(!login->animsa()->isChecked());
    QVERIFY(login->firmaKodu()->hasFocus());
    QVERIFY(login->firmaContainer()->IBDatabase->isOpen());
    QVERIFY(!login->dataContainer()->Database->isOpen());
}

// An empty message means no box is expected and an empty focus means focus is not checked. The
// rows show that user and facility must match exactly, letter case included, and a trailing blank
// in the password is not trimmed. An unknown facility or any empty field fails with no message at
// all.
void TestTFrmGiris::login_data()
{
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("signsIn");

    const QString f = TestDatabase::kFacility;
    const QString u = TestDatabase::kUser;
    const QString p = TestDatabase::kPassword;
    QTest::newRow("good, remembered") << f << u << p << true << ""
                                      << "" << true;
    QTest::newRow("good, not remembered") << f << u << p << false << ""
                                          << "" << true;
    QTest::newRow("wrong user") << f << "kasiyer" << p << true << "Yanlış Kullanıcı Adı"
                                << "user" << false;
    QTest::newRow("user in capitals") << f << u.toUpper() << p << false << "Yanlış Kullanıcı Adı"
                                      << "user" << false;
    QTest::newRow("user capitalised") << f << "Resepsiyon" << p << false << "Yanlış Kullanıcı Adı"
                                      << "user" << false;
    QTest::newRow("wrong password") << f << u << "gizli123" << true << "Yanlış Şifre"
                                    << "password" << false;
    QTest::newRow("password with a blank") << f << u << p + " " << false << "Yanlış Şifre"
                                           << "password" << false;
    QTest::newRow("unknown facility") << "OTEL2" << u << p << false << ""
                                      << "" << false;
    QTest::newRow("facility in small letters") << f.toLower() << u << p << false << ""
                                               << "" << false;
    QTest::newRow("empty facility") << "" << u << p << false << ""
                                    << "" << false;
    QTest::newRow("empty user") << f << "" << p << false << ""
                                << "" << false;
    QTest::newRow("empty password") << f << u << "" << false << ""
                                    << "" << false;
}

void TestTFrmGiris::login()
{
    QFETCH(QString, firma);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, remember);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, signsIn);

    Folders f;
    // Declared before Login so it outlives the dialog and records boxes shown from the first
    // display on.
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    login.type(firma, user, password);
    login->animsa()->setChecked(remember);
    // Moving focus to OK first means any later focus on the user or password field must have been
    // set by the dialog.
    login->cxButton1()->setFocus();
    login.pressOk();

    // The dialog hides itself exactly when it opens the main window, so visibility is the inverse
    // of signsIn.
    QCOMPARE(login->mainWindow() != nullptr, signsIn);
    QCOMPARE(login->isVisible(), !signsIn);
    if (message.isEmpty()) {
        QVERIFY(answers.shown().isEmpty());
    } else {
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, message);
        QCOMPARE(answers.shown().first().caption, QStringLiteral("Uyarı"));
        QCOMPARE(answers.shown().first().icon, QMessageBox::Critical);
    }
    if (focus == QLatin1String("user"))
        QVERIFY(login->kullaniciAdi()->hasFocus());
    else if (focus == QLatin1String("password"))
        QVERIFY(login->sifre()->hasFocus());

    // For these rows the early return skips every check of the file and main window below.
    if (!signsIn) {
        // Nothing changes: the typed values stay, no file, no guest database.
        QCOMPARE(login->firmaKodu()->currentText(), firma);
        QCOMPARE(login->kullaniciAdi()->text(), user);
        QCOMPARE(login->sifre()->text(), password);
        QVERIFY(!QFile::exists(f.acilisPath()));
        QVERIFY(!login->dataContainer()->Database->isOpen());
        return;
    }
    QCOMPARE(login->result(), int(QDialog::Accepted));
    QVERIFY(login->mainWindow()->isVisible());
    QVERIFY(login->dataContainer()->Database->isOpen());
    QCOMPARE(login->firmaContainer()->Tbl_Firmalar->text(QStringLiteral("FIRMA_KODU")), firma);
    QCOMPARE(login->firmaContainer()->Tbl_Kullanicilar->text(QStringLiteral("KULLANICI_ADI")),
             user);

    // Reads the raw text to check that the keys are saved in order. Each indexOf finds the first
    // occurrence, and FIRMA must come after ANIMSA and before KULLANICI, which must come before
    // SIFRE.
    QFile file(f.acilisPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.indexOf(QLatin1String("ANIMSA")) < text.indexOf(QLatin1String("FIRMA")) &&
                 text.indexOf(QLatin1String("FIRMA")) < text.indexOf(QLatin1String("KULLANICI")) &&
                 text.indexOf(QLatin1String("KULLANICI")) < text.indexOf(QLatin1String("SIFRE")),
             qPrintable(text));
    // ANIMSA is saved as exactly "True" or "False". remembered_data shows only the exact "True"
    // reads back as checked.
    QCOMPARE(f.acilis(QStringLiteral("ANIMSA")),
             remember ? QStringLiteral("True") : QStringLiteral("False"));
    QCOMPARE(f.acilis(QStringLiteral("FIRMA")), remember ? firma : QString());
    QCOMPARE(f.acilis(QStringLiteral("KULLANICI")), remember ? user : QString());
    // The password never reaches the file.
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), QString());

    // The next start shows what was remembered.
    delete login->mainWindow();
    // A second dialog on the same program folder reads the file just written, as a fresh start
    // would.
    Login next(f.program.path());
    QVERIFY(next.showAndActivate());
    QCOMPARE(next->animsa()->isChecked(), remember);
    QCOMPARE(next->firmaKodu()->currentText(), remember ? firma : QString());
    QCOMPARE(next->kullaniciAdi()->text(), remember ? user : QString());
    QCOMPARE(next->sifre()->text(), QString());
}

// Focus goes to OK when a password is remembered, to the password field when only the password is
// missing, and to the facility field otherwise. ANIMSA is compared exactly, so "true" and "TRUE"
// leave the box unchecked.
void TestTFrmGiris::remembered_data()
{
    QTest::addColumn<QString>("animsa");
    QTest::addColumn<QString>("sifre");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("focus");

    // The encoded form, as it would sit in SIFRE.
    const QString old = rememberedEncoding(TestDatabase::kPassword);
    QTest::newRow("True, old password") << "True" << old << true << "ok";
    QTest::newRow("True, no password") << "True"
                                       << "" << true << "password";
    QTest::newRow("False") << "False" << old << false << "facility";
    QTest::newRow("true") << "true" << old << false << "facility";
    QTest::newRow("TRUE") << "TRUE"
                          << "" << false << "facility";
    QTest::newRow("missing") << ""
                             << "" << false << "facility";
}

void TestTFrmGiris::remembered()
{
    QFETCH(QString, animsa);
    QFETCH(QString, sifre);
    QFETCH(bool, checked);
    QFETCH(QString, focus);

    Folders f;
    f.writeAcilis(animsa, TestDatabase::kFacility, TestDatabase::kUser, sifre);
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());

    QCOMPARE(login->animsa()->isChecked(), checked);
    // The three values are filled in whatever ANIMSA says.
    QCOMPARE(login->firmaKodu()->currentText(), TestDatabase::kFacility);
    QCOMPARE(login->kullaniciAdi()->text(), TestDatabase::kUser);
    QCOMPARE(login->sifre()->text(), sifre.isEmpty() ? QString() : TestDatabase::kPassword);
    // Maps the focus name to a widget. Casting the password field to QWidget* gives the inner
    // conditional a common type, and the outer one then converts the button too.
    QWidget *expected = focus == QLatin1String("ok") ? login->cxButton1()
                        : focus == QLatin1String("password")
                            ? static_cast<QWidget *>(login->sifre())
                            : login->firmaKodu();
    // On failure the message names the class of the focused widget, or "none".
    QVERIFY2(expected->hasFocus(),
             qPrintable(QApplication::focusWidget()
                            ? QApplication::focusWidget()->metaObject()->className()
                            : "none"));
    // Without a credential store, a password an older version left in the file stays there
    // (a store takes it over: oldPasswordMovesToStore); the rest stays too.
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), sifre);
    QCOMPARE(f.acilis(QStringLiteral("ANIMSA")), animsa);
    QCOMPARE(f.acilis(QStringLiteral("FIRMA")), TestDatabase::kFacility);
    QCOMPARE(f.acilis(QStringLiteral("KULLANICI")), TestDatabase::kUser);
}

// With facility, user and an encoded password all remembered, focus starts on OK, so a single
// Return signs in without any box.
void TestTFrmGiris::oneEnterSignsIn()
{
    Folders f;
    f.writeAcilis(QStringLiteral("True"), TestDatabase::kFacility, TestDatabase::kUser,
                  rememberedEncoding(TestDatabase::kPassword));
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    QVERIFY(login->cxButton1()->hasFocus());
    login.key(Qt::Key_Return);
    QVERIFY(login->mainWindow());
    QVERIFY(!login->isVisible());
    QVERIFY(answers.shown().isEmpty());
}

// A remembered facility missing from the database still appears as the combo text. Return then
// fails silently, like the unknown facility row in login_data.
void TestTFrmGiris::rememberedFacilityGone()
{
    Folders f;
    f.writeAcilis(QStringLiteral("True"), QStringLiteral("ESKI"), TestDatabase::kUser,
                  rememberedEncoding(TestDatabase::kPassword));
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    QCOMPARE(login->firmaKodu()->currentText(), QStringLiteral("ESKI"));
    login.key(Qt::Key_Return);
    QVERIFY(!login->mainWindow());
    QVERIFY(login->isVisible());
    QVERIFY(answers.shown().isEmpty());
}

void TestTFrmGiris::legacyPlainPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("right") << TestDatabase::kPassword << true;
    QTest::newRow("wrong") << QStringLiteral("gizli123") << false;
}

// An unhashed SIFRE still lets the right password in, and that sign-in replaces it with a hash
// that verifies against kPassword. A wrong password shows the wrong-password box and leaves the
// plain value untouched.
void TestTFrmGiris::legacyPlainPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, signsIn);
    Folders f;
    f.setStoredSifre(TestDatabase::kPassword);
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    login.type(TestDatabase::kFacility, TestDatabase::kUser, typed);
    login.pressOk();
    QCOMPARE(login->mainWindow() != nullptr, signsIn);

    const QString stored = f.storedSifre();
    if (signsIn) {
        QVERIFY(answers.shown().isEmpty());
        QVERIFY2(PasswordHash::isHash(stored), qPrintable(stored));
        QVERIFY(PasswordHash::verify(stored, TestDatabase::kPassword));
    } else {
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, QStringLiteral("Yanlış Şifre"));
        QCOMPARE(stored, TestDatabase::kPassword);
    }
}

// Enter, keypad Enter and Tab move forward, and Up or Down moves between fields, with Down on the
// password field staying put. Enter on the password field or on OK signs in, while Enter on the
// remember box or on Cancel does nothing.
void TestTFrmGiris::keys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("signsIn");

    QTest::newRow("facility, Enter") << "facility" << int(Qt::Key_Return) << "user" << false;
    QTest::newRow("facility, keypad Enter") << "facility" << int(Qt::Key_Enter) << "user" << false;
    QTest::newRow("facility, Tab") << "facility" << int(Qt::Key_Tab) << "user" << false;
    QTest::newRow("user, Enter") << "user" << int(Qt::Key_Return) << "password" << false;
    QTest::newRow("user, Down") << "user" << int(Qt::Key_Down) << "password" << false;
    QTest::newRow("user, Up") << "user" << int(Qt::Key_Up) << "facility" << false;
    QTest::newRow("password, Up") << "password" << int(Qt::Key_Up) << "user" << false;
    QTest::newRow("password, Down") << "password" << int(Qt::Key_Down) << "password" << false;
    QTest::newRow("password, Enter") << "password" << int(Qt::Key_Return) << "" << true;
    QTest::newRow("OK, Enter") << "ok" << int(Qt::Key_Return) << "" << true;
    QTest::newRow("OK, keypad Enter") << "ok" << int(Qt::Key_Enter) << "" << true;
    QTest::newRow("remember, Enter") << "remember" << int(Qt::Key_Return) << "remember" << false;
    QTest::newRow("Cancel, Enter") << "cancel" << int(Qt::Key_Return) << "cancel" << false;
}

void TestTFrmGiris::keys()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(bool, signsIn);

    Folders f;
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
    // Maps the row names to widgets. Every from and to value in keys_data must be a key here, or
    // value() returns null.
    const QHash<QString, QWidget *> widgets = {
        {QStringLiteral("facility"), login->firmaKodu()},
        {QStringLiteral("user"), login->kullaniciAdi()},
        {QStringLiteral("password"), login->sifre()},
        {QStringLiteral("remember"), login->animsa()},
        {QStringLiteral("ok"), login->cxButton1()},
        {QStringLiteral("cancel"), login->cxButton2()},
    };
    // The window is already active, so setFocus takes effect at once and can be verified.
    widgets.value(from)->setFocus();
    QVERIFY(widgets.value(from)->hasFocus());
    login.key(key);

    QCOMPARE(login->mainWindow() != nullptr, signsIn);
    QVERIFY(answers.shown().isEmpty());
    // When a key does not sign in, the dialog must stay open, focus must land on the expected
    // widget, and the typed values must be unchanged.
    if (!signsIn) {
        QVERIFY(login->isVisible());
        QVERIFY2(widgets.value(to)->hasFocus(),
                 qPrintable(QApplication::focusWidget()
                                ? QApplication::focusWidget()->metaObject()->className()
                                : "none"));
        // The typed values are not touched by the keys.
        QCOMPARE(login->firmaKodu()->currentText(), TestDatabase::kFacility);
        QCOMPARE(login->kullaniciAdi()->text(), TestDatabase::kUser);
        QCOMPARE(login->sifre()->text(), TestDatabase::kPassword);
        QCOMPARE(login->firmaKodu()->count(), 1);
    }
}

// Escape and close() both leave the dialog showing. Cancel rejects it and opens nothing, even with
// valid values typed, and the acilis file keeps its exact bytes.
void TestTFrmGiris::leftOnlyThroughButtons()
{
    Folders f;
    f.writeAcilis(QStringLiteral("False"), QString(), QString(), QString());
    // The lambda runs at once, so the file is closed again before the dialog starts.
    const QByteArray before = [&] {
        QFile file(f.acilisPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    login.key(Qt::Key_Escape);
    QVERIFY(login->isVisible());
    login->close();
    QVERIFY(login->isVisible());

    login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
    QTest::mouseClick(login->cxButton2(), Qt::LeftButton);
    QVERIFY(!login->isVisible());
    QCOMPARE(login->result(), int(QDialog::Rejected));
    QVERIFY(!login->mainWindow());
    QVERIFY(!login->dataContainer()->Database->isOpen());
    QFile file(f.acilisPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The database folder is empty, so the single startup box is a critical database error naming
// FIRMA.FDB. The list and the remembered values are not filled in, even though ANIMSA is True.
void TestTFrmGiris::missingRegistry()
{
    Folders f;
    QTemporaryDir empty;
    f.pointAt(empty.path());
    f.writeAcilis(QStringLiteral("True"), TestDatabase::kFacility, TestDatabase::kUser, QString());
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());

    QCOMPARE(answers.shown().size(), 1);
    const Messages::Shown &box = answers.shown().first();
    QCOMPARE(box.caption, QStringLiteral("Kavro Ardemo 4.0.2"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(ArdemoApplication::kDatabaseErrorSentence), qPrintable(box.text));
    QVERIFY2(box.text.contains(QLatin1String("FIRMA.FDB")), qPrintable(box.text));
    // The rest of the display is skipped; the window is usable and can be cancelled.
    QVERIFY(login->isVisible());
    QCOMPARE(login->firmaKodu()->count(), 0);
    QCOMPARE(login->kullaniciAdi()->text(), QString());
    QVERIFY(!login->animsa()->isChecked());
    login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
    login.pressOk();
    // Two boxes in total: the startup error and the one raised by OK.
    QCOMPARE(answers.shown().size(), 2);
    QVERIFY(!login->mainWindow());
    QTest::mouseClick(login->cxButton2(), Qt::LeftButton);
    QCOMPARE(login->result(), int(QDialog::Rejected));
}

// With the guest database moved away, OK raises the database error, keeps the dialog, and writes
// no acilis file. Once the file is back, the same dialog signs in with no new box, so the guest
// database is opened at OK time, not at startup.
void TestTFrmGiris::missingGuestDatabase()
{
    Folders f;
    const QString moved = f.db.guestPath() + QStringLiteral(".away");
    QVERIFY(QFile::rename(f.db.guestPath(), moved));
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
    login.pressOk();

    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().caption, QStringLiteral("Kavro Ardemo 4.0.2"));
    QVERIFY(answers.shown().first().text.startsWith(ArdemoApplication::kDatabaseErrorSentence));
    QVERIFY(login->isVisible());
    QVERIFY(!login->mainWindow());
    QVERIFY(!QFile::exists(f.acilisPath()));

    // Once the file is back, OK goes through.
    QVERIFY(QFile::rename(moved, f.db.guestPath()));
    login.pressOk();
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY(login->mainWindow());
    QVERIFY(!login->isVisible());
}

// The program folder is deleted after the dialog appears, so saving the remembered values fails. A
// warning is shown, but sign-in still completes. Calling cxButton1Click again on the hidden dialog
// does not open a second main window.
void TestTFrmGiris::settingsNotWritable()
{
    Folders f;
    Messages::ScriptedAnswers answers;
    Login login(f.program.path());
    QVERIFY(login.showAndActivate());
    // Writing does not create the settings folder.
    QVERIFY(QDir(f.program.path()).removeRecursively());
    login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
    login->animsa()->setChecked(true);
    login.pressOk();

    QCOMPARE(answers.shown().size(), 1);
    const Messages::Shown &box = answers.shown().first();
    QCOMPARE(box.caption, QStringLiteral("Uyarı"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("Giriş bilgileri Ayarlar klasöründeki Acilis.ini "
                                                "dosyasına yazılamadı.")),
             qPrintable(box.text));
    QVERIFY(login->mainWindow());
    QVERIFY(login->mainWindow()->isVisible());
    QVERIFY(!login->isVisible());
    QCOMPARE(mainWindowCount(), 1);
    login->cxButton1Click();
    QCOMPARE(mainWindowCount(), 1);
}

// A remembered sign-in puts the password in the store under loginKey and leaves SIFRE empty. The
// next dialog fills the password from the store and focuses OK. Unchecking the box and signing in
// removes the entry.
void TestTFrmGiris::credentialStore()
{
    Folders f;
    MemoryStore store;
    const QString key = CredentialStore::loginKey(TestDatabase::kFacility, TestDatabase::kUser);
    {
        Login login(f.program.path(), &store);
        QVERIFY(login.showAndActivate());
        login.type(TestDatabase::kFacility, TestDatabase::kUser, TestDatabase::kPassword);
        login->animsa()->setChecked(true);
        login.pressOk();
        QVERIFY(login->mainWindow());
    }
    QCOMPARE(store.entries.value(key), TestDatabase::kPassword);
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), QString());
    {
        Login login(f.program.path(), &store);
        QVERIFY(login.showAndActivate());
        QCOMPARE(login->sifre()->text(), TestDatabase::kPassword);
        QVERIFY(login->cxButton1()->hasFocus());
        login->animsa()->setChecked(false);
        login.key(Qt::Key_Return);
        QVERIFY(login->mainWindow());
    }
    // Signing in without the remember box forgets the password too.
    QVERIFY(store.entries.isEmpty());
}

// With a store present, the encoded SIFRE is decoded into the field, copied into the store and
// cleared from the file while the dialog is shown, before any sign-in.
void TestTFrmGiris::oldPasswordMovesToStore()
{
    Folders f;
    MemoryStore store;
    f.writeAcilis(QStringLiteral("True"), TestDatabase::kFacility, TestDatabase::kUser,
                  rememberedEncoding(TestDatabase::kPassword));
    Login login(f.program.path(), &store);
    QVERIFY(login.showAndActivate());
    QCOMPARE(login->sifre()->text(), TestDatabase::kPassword);
    QCOMPARE(store.entries.value(
                 CredentialStore::loginKey(TestDatabase::kFacility, TestDatabase::kUser)),
             TestDatabase::kPassword);
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), QString());
}

// plainSize comes from a dialog with nothing remembered. The spinning store runs event loops while
// the dialog starts up, yet the dialog must keep that size and stay centred.
void TestTFrmGiris::rememberedLoginKeepsSizeAndPlace()
{
    Folders f;
    QSize plainSize;
    {
        Login login(f.program.path());
        QVERIFY(login.showAndActivate());
        plainSize = login->size();
    }
    SpinningStore store;
    store.entries.insert(CredentialStore::loginKey(TestDatabase::kFacility, TestDatabase::kUser),
                         TestDatabase::kPassword);
    f.writeAcilis(QStringLiteral("True"), TestDatabase::kFacility, TestDatabase::kUser, QString());
    Login login(f.program.path(), &store);
    QVERIFY(login.showAndActivate());
    QCOMPARE(login->sifre()->text(), TestDatabase::kPassword);
    QVERIFY(login->cxButton1()->hasFocus());
    QCOMPARE(login->size(), plainSize);
    // A Manhattan distance of at most 2 allows for rounding when halving odd sizes. An offset of
    // (1,1) gives 2 and passes, while (2,1) gives 3 and fails.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((login->frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(login->x()).arg(login->y())));
}

void TestTFrmGiris::noCredentialStore_data()
{
    QTest::addColumn<bool>("oldPassword");
    QTest::newRow("password of an older version in the file") << true;
    QTest::newRow("nothing remembered yet") << false;
}

// The clerk is told once, and what the file had stays.
void TestTFrmGiris::noCredentialStore()
{
    QFETCH(bool, oldPassword);
    Folders f;
    MissingStore store;
    // Either the encoded password or empty, written to SIFRE and expected back unchanged after
    // sign-in.
    const QString stored = oldPassword ? rememberedEncoding(TestDatabase::kPassword) : QString();
    f.writeAcilis(QStringLiteral("True"), TestDatabase::kFacility, TestDatabase::kUser, stored);
    Messages::ScriptedAnswers answers;
    Login login(f.program.path(), &store);
    QVERIFY(login.showAndActivate());
    QCOMPARE(login->sifre()->text(), oldPassword ? TestDatabase::kPassword : QString());
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), stored);
    QVERIFY(answers.shown().isEmpty());

    // Typed again because the "nothing remembered yet" row starts with an empty field.
    login->sifre()->setText(TestDatabase::kPassword);
    login.pressOk();
    QVERIFY(login->mainWindow());
    // No box appears at startup, only one information box after sign-in. Its second sentence
    // depends on whether SIFRE held a password.
    QCOMPARE(answers.shown().size(), 1);
    const Messages::Shown &box = answers.shown().first();
    QVERIFY2(box.text.startsWith(QStringLiteral("Bu bilgisayarda şifrelerin güvenle saklanacağı "
                                                "bir şifre kasası yok.")),
             qPrintable(box.text));
    QCOMPARE(box.text.contains(QStringLiteral("olduğu gibi bırakıldı")), oldPassword);
    QCOMPARE(box.text.contains(QStringLiteral("Şifre anımsanmayacak")), !oldPassword);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(f.acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
    QCOMPARE(f.acilis(QStringLiteral("KULLANICI")), TestDatabase::kUser);
    QCOMPARE(f.acilis(QStringLiteral("SIFRE")), stored);
    // Masking st_mode with 0777 keeps only the permission bits, and 0600 means the owner alone can
    // read and write. For example 0100600 & 0777 gives 0600.
    if (oldPassword) {
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(f.acilisPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }
}

// The application object is built before any widget. qExec runs every private slot in declaration
// order and returns non-zero if any test fails.
int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    TestTFrmGiris test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tfrm_giris.moc"
