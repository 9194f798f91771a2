/*
 * Drives the program's whole start-up through StartUp::run against a fresh test database. A
 * zero-delay timer reaches into the login dialog once its modal loop is running. Nested timers
 * step through the run: the first fills in or cancels the login, and the next acts on the main
 * window after the login is gone. The tests check the return code, which windows remain, what was
 * saved, and, through TestCapsLock, how the keyboard light was switched and given back.
 */
#include "ardemoapplication.h"
#include "database.h"
#include "dataset.h"
#include "inifile.h"
#include "messages.h"
#include "platformservices.h"
#include "settings.h"
#include "startup.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_giris.h"
#include "tfrmanaform.h"
#include "transaction.h"
#include "windowfactories.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// Hidden widgets are included, so an empty list means no such window exists, not merely that none
// is shown.
template <typename T> QList<T *> windows()
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w))
            found.append(t);
    }
    return found;
}

// The keyboard's light as the program sees it, with every change it made.
class TestCapsLock : public PlatformServices::CapsLock
{
public:
    // on is the state the fake reports. set records every call in order, so a call that repeats
    // the current state still shows up.
    bool on = false;
    QList<bool> set;
    bool isOn() override { return on; }
    void setOn(bool o) override
    {
        on = o;
        set.append(o);
    }
};

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cancelEndsAtOnce();
    void goodLoginRunsUntilMainWindowCloses();
    void signalCancelsOpenEditsAndEnds();
    void capsLockIsGivenBack_data();
    void capsLockIsGivenBack();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_program;
};

// init runs before every test, so each test gets a new database and program folder, and the
// unique_ptrs release the previous ones. The folder's Ayarlar ini points the program at the test
// database.
void TestStartUp::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_program = std::make_unique<QTemporaryDir>();
    QDir(m_program->path()).mkpath(QStringLiteral("Ayarlar"));
    IniFile ini(Settings::dbAyarPath(m_program->path()));
    ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, m_db->folder());
    QVERIFY(ini.save());
}

void TestStartUp::cancelEndsAtOnce()
{
    bool cancelled = false;
    // Runs inside the login's modal display.
    QTimer::singleShot(0, this, [&] {
        auto *login = qobject_cast<TFrm_Giris *>(QApplication::activeModalWidget());
        QVERIFY(login);
        QTest::mouseClick(login->cxButton2(), Qt::LeftButton);
        cancelled = true;
    });
    // A cancelled login makes run return 0 without showing the main window or writing the Acilis
    // file.
    QCOMPARE(StartUp::run(m_program->path(), nullptr), 0);
    QVERIFY(cancelled);
    QVERIFY(windows<TFrm_Giris>().isEmpty());
    QVERIFY(windows<TFRMANAFORM>().isEmpty());
    QVERIFY(!QFile::exists(Settings::acilisPath(m_program->path())));
}

void TestStartUp::goodLoginRunsUntilMainWindowCloses()
{
    Messages::ScriptedAnswers answers;
    bool mainWindowSeen = false;
    bool loginGoneWhileRunning = false;
    QList<int> windowsWithoutFactory;
    QTimer::singleShot(0, this, [&] {
        auto *login = qobject_cast<TFrm_Giris *>(QApplication::activeModalWidget());
        QVERIFY(login);
        login->firmaKodu()->setEditText(TestDatabase::kFacility);
        login->kullaniciAdi()->setText(TestDatabase::kUser);
        login->sifre()->setText(TestDatabase::kPassword);
        QTest::mouseClick(login->cxButton1(), Qt::LeftButton);
        // The next turn comes from the program's own loop, after the login is destroyed.
        QTimer::singleShot(0, this, [&] {
            loginGoneWhileRunning = windows<TFrm_Giris>().isEmpty();
            const QList<TFRMANAFORM *> mains = windows<TFRMANAFORM>();
            mainWindowSeen = mains.size() == 1 && mains.first()->isVisible();
            // The main window opens nothing that has no factory; About is the last window.
            for (int w = 0; w <= int(AnaFormWindow::About); ++w) {
                // Each value from 0 up to About is cast back to AnaFormWindow, and every value
                // that has no factory is collected.
                if (!WindowFactories::get(AnaFormWindow(w)))
                    windowsWithoutFactory.append(w);
            }
            if (!mains.isEmpty())
                mains.first()->close();
        });
    });
    QCOMPARE(StartUp::run(m_program->path(), nullptr), 0);
    QVERIFY(answers.shown().isEmpty());
    QVERIFY(mainWindowSeen);
    QVERIFY(loginGoneWhileRunning);
    QCOMPARE(windowsWithoutFactory, QList<int>());
    QVERIFY(windows<TFRMANAFORM>().isEmpty());
}

