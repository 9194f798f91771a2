/*
 * Drives the users window on a fresh firm registry for every test, clicking its buttons and typing
 * into its editors the way a clerk would. init() clears the session, builds a TestDatabase and
 * opens its folder as the registry of a firm data module. Each test builds its own window on that
 * module, and the window is destroyed when the test ends, before cleanup() drops the module and
 * then the database. Results are read back in two ways: from the module's Tbl_Kullanici dataset,
 * and from the firm database file through storedRows and storedValue. Messages::ScriptedAnswers
 * records every message the window raises in shown(), and push() queues the button the next
 * question is answered with.
 */
#include "database.h"
#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionstest.h"
#include "definitionwindows.h"
#include "messages.h"
#include "oturum.h"
#include "passwordhash.h"
#include "recordeditor.h"
#include "testdatabase.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_kullanici.h"
#include "transaction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The users window on a real registry, on the offscreen platform.
class TestKullanici : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The firm module whose registry the window edits; tests also read and move its Tbl_Kullanici
    // dataset directly to check what the window did.
    std::unique_ptr<TFrm_DataModule_Firma> m_firma;

    // The window is shown so that focus, visibility and enabled states behave as on screen; the
    // caller owns it through the returned pointer.
    std::unique_ptr<TFrm_Kullanici> openWindow()
    {
        auto w = std::make_unique<TFrm_Kullanici>(m_firma.get());
        w->show();
        return w;
    }
    // Replaces the whole text of a field's line edit, as typing over a selection would. If the
    // editor is missing, is not a QLineEdit or is disabled, the QVERIFY returns from this helper
    // only: the test is marked failed but the caller carries on.
    static void type(TFrm_Kullanici *w, const QString &field, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(w->editor()->editor(field));
        QVERIFY(e && e->isEnabled());
        e->selectAll();
        e->insert(text);
    }
    // Gives nullptr when the field's editor is not a QCheckBox; callers dereference it directly.
    static QCheckBox *check(TFrm_Kullanici *w, const QString &field)
    {
        return qobject_cast<QCheckBox *>(w->editor()->editor(field));
    }
    // Starts an add, fills name and password and confirms with Tamam; the rights checkboxes stay
    // as the add sets them.
    void addUser(TFrm_Kullanici *w, const QString &name, const QString &password)
    {
        w->ekleButton()->click();
        type(w, u"KULLANICI_ADI"_s, name);
        type(w, u"SIFRE"_s, password);
        w->tamamButton()->click();
    }
    // Reads the firm database file by its path rather than through the module's dataset, so it
    // shows the stored rows.
    QList<QVariantList> stored(const QString &sql) const
    {
        return storedRows(m_db->firmaPath(), sql);
    }
    int storedUsers() const
    {
        return storedValue(m_db->firmaPath(), u"SELECT COUNT(*) FROM KULLANICI"_s).toInt();
    }

