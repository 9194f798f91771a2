/*
 * Drives the facilities window through its buttons on a real database folder, checking its pages
 * and buttons, the rows stored in FIRMA_TANIM, and the guest database files created in the folder.
 * init builds a fresh TestDatabase, a program folder whose Db_Ayar.ini points at it, and the data
 * module with its facility table located on the test facility. cleanup destroys the module before
 * the folders. openWindow gives the window a fixed clock so the file name an add derives from the
 * time is known in advance. Messages::ScriptedAnswers records every message shown and supplies
 * queued answers to questions. User rights come from Oturum, which init clears before each test.
 */
#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionstest.h"
#include "definitionwindows.h"
#include "messages.h"
#include "oturum.h"
#include "recordeditor.h"
#include "testdatabase.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_firma_tanimlari.h"
#include "transaction.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

// The facilities window on a real database folder, on the offscreen platform.
class TestFirmaTanimlari : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Temporary program folder holding Ayarlar/Db_Ayar.ini, passed to the window as its program
    // path.
    std::unique_ptr<QTemporaryDir> m_program;
    // Data module owning the tables and the transaction, opened on the database folder in init.
    std::unique_ptr<TFrm_DataModule_Firma> m_firma;
    // Fixed time returned by the window's clock. New database names are built from it, so every
    // add in one test gets the same base name.
    const QDateTime m_now{QDate(2008, 5, 17), QTime(10, 29, 22)};

    // Builds and shows a window on the module and the program folder, with its saat clock replaced
    // by m_now.
    std::unique_ptr<TFrm_Firma_Tanimlari> openWindow()
    {
        auto w = std::make_unique<TFrm_Firma_Tanimlari>(m_firma.get(), m_program->path());
        w->saat = [this] { return m_now; };
        w->show();
        return w;
    }
    static void type(TFrm_Firma_Tanimlari *w, const QString &field, const QString &text)
    {
        // Fails the test when the field has no editor, its editor is not a line edit, or it is
        // disabled, so typing is only possible while a record is open for change.
        auto *e = qobject_cast<QLineEdit *>(w->editor()->editor(field));
        QVERIFY(e && e->isEnabled());
        // Typed as the clerk would; insert() counts as an edit, and takes any letter.
        e->selectAll();
        e->insert(text);
    }
    // Plain file names in the database folder, sorted, to show whether an action created or
    // removed a database.
    QStringList files() const { return QDir(m_db->folder()).entryList(QDir::Files, QDir::Name); }
    // Reads one value straight from the database file at firmaPath, not through the window's
    // dataset.
    QVariant stored(const QString &sql) const { return storedValue(m_db->firmaPath(), sql); }
    int storedFacilities() const { return stored(u"SELECT COUNT(*) FROM FIRMA_TANIM"_s).toInt(); }

