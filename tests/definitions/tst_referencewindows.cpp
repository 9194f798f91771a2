/*
 * Tests the countries, provinces and districts windows, which share ReferenceListWindow, on a
 * fresh guest database opened by a data module for every test. make() builds the window for a kind
 * string, table() maps the same string to its table, and stored() counts that table's rows in the
 * guest file. Many tests are data-driven over kinds(), so each runs the same steps once per
 * window. Cells are edited through the grid's own editors and then committed.
 * Messages::ScriptedAnswers records the messages raised and answers the questions with buttons
 * queued by push().
 */
#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionlistview.h"
#include "definitionstest.h"
#include "definitionwindows.h"
#include "messages.h"
#include "oturum.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_il_tanim.h"
#include "tfrm_ilce_tanim.h"
#include "tfrm_ulke_tanimlari.h"
#include "transaction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The countries, provinces and districts windows on a real guest database.
class TestReferenceWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The guest module; tests reach its Database, Transaction and the province and district
    // datasets directly.
    std::unique_ptr<TFrm_DataModule> m_dm;

    // Any kind other than "ulke" or "il" yields the districts window, just as table() falls back
    // to ILCE_TANIM.
    std::unique_ptr<ReferenceListWindow> make(const QString &kind)
    {
        std::unique_ptr<ReferenceListWindow> w;
        if (kind == u"ulke")
            w = std::make_unique<TFrm_Ulke_Tanimlari>(m_dm.get());
        else if (kind == u"il")
            w = std::make_unique<TFrm_Il_Tanim>(m_dm.get());
        else
            w = std::make_unique<TFrm_Ilce_Tanim>(m_dm.get());
        w->show();
        return w;
    }
    static QString table(const QString &kind)
    {
        return kind == u"ulke" ? u"ULKE"_s : kind == u"il" ? u"IL_TANIM"_s : u"ILCE_TANIM"_s;
    }
    // Counts the rows stored in the guest database file for the kind's table.
    int stored(const QString &kind) const
    {
        return storedValue(m_db->guestPath(), u"SELECT COUNT(*) FROM "_s + table(kind)).toInt();
    }
    // Types into a cell as the clerk does: through the cell's own editor.
    static void typeCell(ReferenceListWindow *w, int row, const QString &field, const QString &text)
    {
        // The column is looked up by field name through columnOf, so tests do not depend on column
        // order. edit() opens the cell's delegate and indexWidget returns it; commitOpenEditor
        // then pushes the text into the model, as leaving the cell would.
        const QModelIndex idx = w->listModel()->index(row, w->listModel()->columnOf(field));
        w->grid()->setCurrentIndex(idx);
        w->grid()->edit(idx);
        auto *e = qobject_cast<QLineEdit *>(w->grid()->indexWidget(idx));
        QVERIFY(e);
        e->selectAll();
        e->insert(text);
        w->grid()->commitOpenEditor();
    }
    // These three kinds, in this order, are the data rows of every per-kind test.
    static QStringList kinds() { return {u"ulke"_s, u"il"_s, u"ilce"_s}; }