private slots:
    // The session is cleared first so that rights set by an earlier test do not carry over into
    // this one.
    void init()
    {
        Oturum::clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_firma = std::make_unique<TFrm_DataModule_Firma>();
        m_firma->openRegistry(m_db->folder());
    }
    void cleanup()
    {
        Oturum::clear();
        // Reset in the reverse order of creation: the module that opened the registry in the
        // database's folder goes before the database itself.
        m_firma.reset();
        m_db.reset();
    }

    // The seeded registry holds a single user, kUser, with every right ticked. Column 2 of the
    // list and the empty password editor show only the mask, never the stored value.
    void listAndEditorMaskThePassword()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), u"Kullanıcı Bilgisi"_s);
        QCOMPARE(w->pages()->tabText(0), u"Kullanıcı Listesi"_s);
        QCOMPARE(w->pages()->tabText(1), u"Kullanıcı Tanımları"_s);
        const QAbstractItemModel *m = w->list()->model();
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"Kullanıcı Adı"_s);
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u"Şifre"_s);
        QCOMPARE(m->index(0, 1).data().toString(), TestDatabase::kUser);
        QCOMPARE(m->index(0, 2).data().toString(), RecordEditor::kPasswordMask);
        auto *sifre = qobject_cast<QLineEdit *>(w->editor()->editor(u"SIFRE"_s));
        QVERIFY(sifre->text().isEmpty());
        QCOMPARE(sifre->placeholderText(), RecordEditor::kPasswordMask);
        QCOMPARE(sifre->echoMode(), QLineEdit::Password);
        for (const auto &[field, caption] : {std::pair{u"EKLE"_s, u"Ekle"_s},
                                             {u"DEGISTIR"_s, u"Değiştir"_s},
                                             {u"SIL"_s, u"Sil"_s},
                                             {u"INCELE"_s, u"İncele"_s},
                                             {u"YONETICI"_s, u"Yönetici"_s}}) {
            QCOMPARE(w->editor()->caption(field), caption);
            QVERIFY(check(w.get(), field)->isChecked());
        }
        // The second snapshot is taken after Değiştir has opened the seeded user in the editor.
        snapshot(w.get(), u"kullanici_listesi"_s);
        w->degistirButton()->click();
        snapshot(w.get(), u"kullanici_tanimlari"_s);
    }

    // Each row leaves exactly one of the two required fields empty and names the message expected
    // for it.
    void emptyNameOrPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << QString() << u"abc"_s << u"Kullanıcı Adı boş bırakılamaz"_s;
        QTest::newRow("password") << u"ali"_s << QString() << u"Şifre boş bırakılamaz"_s;
    }
    void emptyNameOrPasswordIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->ekleButton()->click();
        // An empty field is not typed into at all, so the editor keeps whatever the add left in
        // it.
        if (!name.isEmpty())
            type(w.get(), u"KULLANICI_ADI"_s, name);
        if (!password.isEmpty())
            type(w.get(), u"SIFRE"_s, password);
        // On refusal there is exactly one message, the window stays on the editor page (index 1)
        // with Tamam still enabled, and the registry still holds only the seeded user.
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, message);
        QCOMPARE(answers.shown().first().caption, Messages::kProgramTitle);
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(w->tamamButton()->isEnabled());
        QCOMPARE(storedUsers(), 1);
    }

    // A new user's password is stored as a hash, which verifies against the typed password but not
    // against the same text with a lower-case ş. Rows mid(1) drops the SIFRE column, leaving EKLE,
    // DEGISTIR, SIL and INCELE set and YONETICI clear.
    void aNewUserIsStoredWithAHashAndEveryRightButAdministrator()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        addUser(w.get(), u"ali"_s, u"Şifre-9"_s);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(w->pages()->currentIndex(), 0);
        const auto rows = stored(u"SELECT SIFRE, EKLE, DEGISTIR, SIL, INCELE, YONETICI "
                                 "FROM KULLANICI WHERE KULLANICI_ADI = 'ali'"_s);
        QCOMPARE(rows.size(), 1);
        const QString hash = rows[0][0].toString();
        QVERIFY(PasswordHash::isHash(hash));
        QVERIFY(PasswordHash::verify(hash, u"Şifre-9"_s));
        QVERIFY(!PasswordHash::verify(hash, u"şifre-9"_s));
        QCOMPARE(rows[0].mid(1), (QVariantList{1, 1, 1, 1, 0}));
        // Shown as the same mask as any other password.
        const int row = m_firma->Tbl_Kullanici->currentRow();
        // The new user's row is taken from the dataset's current row rather than from a fixed
        // position in the list.
        QCOMPARE(w->list()->model()->index(row, 2).data().toString(), RecordEditor::kPasswordMask);
    }

    // Only the name is changed and the password editor is left empty. The stored SIFRE must equal
    // the value read before the window opened, and must still verify against kPassword.
    void savingWithoutANewPasswordKeepsTheHash()
    {
        Messages::ScriptedAnswers answers;
        const QVariant before = storedValue(m_db->firmaPath(), u"SELECT SIFRE FROM KULLANICI"_s);
        auto w = openWindow();
        w->degistirButton()->click();
        type(w.get(), u"KULLANICI_ADI"_s, u"resepsiyon2"_s);
        w->tamamButton()->click();
        QVERIFY(answers.shown().isEmpty());
        const auto rows = stored(u"SELECT KULLANICI_ADI, SIFRE FROM KULLANICI"_s);
        QCOMPARE(rows[0][0].toString(), u"resepsiyon2"_s);
        QCOMPARE(rows[0][1], before);
        QVERIFY(PasswordHash::verify(rows[0][1].toString(), TestDatabase::kPassword));
    }

    // No answer is pushed and only one message appears: deleting the only administrator is refused
    // with a warning before any confirmation is asked, and the record stays.
    void theLastAdministratorCannotBeDeleted()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->silButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QVERIFY(answers.shown().first().text.startsWith(
            u"Yönetici yetkisi olan son kullanıcı silinemez."_s));
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 1);
    }

    // Unticking YONETICI on the only administrator is refused when Tamam is pressed. İptal then
    // drops the edit, so the stored flag is still 1.
    void theLastAdministratorCannotBeDemoted()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->degistirButton()->click();
        check(w.get(), u"YONETICI"_s)->click();
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY(answers.shown().first().text.startsWith(
            u"En az bir kullanıcının Yönetici yetkisi olmalıdır."_s));
        QCOMPARE(w->pages()->currentIndex(), 1);
        w->iptalButton()->click();
        QCOMPARE(storedValue(m_db->firmaPath(), u"SELECT YONETICI FROM KULLANICI"_s).toInt(), 1);

        // With a second administrator, the first may step down.
        answers.clear();
        w->ekleButton()->click();
        type(w.get(), u"KULLANICI_ADI"_s, u"mudur"_s);
        type(w.get(), u"SIFRE"_s, u"x1"_s);
        // New users start without YONETICI, as the earlier test shows, so one click ticks it and
        // makes mudur a second administrator.
        check(w.get(), u"YONETICI"_s)->click();
        w->tamamButton()->click();
        // With two administrators, the seeded user is made current again and may now lose the
        // right without any message.
        QVERIFY(m_firma->Tbl_Kullanici->locate(u"KULLANICI_ADI"_s, TestDatabase::kUser));
        w->degistirButton()->click();
        check(w.get(), u"YONETICI"_s)->click();
        w->tamamButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(storedValue(m_db->firmaPath(),
                             u"SELECT YONETICI FROM KULLANICI WHERE KULLANICI_ADI = 'resepsiyon'"_s)
                     .toInt(),
                 0);
    }

    // Adding ali makes two users. The delete is confirmed with Yes; its question has the caption
    // Bilgi and defaults to No. The dataset then holds one record until a later Değiştir followed
    // by İptal brings ali back.
    void deleteThenCancelBringsTheUserBack()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        addUser(w.get(), u"ali"_s, u"x"_s);
        QCOMPARE(storedUsers(), 2);
        QVERIFY(m_firma->Tbl_Kullanici->locate(u"KULLANICI_ADI"_s, u"ali"_s));
        answers.push(QMessageBox::Yes);
        w->silButton()->click();
        QCOMPARE(answers.shown().last().text, u"Kullanıcı kaydını silmek istiyor musunuz ?"_s);
        QCOMPARE(answers.shown().last().caption, u"Bilgi"_s);
        QCOMPARE(answers.shown().last().defaultButton, QMessageBox::No);
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 1);
        // A later change, then cancel.
        w->degistirButton()->click();
        w->iptalButton()->click();
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 2);
        QVERIFY(m_firma->Tbl_Kullanici->locate(u"KULLANICI_ADI"_s, u"ali"_s));
    }

    // Answering No to the delete question leaves both the seeded user and ali in the dataset.
    void deleteAnsweredNoKeepsTheUser()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        addUser(w.get(), u"ali"_s, u"x"_s);
        answers.push(QMessageBox::No);
        w->silButton()->click();
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 2);
    }

    // What was typed for a user, a password included, is saved as "&Tamam" saves it when the
    // clerk moves to another row of the list.
    void movingOnSavesTheTypedUser_data()
    {
        QTest::addColumn<bool>("added");
        QTest::newRow("a new user") << true;
        QTest::newRow("a new password for a stored user") << false;
    }
    // With added true, a new user veli gets a name and password; otherwise the seeded user is
    // opened with Değiştir and gets only a new password. Both cases then move the list to ali's
    // row.
    void movingOnSavesTheTypedUser()
    {
        QFETCH(bool, added);
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        fb::DataSet *ds = m_firma->Tbl_Kullanici;
        addUser(w.get(), u"ali"_s, u"x1"_s);
        const QString name = added ? u"veli"_s : TestDatabase::kUser;
        if (added) {
            w->ekleButton()->click();
            type(w.get(), u"KULLANICI_ADI"_s, name);
        } else {
            QVERIFY(ds->locate(u"KULLANICI_ADI"_s, name));
            w->degistirButton()->click();
        }
        type(w.get(), u"SIFRE"_s, u"Gizli-7"_s);
        // Switching to the list page alone is not the move; the save happens when the list's
        // current row changes below.
        w->pages()->setCurrentIndex(0);
        const int from = ds->currentRow();
        int to = -1;
        // ali's row is found by scanning the dataset, so the test does not depend on the order the
        // list shows.
        for (int r = 0; r < ds->recordCount(); ++r) {
            if (ds->value(r, u"KULLANICI_ADI"_s).toString() == u"ali")
                to = r;
        }
        w->list()->setCurrentIndex(w->list()->model()->index(to, 1));
        QVERIFY(from != to);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(ds->value(u"KULLANICI_ADI"_s).toString(), u"ali"_s);
        const auto rows =
            stored(u"SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = '"_s + name + u"'"_s);
        QCOMPARE(rows.size(), 1);
        QVERIFY(PasswordHash::verify(rows[0][0].toString(), u"Gizli-7"_s));
        // Kapat raises no question, since the move already saved the edit. The count is 3 with
        // veli added, or 2 when only a password changed.
        w->kapatButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(storedUsers(), added ? 3 : 2);
    }

    // A user that cannot be saved yet keeps the list on it and keeps the typed password.
    void anUnsavableUserKeepsTheListAndThePassword()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        fb::DataSet *ds = m_firma->Tbl_Kullanici;
        w->ekleButton()->click();
        const int added = ds->currentRow();
        type(w.get(), u"SIFRE"_s, u"Gizli-7"_s);
        w->pages()->setCurrentIndex(0);
        // The target is row 1 when the new row is row 0 and row 0 otherwise, so the move always
        // aims at a different row.
        w->list()->setCurrentIndex(w->list()->model()->index(added == 0 ? 1 : 0, 1));
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Kullanıcı Adı boş bırakılamaz"_s);
        QCOMPARE(w->list()->currentIndex().row(), added);
        QCOMPARE(ds->currentRow(), added);
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(w->tamamButton()->isEnabled());
        QCOMPARE(w->focusWidget(), w->editor()->editor(u"KULLANICI_ADI"_s));
        QCOMPARE(storedUsers(), 1);

        answers.clear();
        type(w.get(), u"KULLANICI_ADI"_s, u"veli"_s);
        w->pages()->setCurrentIndex(0);
        // The password is not typed again: the refused move kept it in the editor, and the saved
        // hash must verify against it.
        w->list()->setCurrentIndex(w->list()->model()->index(added == 0 ? 1 : 0, 1));
        QVERIFY(answers.shown().isEmpty());
        const auto rows = stored(u"SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'veli'"_s);
        QCOMPARE(rows.size(), 1);
        QVERIFY(PasswordHash::verify(rows[0][0].toString(), u"Gizli-7"_s));
    }

    // "Kullanıcı &Ekle" again while a user is being typed asks what becomes of it.
    void addAgainAsksAboutTheTypedUser_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("users");
        QTest::newRow("Yes") << QMessageBox::Yes << 2;
        QTest::newRow("No") << QMessageBox::No << 1;
    }
    // Yes saves veli, giving 2 users; No discards it, leaving 1. Either way a fresh add starts on
    // the editor page with an empty name, and Kapat then closes without another question because
    // that add holds nothing.
    void addAgainAsksAboutTheTypedUser()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, users);
        Messages::ScriptedAnswers answers;
        auto w = openWindow();
        w->ekleButton()->click();
        type(w.get(), u"KULLANICI_ADI"_s, u"veli"_s);
        type(w.get(), u"SIFRE"_s, u"Gizli-7"_s);
        answers.push(answer);
        w->ekleButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text,
                 u"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"_s);
        QCOMPARE(answers.shown().first().caption, u"Onay"_s);
        QCOMPARE(storedUsers(), users);
        QCOMPARE(w->pages()->currentIndex(), 1);
        QVERIFY(isEmptyValue(m_firma->Tbl_Kullanici->value(u"KULLANICI_ADI"_s)));
        w->kapatButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY(!w->isVisible());
        // Committing the module's transaction before counting again shows that the close left no
        // extra user waiting there.
        m_firma->IBTransaction->commitRetaining();
        QCOMPARE(storedUsers(), users);
    }

    // All administrator rights are cleared first, so the last-administrator rule that blocked the
    // delete earlier does not apply. The window then refuses to close while the registry holds no
    // user, or holds only an empty add, and closes once a full user has been saved.
    void closeNeedsAUser()
    {
        Messages::ScriptedAnswers answers;
        // A user from an older version that holds no administrator right.
        {
            // A separate connection is opened and closed within this block, before the window is
            // built.
            fb::Database db;
            db.setDatabaseName(m_db->firmaPath());
            db.open();
            db.executeImmediate(u"UPDATE KULLANICI SET YONETICI = 0"_s);
            db.close();
        }
        auto w = openWindow();
        answers.push(QMessageBox::Yes);
        w->silButton()->click();
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 0);
        w->kapatButton()->click();
        QCOMPARE(answers.shown().last().text, u"Kullanıcı ekleyiniz"_s);
        QVERIFY(w->isVisible());
        // An add left empty is no user either.
        w->ekleButton()->click();
        w->kapatButton()->click();
        QCOMPARE(answers.shown().last().text, u"Kullanıcı ekleyiniz"_s);
        QVERIFY(w->isVisible());
        answers.clear();
        w->ekleButton()->click();
        type(w.get(), u"KULLANICI_ADI"_s, u"yeni"_s);
        type(w.get(), u"SIFRE"_s, u"sifre"_s);
        check(w.get(), u"YONETICI"_s)->click();
        w->tamamButton()->click();
        w->kapatButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(storedUsers(), 1);
    }

    void closeAsksAboutPendingChanges_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("Yes") << QMessageBox::Yes << u"değişti"_s;
        QTest::newRow("No") << QMessageBox::No << TestDatabase::kUser;
    }
    // The answer is queued before the window opens. Yes stores the typed name and No keeps kUser,
    // and the window closes in both cases.
    void closeAsksAboutPendingChanges()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, storedName);
        Messages::ScriptedAnswers answers;
        answers.push(answer);
        auto w = openWindow();
        w->degistirButton()->click();
        type(w.get(), u"KULLANICI_ADI"_s, u"değişti"_s);
        w->pages()->setCurrentIndex(0);
        // Leaving the editor page disables Tamam while the typed change is still pending, so only
        // Kapat's question can settle it.
        QVERIFY(!w->tamamButton()->isEnabled());
        w->kapatButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text,
                 u"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"_s);
        QCOMPARE(answers.shown().first().caption, u"Onay"_s);
        QVERIFY(!w->isVisible());
        QCOMPARE(
            storedValue(m_db->firmaPath(), u"SELECT KULLANICI_ADI FROM KULLANICI"_s).toString(),
            storedName);
    }

    // The factories are built on the firm module with no guest module. The five rights passed to
    // setKullanici follow the column order EKLE, DEGISTIR, SIL, INCELE, YONETICI, which the
    // refusals below bear out.
    void rightsAreAppliedInTheWindow()
    {
        Messages::ScriptedAnswers answers;
        const auto f = definitionWindowFactories(m_firma.get(), nullptr, QString());
        // Without the administrator's right the window does not open.
        Oturum::setKullanici(u"memur"_s, 1, 1, 1, 1, 0);
        // Without YONETICI the users factory returns nullptr and shows the rights warning with a
        // Warning icon.
        QCOMPARE(f.users(nullptr), nullptr);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Bu işlem için yetkiniz bulunmamaktadır."_s);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QCOMPARE(answers.shown().first().icon, QMessageBox::Warning);
        // An administrator without the right to delete cannot delete.
        Oturum::setKullanici(u"yonetici"_s, 1, 1, 0, 1, 1);
        std::unique_ptr<QDialog> d(f.users(nullptr));
        auto *w = qobject_cast<TFrm_Kullanici *>(d.get());
        QVERIFY(w);
        w->show();
        answers.clear();
        // Yes is queued, yet only one message appears: the missing delete right is reported before
        // any confirmation, and the record stays.
        answers.push(QMessageBox::Yes);
        w->silButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Bu işlem için yetkiniz bulunmamaktadır."_s);
        QCOMPARE(m_firma->Tbl_Kullanici->recordCount(), 1);
    }
};

// QTEST_MAIN supplies main() for this suite; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestKullanici)
#include "tst_kullanici.moc"