private slots:
    // Oturum is cleared so no earlier test's user carries over.
    void init()
    {
        Oturum::clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_program = std::make_unique<QTemporaryDir>();
        // Db_Ayar.ini must name the test folder before any window is built, since the window
        // reports its database folder from the program path.
        writeDbAyar(m_program->path(), m_db->folder());
        m_firma = std::make_unique<TFrm_DataModule_Firma>();
        m_firma->openRegistry(m_db->folder());
        m_firma->Tbl_Firmalar->open();
        // The window opens with the facility that this table is located on as the current one.
        QVERIFY(m_firma->Tbl_Firmalar->locate(u"FIRMA_KODU"_s, TestDatabase::kFacility));
    }
    void cleanup()
    {
        // The module goes first, while the database files still exist, then the database folder
        // and the program folder.
        m_firma.reset();
        m_db.reset();
        m_program.reset();
    }

    // Checks the captions, the single listed facility, and that Tamam and the code editor start
    // disabled until an action begins.
    void showsTheFacilitiesAndReadsTheFolder()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), u"Tesis Bilgileri"_s);
        QCOMPARE(w->pages()->tabText(0), u"Tanımlı Tesis Listesi"_s);
        QCOMPARE(w->pages()->tabText(1), u"Tesis Tanımları"_s);
        QCOMPARE(w->databaseFolder(), m_db->folder());
        QCOMPARE(w->list()->model()->rowCount(), 1);
        QCOMPARE(w->list()->model()->index(0, 1).data().toString(), TestDatabase::kFacility);
        // The heading keeps its trailing space.
        QCOMPARE(w->editor()->heading(), u"TESİS BİLGİLERİ "_s);
        QVERIFY(!w->tamamButton()->isEnabled());
        QVERIFY(!w->editor()->editor(u"FIRMA_KODU"_s)->isEnabled());
        snapshot(w.get(), u"tesis_listesi"_s);
        w->pages()->setCurrentIndex(1);
        snapshot(w.get(), u"tesis_tanimlari"_s);
    }

    // An add switches to the editor page; Tamam then copies the empty guest database under a name
    // taken from the clock and stores that name in the new row.
    void addCreatesTheDatabaseAndRecordsItsName()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->ekleButton()->click();
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(w->tamamButton()->isEnabled());
        type(w.get(), u"FIRMA_KODU"_s, u"OTEL2"_s);
        type(w.get(), u"TAHSISKODU"_s, u"99887"_s);
        snapshot(w.get(), u"tesis_ekle"_s);
        w->tamamButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(w->pages()->currentIndex(), 0);
        QVERIFY(!w->tamamButton()->isEnabled());
        // Year and time of day only.
        QVERIFY(QFile::exists(m_db->folder() + u"/2008_10_29_22.FDB"_s));
        // DATA_YOL holds the file name without its .FDB extension.
        QCOMPARE(
            stored(u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'OTEL2'"_s).toString(),
            u"2008_10_29_22"_s);
        // The copy is a guest database of its own.
        QCOMPARE(storedValue(m_db->folder() + u"/2008_10_29_22.FDB"_s,
                             u"SELECT ULKE FROM ULKE WHERE KODU = 'TC'"_s)
                     .toString(),
                 u"TÜRKİYE"_s);
    }

    // The existing file differs only in letter case, and both adds happen at the same fixed time.
    // The names are numbered from _2 upward, and the other file keeps its content.
    void aTakenNameIsNeverOverwritten()
    {
        Messages::ScriptedAnswers answers;
        // Another file of that name in other letters, and a second add in the same second.
        QFile other(m_db->folder() + u"/2008_10_29_22.fdb"_s);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("baska bir tesis");
        other.close();
        auto w = openWindow();
        for (const QString &code : {u"OTEL2"_s, u"OTEL3"_s}) {
            w->ekleButton()->click();
            type(w.get(), u"FIRMA_KODU"_s, code);
            w->tamamButton()->click();
        }
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(
            stored(u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'OTEL2'"_s).toString(),
            u"2008_10_29_22_2"_s);
        QCOMPARE(
            stored(u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'OTEL3'"_s).toString(),
            u"2008_10_29_22_3"_s);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("baska bir tesis"));
    }

    // Changing a facility edits only its row: no file is created, and DATA_YOL keeps the test
    // facility's value.
    void changeNeverTouchesFiles()
    {
        Messages::ScriptedAnswers answers;
        const QStringList before = files();
        auto w = openWindow();
        w->degistirButton()->click();
        QCOMPARE(w->pages()->currentIndex(), 1);
        type(w.get(), u"UNVANI"_s, u"Yeni Ünvan"_s);
        w->tamamButton()->click();
        QCOMPARE(files(), before);
        QCOMPARE(stored(u"SELECT UNVANI FROM FIRMA_TANIM"_s).toString(), u"Yeni Ünvan"_s);
        QCOMPARE(stored(u"SELECT DATA_YOL FROM FIRMA_TANIM"_s).toString(), TestDatabase::kFacility);
    }

    // After the save the module's Tbl_Firmalar shows the new value, so saving must refresh the
    // current facility.
    void saveRereadsTheCurrentFacility()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->degistirButton()->click();
        type(w.get(), u"TAHSISKODU"_s, u"55555"_s);
        w->tamamButton()->click();
        QCOMPARE(m_firma->Tbl_Firmalar->value(u"TAHSISKODU"_s).toString(), u"55555"_s);
    }

    // Cancel takes the unsaved row out of the list and creates no file. Committing the transaction
    // afterwards shows that the row was never posted.
    void cancelDropsTheAddedRow()
    {
        Messages::ScriptedAnswers answers;
        const QStringList before = files();
        auto w = openWindow();
        w->ekleButton()->click();
        type(w.get(), u"FIRMA_KODU"_s, u"OTEL2"_s);
        QCOMPARE(w->list()->model()->rowCount(), 2);
        w->iptalButton()->click();
        QCOMPARE(w->pages()->currentIndex(), 0);
        QCOMPARE(w->list()->model()->rowCount(), 1);
        QCOMPARE(files(), before);
        m_firma->IBTransaction->commitRetaining();
        QCOMPARE(storedFacilities(), 1);
    }

    // Tamam with no code shows one message under the program title and keeps the editor page open
    // with Tamam enabled.
    void emptyCodeIsRefused()
    {
        Messages::ScriptedAnswers answers;
        const QStringList before = files();
        auto w = openWindow();
        w->ekleButton()->click();
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Firma Kodu boş bırakılamaz"_s);
        QCOMPARE(answers.shown().first().caption, Messages::kProgramTitle);
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(w->tamamButton()->isEnabled());
        QCOMPARE(files(), before);
    }

    // With the empty database removed no copy can be made: a warning is shown, no row is stored,
    // and the page stays open. Cancel then leaves the count unchanged.
    void aMissingEmptyDatabaseIsReportedAndNothingSaved()
    {
        Messages::ScriptedAnswers answers;
        QVERIFY(QFile::remove(m_db->emptyGuestPath()));
        auto w = openWindow();
        w->ekleButton()->click();
        type(w.get(), u"FIRMA_KODU"_s, u"OTEL2"_s);
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QCOMPARE(answers.shown().first().icon, QMessageBox::Warning);
        QVERIFY(answers.shown().first().text.startsWith(
            u"Boş veri tabanı bulunamadı, tesisin veri tabanı oluşturulamadı:"_s));
        QCOMPARE(w->pages()->currentIndex(), 1);
        QCOMPARE(storedFacilities(), 1);
        w->iptalButton()->click();
        QCOMPARE(storedFacilities(), 1);
    }

    // A filter on a code that matches nothing empties the facility table, so Değiştir reports that
    // there is nothing to change. The filter is cleared at the end for later steps.
    void emptyFacilityListRefusesChange()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        m_firma->Tbl_Firma_Tanim->setFilter({{u"FIRMA_KODU"_s, u"YOK"_s}});
        w->degistirButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Değiştirilecek firma kaydı bulunamadı !"_s);
        QCOMPARE(answers.shown().first().caption, u"Bilgi"_s);
        QCOMPARE(w->pages()->currentIndex(), 0);
        m_firma->Tbl_Firma_Tanim->setFilter({});
    }

    void closeAsksAboutPendingChanges_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("storedName");
        // Yes stores the typed name; No keeps the test facility's original name.
        QTest::newRow("Yes") << QMessageBox::Yes << u"Değişen Otel"_s;
        QTest::newRow("No") << QMessageBox::No << u"Deneme Oteli"_s;
    }
    void closeAsksAboutPendingChanges()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, storedName);
        Messages::ScriptedAnswers answers;
        // The queued answer is used for the first question shown.
        answers.push(answer);
        auto w = openWindow();
        w->degistirButton()->click();
        type(w.get(), u"UNVANI"_s, u"Değişen Otel"_s);
        // Leaving the page ends editing but keeps what was typed pending.
        w->pages()->setCurrentIndex(0);
        // Editing is off, yet the row still holds the typed change, so closing must still ask.
        QVERIFY(!w->editor()->isEditingEnabled());
        w->kapatButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text,
                 u"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"_s);
        QCOMPARE(answers.shown().first().caption, u"Onay"_s);
        QCOMPARE(answers.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
        // The window closes with either answer.
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(u"SELECT UNVANI FROM FIRMA_TANIM"_s).toString(), storedName);
    }

    void closeWithoutPendingChangesAsksNothing()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->kapatButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        // Closing also closes the facility table.
        QVERIFY(!m_firma->Tbl_Firma_Tanim->isOpen());
    }

    // Yes on close during an add runs the same save as Tamam, database file included.
    void closeYesDuringAddSavesWithItsDatabase()
    {
        Messages::ScriptedAnswers answers;
        answers.push(QMessageBox::Yes);
        auto w = openWindow();
        w->ekleButton()->click();
        type(w.get(), u"FIRMA_KODU"_s, u"OTEL2"_s);
        w->kapatButton()->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(
            stored(u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'OTEL2'"_s).toString(),
            u"2008_10_29_22"_s);
        QVERIFY(QFile::exists(m_db->folder() + u"/2008_10_29_22.FDB"_s));
    }

    // A facility typed in is saved, with its guest database, when the clerk moves to another
    // row of the list; one without a code keeps the list on it and says why.
    void movingOnSavesTheTypedFacility_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("with a code") << u"OTEL2"_s;
        QTest::newRow("without a code") << QString();
    }
    void movingOnSavesTheTypedFacility()
    {
        QFETCH(QString, code);
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        fb::DataSet *ds = m_firma->Tbl_Firma_Tanim;
        w->ekleButton()->click();
        if (!code.isEmpty())
            type(w.get(), u"FIRMA_KODU"_s, code);
        type(w.get(), u"UNVANI"_s, u"Yeni Otel"_s);
        w->pages()->setCurrentIndex(0);
        // Row of the added facility in the dataset. The list is then moved to the other row: row 1
        // if the new one is row 0, otherwise row 0.
        const int added = ds->currentRow();
        QTableView *list = w->list();
        // Column 1 holds the facility code, as the list check in
        // showsTheFacilitiesAndReadsTheFolder shows.
        list->setCurrentIndex(list->model()->index(added == 0 ? 1 : 0, 1));
        if (code.isEmpty()) {
            QCOMPARE(answers.shown().size(), 1);
            QCOMPARE(answers.shown().first().text, u"Firma Kodu boş bırakılamaz"_s);
            // Without a code the list and the dataset stay on the new row, the editor page comes
            // back, and focus goes to the code field.
            QCOMPARE(list->currentIndex().row(), added);
            QCOMPARE(ds->currentRow(), added);
            QCOMPARE(w->pages()->currentIndex(), 1);
            QVERIFY(w->tamamButton()->isEnabled());
            QCOMPARE(w->focusWidget(), w->editor()->editor(u"FIRMA_KODU"_s));
            QCOMPARE(storedFacilities(), 1);
            return;
        }
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(storedFacilities(), 2);
        QCOMPARE(
            stored(u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'OTEL2'"_s).toString(),
            u"2008_10_29_22"_s);
        QVERIFY(QFile::exists(m_db->folder() + u"/2008_10_29_22.FDB"_s));
        // The list went where the clerk asked.
        QCOMPARE(ds->value(u"FIRMA_KODU"_s).toString(), TestDatabase::kFacility);
        QCOMPARE(list->currentIndex().row(), ds->currentRow());
        // Closing afterwards asks nothing, since the row was already saved.
        w->kapatButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(storedFacilities(), 2);
    }

    // "Tesis &Ekle" again while a facility is being typed asks what becomes of it.
    void addAgainAsksAboutTheTypedFacility_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("facilities");
        // Yes saves the first facility before starting a new one; No drops it. Either way a new
        // empty row follows.
        QTest::newRow("Yes") << QMessageBox::Yes << 2;
        QTest::newRow("No") << QMessageBox::No << 1;
    }
    void addAgainAsksAboutTheTypedFacility()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, facilities);
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->ekleButton()->click();
        type(w.get(), u"FIRMA_KODU"_s, u"OTEL2"_s);
        answers.push(answer);
        w->ekleButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text,
                 u"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"_s);
        QCOMPARE(answers.shown().first().caption, u"Onay"_s);
        QCOMPARE(storedFacilities(), facilities);
        // A fresh facility to type into.
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(isEmptyValue(m_firma->Tbl_Firma_Tanim->value(u"FIRMA_KODU"_s)));
        // The list holds the stored facilities plus the new unsaved row.
        QCOMPARE(w->list()->model()->rowCount(), facilities + 1);
        // The new row is still empty, so closing adds no second question.
        w->kapatButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        // Committing shows that the empty new row was never posted.
        m_firma->IBTransaction->commitRetaining();
        QCOMPARE(storedFacilities(), facilities);
    }

    // An add with nothing typed is dropped without a question on close.
    void anAddLeftEmptyIsDroppedOnClose()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->ekleButton()->click();
        w->kapatButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        m_firma->IBTransaction->commitRetaining();
        QCOMPARE(storedFacilities(), 1);
    }

    void folderDialogFillsTheNotificationFolder()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        QString prompt;
        // klasorSec replaces the folder dialog: it captures the prompt and returns the scratch
        // folder.
        w->klasorSec = [&](QWidget *, const QString &p) {
            prompt = p;
            return m_db->scratch();
        };
        w->degistirButton()->click();
        w->klasorButton()->click();
        QCOMPARE(prompt, u"EGM dosyası oluşturulacak klasörü seçiniz:"_s);
        // The chosen path is stored with native separators, the row stays in Edit, and focus moves
        // on to TAHSISKODU.
        QCOMPARE(m_firma->Tbl_Firma_Tanim->value(u"EGMKLASORU"_s).toString(),
                 QDir::toNativeSeparators(m_db->scratch()));
        QCOMPARE(m_firma->Tbl_Firma_Tanim->state(), fb::DataSet::State::Edit);
        QCOMPARE(w->focusWidget(), w->editor()->editor(u"TAHSISKODU"_s));
        // Lost by cancel.
        m_firma->Tbl_Firma_Tanim->setValue(u"EGMKLASORU"_s, u"/baska"_s);
        w->iptalButton()->click();
        QCOMPARE(m_firma->Tbl_Firma_Tanim->value(u"EGMKLASORU"_s).toString(), m_db->scratch());
    }

    void folderLongerThanItsColumnIsRefused()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        // A slash plus 501 letters gives a 502-character path, over the 500 the message allows.
        const QString deep = u"/"_s + QString(501, u'k');
        w->klasorSec = [&](QWidget *, const QString &) { return deep; };
        w->degistirButton()->click();
        const QVariant before = m_firma->Tbl_Firma_Tanim->value(u"EGMKLASORU"_s);
        w->klasorButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text,
                 u"Seçilen klasörün yolu en çok 500 karakter olabilir. Daha kısa yollu bir klasör "
                 "seçiniz."_s);
        // The refused path leaves the field exactly as it was.
        QCOMPARE(m_firma->Tbl_Firma_Tanim->value(u"EGMKLASORU"_s), before);
    }

    void onlyAnAdministratorOpensTheWindow()
    {
        Messages::ScriptedAnswers answers;
        // The factory checks the session's rights before building the window. The memur user gets
        // a message and a null window; the eski user, with its five values left empty, gets the
        // facilities window.
        const auto f = definitionWindowFactories(m_firma.get(), nullptr, m_program->path());
        Oturum::setKullanici(u"memur"_s, 1, 1, 1, 1, 0);
        QCOMPARE(f.facilities(nullptr), nullptr);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Bu işlem için yetkiniz bulunmamaktadır."_s);
        Oturum::setKullanici(u"eski"_s, {}, {}, {}, {}, {});
        std::unique_ptr<QDialog> d(f.facilities(nullptr));
        QVERIFY(qobject_cast<TFrm_Firma_Tanimlari *>(d.get()));
        d.reset();
        // And adding needs the right to add.
        Oturum::setKullanici(u"yonetici"_s, 0, 1, 1, 1, 1);
        auto w = openWindow();
        answers.clear();
        // An add by this user shows one message and puts no new row into the list.
        w->ekleButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(w->list()->model()->rowCount(), 1);
        // Clears the session again so that no user is left set after this test.
        Oturum::clear();
    }
};

// Creates a full application object, which the windows under test need.
QTEST_MAIN(TestFirmaTanimlari)
#include "tst_firmatanimlari.moc"