private slots:
    void init()
    {
        Oturum::clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->openGuestDatabase(m_db->guestPath());
    }
    void cleanup()
    {
        Oturum::clear();
        m_dm.reset();
        m_db.reset();
    }

    // Only the countries footer carries a label. For example, with 1234 stored rows the English
    // locale gives "Kayıt Sayısı : 1,234" for countries, and "1,234" for the other windows once
    // trimmed.
    void showsTheListWithItsFooter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("footerPrefix");
        QTest::newRow("ulke") << u"ulke"_s << u"Ülke Tanımları"_s
                              << QStringList{u"Kodu"_s, u"Ülke Adı"_s} << u"Kayıt Sayısı : "_s;
        QTest::newRow("il") << u"il"_s << u"İl Bilgileri"_s
                            << QStringList{u"Il Kodu"_s, u"İl Adı"_s} << QString();
        QTest::newRow("ilce") << u"ilce"_s << u"İlçe Bilgileri"_s
                              << QStringList{u"İl Adı"_s, u"İlçe Adı"_s} << QString();
    }
    void showsTheListWithItsFooter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QString, footerPrefix);
        auto w = make(kind);
        QCOMPARE(w->windowTitle(), title);
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(w->listModel()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        // The test needs at least one seeded row, and the list shows exactly as many rows as are
        // stored.
        const int n = stored(kind);
        QVERIFY(n > 0);
        QCOMPARE(w->listModel()->rowCount(), n);
        QCOMPARE(w->footerText(), (footerPrefix + QLocale(QLocale::English).toString(n)).trimmed());
        snapshot(w.get(), u"tanim_"_s + kind);
    }

    // Provinces are checked non-decreasing by KODU. The province window is closed with Tamam
    // before the districts window opens, whose rows are checked non-decreasing by IL_ID.
    void provincesAreOrderedByCodeAndDistrictsByProvince()
    {
        auto il = make(u"il"_s);
        fb::DataSet *iller = m_dm->Tbl_Il_Tanim;
        for (int r = 1; r < iller->recordCount(); ++r)
            QVERIFY(iller->value(r - 1, u"KODU"_s).toInt() <= iller->value(r, u"KODU"_s).toInt());
        il->tamamButton()->click();
        auto ilce = make(u"ilce"_s);
        fb::DataSet *ilceler = m_dm->Tbl_Ilce_Tanim;
        for (int r = 1; r < ilceler->recordCount(); ++r)
            QVERIFY(ilceler->value(r - 1, u"IL_ID"_s).toInt() <=
                    ilceler->value(r, u"IL_ID"_s).toInt());
    }

    void addThenCancelLeavesTheListAsStored_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &k : kinds())
            QTest::newRow(qPrintable(k)) << k;
    }
    // The add appends a row at the end and makes it current. After cells are typed, İptal closes
    // the window and the dataset is back to its stored count.
    void addThenCancelLeavesTheListAsStored()
    {
        QFETCH(QString, kind);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        auto w = make(kind);
        w->ekleButton()->click();
        const int row = w->dataSet()->currentRow();
        QCOMPARE(row, w->listModel()->rowCount() - 1);
        QCOMPARE(w->listModel()->rowCount(), before + 1);
        if (kind == u"ulke") {
            typeCell(w.get(), row, u"KODU"_s, u"ZZ"_s);
            typeCell(w.get(), row, u"ULKE"_s, u"ZİYA ÜLKESİ"_s);
        } else if (kind == u"il") {
            typeCell(w.get(), row, u"KODU"_s, u"99"_s);
            typeCell(w.get(), row, u"IL"_s, u"YENİ İL"_s);
        } else {
            typeCell(w.get(), row, u"ILCE"_s, u"YENİ İLÇE"_s);
        }
        QVERIFY(answers.shown().isEmpty());
        w->iptalButton()->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->dataSet()->recordCount(), before);
        // The transaction is committed before counting, so a row written into it would show; none
        // must.
        m_dm->Transaction->commitRetaining();
        QCOMPARE(stored(kind), before);
    }

    void addThenOkStoresTheRow_data() { addThenCancelLeavesTheListAsStored_data(); }
    // The name cell's editor is still open with text in it when Tamam is pressed, so Tamam must
    // commit it. insert() needs no selectAll here because the new cell is empty, and exactly one
    // row must be stored under that name.
    void addThenOkStoresTheRow()
    {
        QFETCH(QString, kind);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        auto w = make(kind);
        w->ekleButton()->click();
        const int row = w->dataSet()->currentRow();
        const QString nameField = kind == u"ulke" ? u"ULKE"_s : kind == u"il" ? u"IL"_s : u"ILCE"_s;
        if (kind != u"ilce")
            typeCell(w.get(), row, u"KODU"_s, kind == u"ulke" ? u"ZZ"_s : u"99"_s);
        // The last cell is still being typed into when "&Tamam" is pressed.
        const QModelIndex idx = w->listModel()->index(row, w->listModel()->columnOf(nameField));
        w->grid()->setCurrentIndex(idx);
        w->grid()->edit(idx);
        auto *e = qobject_cast<QLineEdit *>(w->grid()->indexWidget(idx));
        QVERIFY(e);
        e->insert(u"YENİ KAYIT"_s);
        w->tamamButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(kind), before + 1);
        QCOMPARE(storedValue(m_db->guestPath(), u"SELECT COUNT(*) FROM "_s + table(kind) +
                                                    u" WHERE "_s + nameField + u" = 'YENİ KAYIT'"_s)
                     .toInt(),
                 1);
    }

    void deleteThenCancelBringsTheRowBack_data() { addThenCancelLeavesTheListAsStored_data(); }
    // This needs at least three rows. The key of row 2 is remembered and row 1 is made current.
    // The first delete, answered No, removes nothing; the second, answered Yes, removes row 1, and
    // the former row 2 moves up into row 1 and stays current in both the dataset and the grid.
    void deleteThenCancelBringsTheRowBack()
    {
        QFETCH(QString, kind);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        auto w = make(kind);
        // The second row is deleted; the one below it takes its place and is selected.
        fb::DataSet *ds = w->dataSet();
        const QString key = ds->keyField();
        const QVariant below = ds->value(2, key);
        w->grid()->setCurrentIndex(w->listModel()->index(1, 1));
        QCOMPARE(ds->currentRow(), 1);
        answers.push(QMessageBox::No);
        w->silButton()->click();
        QCOMPARE(w->dataSet()->recordCount(), before);
        answers.push(QMessageBox::Yes);
        w->silButton()->click();
        QCOMPARE(answers.shown().size(), 2);
        QCOMPARE(answers.shown().last().defaultButton, QMessageBox::No);
        QCOMPARE(ds->currentRow(), 1);
        QCOMPARE(ds->value(key), below);
        QCOMPARE(w->grid()->currentIndex().row(), 1);
        const QString question = kind == u"ulke" ? u"Seçili ülke tanımını silmek istiyor musunuz?"_s
                                 : kind == u"il"
                                     ? u"Seçili İl tanımını silmek istiyor musunuz?"_s
                                     : u"Seçili İlçe tanımını silmek istiyor musunuz?"_s;
        // Each kind asks its own question, always with the caption Dikkat, a Warning icon and No
        // as the default button.
        QCOMPARE(answers.shown().last().text, question);
        QCOMPARE(answers.shown().last().caption, u"Dikkat"_s);
        QCOMPARE(answers.shown().last().icon, QMessageBox::Warning);
        QCOMPARE(w->dataSet()->recordCount(), before - 1);
        // İptal restores the deleted row in the dataset, and nothing stored has changed.
        w->iptalButton()->click();
        QCOMPARE(w->dataSet()->recordCount(), before);
        QCOMPARE(stored(kind), before);
    }

    // A province or district started with "add" and left empty is not stored.
    void anAddLeftEmptyIsNotStored_data() { addThenCancelLeavesTheListAsStored_data(); }
    // An add confirmed with nothing typed raises no message: the window closes, the row is
    // dropped, and the stored count is unchanged.
    void anAddLeftEmptyIsNotStored()
    {
        QFETCH(QString, kind);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        auto w = make(kind);
        w->ekleButton()->click();
        QCOMPARE(w->listModel()->rowCount(), before + 1);
        w->tamamButton()->click();
        QVERIFY(answers.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(w->dataSet()->recordCount(), before);
        QCOMPARE(stored(kind), before);
    }

    // A row without its code or name is refused with a message, when the clerk moves to
    // another row and at "&Tamam"; the cursor goes to the empty cell.
    void aRowWithoutCodeOrNameIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        // Each row names the field to type (an empty text clears it), the field left empty and the
        // message expected for it.
        const QString kodBos = u"Kodu girilmeyen kayıt yazılamaz. Lütfen kodu giriniz."_s;
        const QString ilBos = u"İl adı girilmeyen kayıt yazılamaz. Lütfen il adını giriniz."_s;
        QTest::newRow("new province, name only")
            << u"il"_s << true << u"IL"_s << u"YENİ İL"_s << u"KODU"_s << kodBos;
        QTest::newRow("new province, code only")
            << u"il"_s << true << u"KODU"_s << u"99"_s << u"IL"_s << ilBos;
        QTest::newRow("stored province, name cleared")
            << u"il"_s << false << u"IL"_s << QString() << u"IL"_s << ilBos;
        QTest::newRow("stored district, name cleared")
            << u"ilce"_s << false << u"ILCE"_s << QString() << u"ILCE"_s
            << u"İlçe adı girilmeyen kayıt yazılamaz. Lütfen ilçe adını giriniz."_s;
        QTest::newRow("new country, name only")
            << u"ulke"_s << true << u"ULKE"_s << u"KODSUZ"_s << u"KODU"_s << kodBos;
    }
    // Typing alone raises nothing. The first attempt to move to row 0 is refused with a single
    // message, and the grid and the dataset stay on the edited row. An added row is last; a stored
    // row is row 1, so its neighbour row 0 differs from it.
    void aRowWithoutCodeOrNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, added);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, empty);
        QFETCH(QString, message);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        auto w = make(kind);
        if (added)
            w->ekleButton()->click();
        const int row = added ? w->dataSet()->currentRow() : 1;
        typeCell(w.get(), row, field, text);
        QVERIFY(answers.shown().isEmpty());

        w->grid()->setCurrentIndex(w->listModel()->index(0, 0));
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, message);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QCOMPARE(w->grid()->currentIndex().row(), row);
        QCOMPARE(w->dataSet()->currentRow(), row);

        // A click on another row or the Up key: refused again, and the highlight stays with
        // the row the keyboard is on.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (const bool click : {true, false}) {
            answers.clear();
            // The other row is the one above, or the one below when the edited row is row 0, and
            // the Up or Down key is chosen to match.
            const QModelIndex other = w->listModel()->index(row > 0 ? row - 1 : row + 1, 0);
            w->grid()->scrollTo(other);
            if (click)
                QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {},
                                  w->grid()->visualRect(other).center());
            else
                QTest::keyClick(w->grid(), row > 0 ? Qt::Key_Up : Qt::Key_Down);
            // Queued handling of the click or key press runs before the checks.
            QCoreApplication::processEvents();
            QCOMPARE(answers.shown().size(), 1);
            QCOMPARE(w->grid()->currentIndex().row(), row);
            const QModelIndexList selected = w->grid()->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), row);
        }

        // Tamam is refused with the same message, the window stays open, and the cursor lands in
        // the column of the empty field.
        answers.clear();
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, message);
        QVERIFY(w->isVisible());
        QCOMPARE(w->grid()->currentIndex().row(), row);
        QCOMPARE(w->grid()->currentIndex().column(), w->listModel()->columnOf(empty));
        w->iptalButton()->click();
        QCOMPARE(stored(kind), before);
    }

    // A filter that matches no province empties the list, so Sil reports that there is nothing to
    // delete. The filter is cleared afterwards.
    void deleteOnAnEmptyListIsReported()
    {
        Messages::ScriptedAnswers answers;
        auto w = make(u"il"_s);
        w->dataSet()->setFilter({{u"IL"_s, u"YOK BÖYLE İL"_s}});
        w->silButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Silinecek kayıt bulunamadı !"_s);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        w->dataSet()->setFilter({});
    }

    // setData on the code cell of a stored country returns false. The name change is saved, and no
    // row with the code TR ever appears.
    void aStoredCountrysCodeIsNeverChanged()
    {
        Messages::ScriptedAnswers answers;
        auto w = make(u"ulke"_s);
        QVERIFY(w->dataSet()->locate(u"KODU"_s, u"TC"_s));
        const int row = w->dataSet()->currentRow();
        DefinitionListModel *m = w->listModel();
        QVERIFY(!m->setData(m->index(row, 0), u"TR"_s));
        typeCell(w.get(), row, u"ULKE"_s, u"TÜRKİYE CUMHURİYETİ"_s);
        w->tamamButton()->click();
        QCOMPARE(
            storedValue(m_db->guestPath(), u"SELECT ULKE FROM ULKE WHERE KODU = 'TC'"_s).toString(),
            u"TÜRKİYE CUMHURİYETİ"_s);
        QCOMPARE(storedValue(m_db->guestPath(), u"SELECT COUNT(*) FROM ULKE WHERE KODU = 'TR'"_s)
                     .toInt(),
                 0);
    }

    // The add puts the cursor on the code column, and the dataset stays in Insert until the code
    // is committed. After that it is in Browse and the row is written.
    void aNewCountryIsWrittenOnceItsCodeIsTyped()
    {
        Messages::ScriptedAnswers answers;
        auto w = make(u"ulke"_s);
        w->ekleButton()->click();
        const int row = w->dataSet()->currentRow();
        QCOMPARE(w->grid()->currentIndex().column(), 0);
        QCOMPARE(w->dataSet()->state(), fb::DataSet::State::Insert);
        typeCell(w.get(), row, u"KODU"_s, u"XK"_s);
        QCOMPARE(w->dataSet()->state(), fb::DataSet::State::Browse);
        // Written into the transaction, not yet committed.
        fb::Statement st(m_dm->Database, m_dm->Transaction);
        st.setSql(u"SELECT COUNT(*) FROM ULKE WHERE KODU = 'XK'"_s);
        QCOMPARE(st.fetchAll().first().first().toInt(), 1);
        // The code cell of a written row is closed.
        QVERIFY(!(w->listModel()->flags(w->listModel()->index(row, 0)) & Qt::ItemIsEditable));
    }

    // A new country with a name but no code is refused at Tamam with a warning, and the window
    // stays open. cancel() drops that insert, and an add with nothing typed then lets Tamam close
    // the window; nothing is stored either way.
    void aNewCountryWithoutCodeIsNotWritten()
    {
        Messages::ScriptedAnswers answers;
        const int before = stored(u"ulke"_s);
        auto w = make(u"ulke"_s);
        w->ekleButton()->click();
        const int row = w->dataSet()->currentRow();
        typeCell(w.get(), row, u"ULKE"_s, u"KODSUZ"_s);
        w->tamamButton()->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QVERIFY(w->isVisible());
        // An add with nothing typed simply goes away.
        w->dataSet()->cancel();
        w->ekleButton()->click();
        w->tamamButton()->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(u"ulke"_s), before);
    }

    // Committing an existing code (TC) on a new row raises the explanation at once, and the row
    // stays in Insert.
    void aDuplicateCodeIsExplained()
    {
        Messages::ScriptedAnswers answers;
        auto w = make(u"ulke"_s);
        w->ekleButton()->click();
        typeCell(w.get(), w->dataSet()->currentRow(), u"KODU"_s, u"TC"_s);
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY(
            answers.shown().first().text.startsWith(u"Bu kod ile kayıtlı başka bir tanım var."_s));
        QCOMPARE(answers.shown().first().caption, u"Uyarı"_s);
        QCOMPARE(w->dataSet()->state(), fb::DataSet::State::Insert);
        w->iptalButton()->click();
    }

    // A province is posted with KODU 97, and the check confirms its ID is not 97, so the stored
    // IL_ID shows which of the two the district window writes. The district's province cell opens
    // as a combo of province names, and the cell then shows the chosen name. The stored IL_ID is
    // 97, the province's code.
    void aDistrictShowsItsProvincesName()
    {
        Messages::ScriptedAnswers answers;
        // A province whose code differs from its key.
        m_dm->Tbl_Il_Tanim->open();
        m_dm->Tbl_Il_Tanim->append();
        m_dm->Tbl_Il_Tanim->setValue(u"KODU"_s, 97);
        m_dm->Tbl_Il_Tanim->setValue(u"IL"_s, u"DENEME İLİ"_s);
        m_dm->Tbl_Il_Tanim->post();
        QVERIFY(m_dm->Tbl_Il_Tanim->value(u"ID"_s).toInt() != 97);
        auto w = make(u"ilce"_s);
        w->ekleButton()->click();
        const int row = w->dataSet()->currentRow();
        const QModelIndex idx = w->listModel()->index(row, 0);
        w->grid()->setCurrentIndex(idx);
        w->grid()->edit(idx);
        auto *box = qobject_cast<QComboBox *>(w->grid()->indexWidget(idx));
        QVERIFY(box);
        const int i = box->findText(u"DENEME İLİ"_s);
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        w->grid()->commitOpenEditor();
        typeCell(w.get(), row, u"ILCE"_s, u"DENEME İLÇESİ"_s);
        QCOMPARE(w->listModel()->index(row, 0).data().toString(), u"DENEME İLİ"_s);
        w->tamamButton()->click();
        QCOMPARE(storedValue(m_db->guestPath(),
                             u"SELECT IL_ID FROM ILCE_TANIM WHERE ILCE = 'DENEME İLÇESİ'"_s)
                     .toInt(),
                 97);
    }

    // The current province's districts are counted by IL_ID equal to its KODU. After the province
    // is deleted with Yes and saved with Tamam, the same count is unchanged.
    void deletingAProvinceLeavesItsDistricts()
    {
        Messages::ScriptedAnswers answers;
        auto w = make(u"il"_s);
        const int kodu = w->dataSet()->value(u"KODU"_s).toInt();
        const int districts =
            storedValue(m_db->guestPath(),
                        u"SELECT COUNT(*) FROM ILCE_TANIM WHERE IL_ID = "_s + QString::number(kodu))
                .toInt();
        answers.push(QMessageBox::Yes);
        w->silButton()->click();
        w->tamamButton()->click();
        QCOMPARE(
            storedValue(m_db->guestPath(),
                        u"SELECT COUNT(*) FROM ILCE_TANIM WHERE IL_ID = "_s + QString::number(kodu))
                .toInt(),
            districts);
    }

    void addingAndDeletingNeedTheirRights_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("add");
        for (const QString &k : kinds()) {
            QTest::newRow(qPrintable(k + u" ekle"_s)) << k << true;
            QTest::newRow(qPrintable(k + u" sil"_s)) << k << false;
        }
    }
    // The first session has no add right (first flag) and no delete right (third flag). The second
    // holds empty values in all five flags and is allowed both. İptal then undoes the change.
    void addingAndDeletingNeedTheirRights()
    {
        QFETCH(QString, kind);
        QFETCH(bool, add);
        Messages::ScriptedAnswers answers;
        const int before = stored(kind);
        Oturum::setKullanici(u"memur"_s, 0, 1, 0, 1, 0);
        auto w = make(kind);
        answers.push(QMessageBox::Yes);
        (add ? w->ekleButton() : w->silButton())->click();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().text, u"Bu işlem için yetkiniz bulunmamaktadır."_s);
        QCOMPARE(w->dataSet()->recordCount(), before);
        // A user from an older version, whose flags hold nothing, may do both.
        Oturum::setKullanici(u"eski"_s, {}, {}, {}, {}, {});
        answers.clear();
        answers.push(QMessageBox::Yes);
        (add ? w->ekleButton() : w->silButton())->click();
        QCOMPARE(w->dataSet()->recordCount(), add ? before + 1 : before - 1);
        w->iptalButton()->click();
    }

    // Only the guest module is given; each factory returns a dialog of its own window class.
    void factoriesMakeTheWindows()
    {
        const auto f = definitionWindowFactories(nullptr, m_dm.get(), QString());
        std::unique_ptr<QDialog> d(f.countries(nullptr));
        QVERIFY(qobject_cast<TFrm_Ulke_Tanimlari *>(d.get()));
        d.reset(f.provinces(nullptr));
        QVERIFY(qobject_cast<TFrm_Il_Tanim *>(d.get()));
        d.reset(f.districts(nullptr));
        QVERIFY(qobject_cast<TFrm_Ilce_Tanim *>(d.get()));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed for the Q_OBJECT class declared in this
// .cpp file.
QTEST_MAIN(TestReferenceWindows)
#include "tst_referencewindows.moc"