// What SIGTERM or SIGINT set off on the program's thread: a guest typed but not saved is not
// saved, a modal window open at that moment closes, and the run ends with 128 + the signal.
void TestStartUp::signalCancelsOpenEditsAndEnds()
{
    Messages::ScriptedAnswers answers;
    QObject *containers = nullptr;
    TFrm_DataModule *dm = nullptr;
    bool modalLeft = false;
    QTimer::singleShot(0, this, [&] {
        auto *login = qobject_cast<TFrm_Giris *>(QApplication::activeModalWidget());
        QVERIFY(login);
        // The parent of the facility container is kept for endBySignal, which is called in a later
        // turn, after the login dialog has been destroyed.
        containers = login->firmaContainer()->parent();
        dm = login->dataContainer();
        login->firmaKodu()->setEditText(TestDatabase::kFacility);
        login->kullaniciAdi()->setText(TestDatabase::kUser);
        login->sifre()->setText(TestDatabase::kPassword);
        QTest::mouseClick(login->cxButton1(), Qt::LeftButton);
        QTimer::singleShot(0, this, [&] {
            fb::DataSet *k = dm->Tbl_Kimlik;
            QVERIFY(k->isOpen());
            // The appended row gets a name but is never posted. A guest count of zero at the end
            // therefore shows that the signal discarded the edit instead of saving it.
            k->append();
            k->setValue(QStringLiteral("ADI"), QStringLiteral("YARIM"));
            // The end is queued before modal.exec, so it fires inside that nested loop. modalLeft
            // becoming true shows that endBySignal closes a modal window that is open at that
            // moment.
            QTimer::singleShot(0, this, [&] { StartUp::endBySignal(*containers, SIGTERM); });
            QDialog modal;
            modal.exec();
            modalLeft = true;
        });
    });
    // SIGTERM is 15 on Linux, so run must return 143 here.
    QCOMPARE(StartUp::run(m_program->path(), nullptr), 128 + SIGTERM);
    QVERIFY(modalLeft);
    QVERIFY(windows<TFRMANAFORM>().isEmpty());

    fb::Database db;
    db.setDatabaseName(m_db->guestPath());
    db.open();
    fb::Transaction tr(&db);
    fb::Statement s(&db, &tr);
    s.setSql(QStringLiteral("SELECT COUNT(*) FROM KIMLIK"));
    QCOMPARE(s.fetchAll().first().value(0).toInt(), 0);
}

void TestStartUp::capsLockIsGivenBack_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("litBefore");
    // Three ways of ending, each with the light off and on beforehand, give six rows.
    for (const char *end : {"close box", "Programdan Çıkış", "SIGTERM"}) {
        QTest::addRow("%s, was off", end) << QString::fromUtf8(end) << false;
        QTest::addRow("%s, was on", end) << QString::fromUtf8(end) << true;
    }
}

// The main window lights Caps Lock for the clerk; however the run ends, the keyboard goes
// back as it was found, so the next login's "OTEL" and "admin" come out as typed.
void TestStartUp::capsLockIsGivenBack()
{
    QFETCH(QString, end);
    QFETCH(bool, litBefore);
    TestCapsLock caps;
    caps.on = litBefore;
    // The fake goes in before run and comes out right after it, before any check that could end
    // the test early.
    PlatformServices::setCapsLock(&caps);
    Messages::ScriptedAnswers answers;
    bool litWhileRunning = false;
    QObject *containers = nullptr;
    QTimer::singleShot(0, this, [&] {
        auto *login = qobject_cast<TFrm_Giris *>(QApplication::activeModalWidget());
        QVERIFY(login);
        containers = login->firmaContainer()->parent();
        login->firmaKodu()->setEditText(TestDatabase::kFacility);
        login->kullaniciAdi()->setText(TestDatabase::kUser);
        login->sifre()->setText(TestDatabase::kPassword);
        QTest::mouseClick(login->cxButton1(), Qt::LeftButton);
        QTimer::singleShot(0, this, [&] {
            litWhileRunning = caps.on;
            const QList<TFRMANAFORM *> mains = windows<TFRMANAFORM>();
            QCOMPARE(mains.size(), 1);
            if (end == u"close box")
                mains.first()->close();
            else if (end == u"Programdan Çıkış")
                mains.first()->programdanCikisClick(); // answered Yes
            else
                StartUp::endBySignal(*containers, SIGTERM);
        });
    });
    const int result = StartUp::run(m_program->path(), nullptr);
    PlatformServices::setCapsLock(nullptr);
    // Only the signal ends with 128 plus its number; closing the window and choosing Programdan
    // Çıkış both return 0.
    QCOMPARE(result, end == u"SIGTERM" ? 128 + SIGTERM : 0);
    QVERIFY(litWhileRunning);
    QCOMPARE(caps.on, litBefore);
    // Switched on and back off once; a light found on is never touched.
    QCOMPARE(caps.set, litBefore ? QList<bool>() : QList<bool>({true, false}));
}

// main builds an ArdemoApplication by hand instead of using QTEST_MAIN, so every test runs under
// the program's own application object.
int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
