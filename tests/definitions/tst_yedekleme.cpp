/*
 * Tests the backup page and the automatic backup helpers against a fresh test database folder,
 * with a settings file written into a temporary program folder. Messages::ScriptedAnswers records
 * every message shown and hands back pushed answers, so each test checks the texts, captions and
 * buttons a clerk would see, along with the files left on disk. The cases cover saving the page's
 * settings, backing up and then restoring behind a confirmation, cancelling a running backup, Alt
 * keys, admin-only access, the rules for when an automatic backup is due, and a failed automatic
 * run reported once at the next start.
 */
#include "backupset.h"
#include "backupsettings.h"
#include "database.h"
#include "definitionstest.h"
#include "definitionwindows.h"
#include "messages.h"
#include "testdatabase.h"
#include "tfrm_yedekleme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The backup page and the automatic backups, on a real database folder and settings files.
class TstYedekleme : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test slot. Clearing Oturum keeps a user set by one test out of the next,
    // and replacing the three members gives each test a new database, program folder and empty
    // backup folder.
    void init()
    {
        Oturum::clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_program = std::make_unique<QTemporaryDir>();
        writeDbAyar(m_program->path(), m_db->folder());
        m_backups = std::make_unique<QTemporaryDir>();
    }

    void pageKeepsItsSettings()
    {
        Messages::ScriptedAnswers answers;
        {
            // The window lives only inside this block; the checks after it use only the message
            // log and what the save left on disk.
            TFrm_Yedekleme w(m_program->path());
            QCOMPARE(w.saklanacakSpin()->value(), 14);
            QVERIFY(w.gunIlkAcilisCheck()->isChecked());
            QVERIFY(!w.cikistaCheck()->isChecked());
            w.klasorEdit()->setText(m_backups->path());
            w.saklanacakSpin()->setValue(7);
            w.cikistaCheck()->setChecked(true);
            w.kaydetButton()->click();
        }
        // Saved, and the clerk is told so.
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Yedekleme ayarları kaydedildi."_s);
        QCOMPARE(answers.shown().first().caption, u"Bilgi"_s);
        QCOMPARE(answers.shown().first().icon, QMessageBox::Information);
        // Reading the values back from the settings file proves they were saved and not just held
        // in the widgets; atFirstStart stays true from its default.
        const BackupSettings::Values v = BackupSettings::read(m_program->path());
        QCOMPARE(v.folder, m_backups->path());
        QCOMPARE(v.keep, 7);
        QVERIFY(v.atFirstStart);
        QVERIFY(v.atExit);
        QVERIFY(QFile::exists(m_program->path() + u"/Ayarlar/Yedekleme.ini"_s));
    }

    void backupNowThenRestoreAsksFirst()
    {
        Messages::ScriptedAnswers answers;
        TFrm_Yedekleme w(m_program->path());
        // The fixed clock makes the set's listed name exactly "13.12.2026 05:27:00", which both
        // this test and the restore prompt expect.
        w.saat = [] { return QDateTime(QDate(2026, 12, 13), QTime(5, 27, 0)); };
        w.klasorEdit()->setText(m_backups->path());
        w.show();
        w.simdiYedekleButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY2(answers.shown().first().text.startsWith(u"Yedek alındı ve denetlendi"_s),
                 qPrintable(answers.shown().first().text));
        // A finished backup leaves the bar full, and its single row shows in column 2 that it was
        // checked.
        QCOMPARE(w.progressBar()->value(), w.progressBar()->maximum());
        QCOMPARE(w.setList()->topLevelItemCount(), 1);
        QCOMPARE(w.setList()->topLevelItem(0)->text(0), u"13.12.2026 05:27:00"_s);
        QCOMPARE(w.setList()->topLevelItem(0)->text(2), u"Denetlendi"_s);
        snapshot(&w, u"yedekleme"_s);

        // A guest entered after the backup: what a restore would lose.
        fb::Database g;
        g.setDatabaseName(m_db->guestPath());
        g.open();
        g.executeImmediate(u"INSERT INTO KIMLIK (ID, ADI, DURUMU) VALUES (9, 'Sonra', '0')"_s);
        g.close();

        bool restarted = false;
        // Records whether a restore completed, so the test can tell a declined restore from an
        // accepted one.
        w.onRestored = [&restarted] { restarted = true; };
        {
            // A real box: Enter takes its default button, which must be "Hayır".
            Messages::setAnswerer({});
            // The zero-delay timer fires inside the modal box's own event loop, which the click
            // below starts. It reads the box's text and default button and then presses Return.
            QString text;
            bool noIsDefault = false;
            QTimer::singleShot(0, this, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                text = box->text();
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                QTest::keyClick(box, Qt::Key_Return);
            });
            w.geriYukleButton()->click();
            QVERIFY(noIsDefault);
            QVERIFY(text.contains(u"13.12.2026 05:27:00 tarihli yedek geri yüklenecek"_s));
            QVERIFY(text.contains(QDir::toNativeSeparators(m_db->guestPath())));
        }
        // Return picked the default "No", so nothing was restored and the guest added after the
        // backup is still there.
        QVERIFY(!restarted);
        QCOMPARE(storedValue(m_db->guestPath(), u"SELECT COUNT(*) FROM KIMLIK"_s).toInt(), 1);

        // A fresh script answers Yes; two messages are expected, the warning with Yes and No
        // buttons and the result.
        Messages::ScriptedAnswers again;
        again.push(QMessageBox::Yes);
        w.geriYukleButton()->click();
        QCOMPARE(again.shown().size(), 2);
        QCOMPARE(again.shown()[0].caption, u"Dikkat"_s);
        QCOMPARE(again.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(again.shown()[1].text.startsWith(u"Yedek geri yüklendi"_s));
        QVERIFY(restarted);
        // The row added after the backup is gone, and two files ending in ".eski" are left in the
        // database folder.
        QCOMPARE(storedValue(m_db->guestPath(), u"SELECT COUNT(*) FROM KIMLIK"_s).toInt(), 0);
        QCOMPARE(QDir(m_db->folder()).entryList({u"*.eski"_s}, QDir::Files).size(), 2);
    }

    // The backup runs while the window keeps answering: "İptal" stops it, nothing is left
    // behind, and the window cannot be closed in the middle.
    void cancelledBackupLeavesNothing()
    {
        Messages::ScriptedAnswers answers;
        TFrm_Yedekleme w(m_program->path());
        w.klasorEdit()->setText(m_backups->path());
        w.show();
        QVERIFY(!w.iptalButton()->isEnabled());
        bool enabledWhileWorking = false;
        bool stayedOpen = false;
        // The timer runs while the backup is in progress, which proves the window still handles
        // events. A reject at that moment must leave the window visible before İptal is pressed.
        QTimer::singleShot(0, this, [&] {
            enabledWhileWorking = w.iptalButton()->isEnabled();
            w.reject();
            stayedOpen = w.isVisible();
            w.iptalButton()->click();
        });
        w.simdiYedekleButton()->click();
        QVERIFY(enabledWhileWorking);
        QVERIFY(stayedOpen);
        QVERIFY(!w.iptalButton()->isEnabled());
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY2(answers.shown().first().text.contains(u"İşlem iptal edildi."_s),
                 qPrintable(answers.shown().first().text));
        QCOMPARE(w.setList()->topLevelItemCount(), 0);
        // No set folder, hidden or not, stays in the backup folder after the cancel.
        QVERIFY(QDir(m_backups->path())
                    .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    // Every button's Alt key is its own; a folder left empty is named before a backup.
    void keysAndWordsAsAClerkExpects()
    {
        Messages::ScriptedAnswers answers;
        TFrm_Yedekleme w(m_program->path());
        QHash<QChar, QString> keys;
        // For each button text with an '&', the character after it, upper-cased, must not already
        // belong to another button. Exactly two buttons are expected to carry such a key.
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
            const QString t = b->text();
            const qsizetype amp = t.indexOf(u'&');
            // Texts with no '&', or with '&' as the last character, have no Alt key and are
            // skipped.
            if (amp < 0 || amp + 1 >= t.size())
                continue;
            const QChar key = t[amp + 1].toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(keys.value(key) + u" / "_s + t));
            keys.insert(key, t);
        }
        QCOMPARE(keys.size(), 2);
        // With the folder empty, the backup is refused with one message and no set is made.
        w.klasorEdit()->clear();
        w.simdiYedekleButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Önce yedekleme klasörünü seçiniz."_s);
    }

    void onlyAdministratorsOpenThePage()
    {
        Messages::ScriptedAnswers answers;
        const auto f = definitionWindowFactories(nullptr, nullptr, m_program->path());
        // With the last flag at 0 the factory returns no window and shows one message; with it at
        // 1 it returns the backup page.
        Oturum::setKullanici(u"memur"_s, 1, 1, 1, 1, 0);
        QCOMPARE(f.backups(nullptr), nullptr);
        QCOMPARE(answers.shown().size(), 1);
        Oturum::setKullanici(u"yonetici"_s, 0, 0, 0, 0, 1);
        std::unique_ptr<QDialog> d(f.backups(nullptr));
        QVERIFY(qobject_cast<TFrm_Yedekleme *>(d.get()));
        QCOMPARE(d->windowTitle(), u"Yedekleme"_s);
        Oturum::clear();
    }

    // Expected results: the start backup is due when first-start is on and the last automatic date
    // is before today or was never set. The exit backup follows atExit even when today's backup
    // was made. A folder of one space counts as none chosen.
    void automaticBackupIsDue_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("atFirstStart");
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("dueAtStart");
        QTest::addColumn<bool>("dueAtExit");
        const QDate today(2026, 12, 13);
        QTest::newRow("first start of the day")
            << u"/y"_s << true << false << today.addDays(-1) << true << false;
        QTest::newRow("second start") << u"/y"_s << true << false << today << false << false;
        QTest::newRow("never made") << u"/y"_s << true << true << QDate() << true << true;
        QTest::newRow("at exit only") << u"/y"_s << false << true << today << false << true;
        QTest::newRow("no folder chosen") << u" "_s << true << true << QDate() << false << false;
    }
    // Each row is checked at both moments against the same fixed day.
    void automaticBackupIsDue()
    {
        QFETCH(QString, folder);
        QFETCH(bool, atFirstStart);
        QFETCH(bool, atExit);
        QFETCH(QDate, last);
        QFETCH(bool, dueAtStart);
        QFETCH(bool, dueAtExit);
        BackupSettings::Values v;
        v.folder = folder;
        v.atFirstStart = atFirstStart;
        v.atExit = atExit;
        v.lastAutomatic = last;
        const QDate today(2026, 12, 13);
        QCOMPARE(BackupSettings::due(v, BackupSettings::Moment::Start, today), dueAtStart);
        QCOMPARE(BackupSettings::due(v, BackupSettings::Moment::Exit, today), dueAtExit);
    }

    void failedAutomaticBackupIsShownAtNextStart()
    {
        // The backup folder cannot be made: a file stands where it should be.
        const QString blocked = m_backups->filePath(u"dosya"_s);
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        BackupSettings::Values v;
        // Nothing can be created under an ordinary file, so the automatic run has to fail at
        // making its folder.
        v.folder = blocked + u"/Yedek"_s;
        QVERIFY(BackupSettings::write(m_program->path(), v));

        const QDateTime now(QDate(2026, 12, 13), QTime(23, 10, 5));
        // After the failure the last automatic date stays unset, so the backup stays due, and the
        // reason is saved for the next start.
        QVERIFY(!runAutomaticBackup(m_program->path(), nullptr, now));
        v = BackupSettings::read(m_program->path());
        QVERIFY(!v.lastAutomatic.isValid());
        QVERIFY(v.lastFailure.contains(u"Yedekleme klasörü oluşturulamadı"_s));

        Messages::ScriptedAnswers answers;
        // The first call shows the saved failure with its time; the second shows nothing because
        // the failure was cleared once it was shown.
        showPendingBackupFailure(m_program->path(), nullptr);
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY(answers.shown().first().text.contains(u"Otomatik yedek alınamadı (13.12.2026 "
                                                      "23:10:05)"_s));
        QVERIFY(answers.shown().first().text.contains(u"Yedekleme klasörü oluşturulamadı"_s));
        // Told once.
        showPendingBackupFailure(m_program->path(), nullptr);
        QCOMPARE(answers.shown().size(), 1);

        // A good automatic run marks the day.
        v = BackupSettings::read(m_program->path());
        // With a usable folder the next run succeeds: it stores today's date, clears the failure
        // and leaves one set.
        v.folder = m_backups->path();
        QVERIFY(BackupSettings::write(m_program->path(), v));
        QVERIFY(runAutomaticBackup(m_program->path(), nullptr, now));
        v = BackupSettings::read(m_program->path());
        QCOMPARE(v.lastAutomatic, now.date());
        QVERIFY(v.lastFailure.isEmpty());
        QCOMPARE(Backup::listSets(m_backups->path()).size(), 1);
    }

private:
    // These are held through pointers so that init can replace them before each test, which frees
    // the previous test's objects.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_backups;
};

QTEST_MAIN(TstYedekleme)
#include "tst_yedekleme.moc"
