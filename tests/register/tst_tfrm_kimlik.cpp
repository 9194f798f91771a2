/*
 * GUI tests for the identity-entry window TFrm_Kimlik, run through QtTest as a clerk would use it.
 * Each test opens the window in a mode with ac, fills rows with yaz or clicks the buttons, and
 * then checks three things: the data set from ds(), the rows stored through o, and the message
 * boxes recorded by m_cevap. A single KayitOrtami serves the whole run. init resets it, reopens
 * the data set and makes a fresh answer script before every test, and cleanup destroys the window.
 * Any answer a click will ask for must be pushed onto m_cevap before that click.
 */
#include "fieldeditors.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "oturum.h"
#include "tfrm_kimlik.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// Identity number the tests treat as accepted: entering it raises no warning, while "12345678901"
// does.
const QString kTcGecerli = QStringLiteral("10000000146");

// A complete foreign guest as the clerk types it on the first page.
const QList<QPair<QString, QString>> kYabanciMisafir = {{"ODANO", "21"},
                                                        {"UYRUK", "ALMANYA"},
                                                        {"CINSIYET", "K"},
                                                        {"KIMLIKBELGESITURU", "P"},
                                                        {"SERINO", "C01X00T47"},
                                                        {"ADI", "ANNA"},
                                                        {"SOYADI", "MÜLLER"},
                                                        {"DOGUMTARIHI", "29.10.1985"},
                                                        {"IKAMETADRESI", "HAUPTSTR. 1 BERLIN"}};

} // namespace

// Test slots run in declaration order, each between init and cleanup. The private helpers are not
// slots, so QtTest does not run them as tests.
class TestTFrmKimlik : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and deleted in cleanupTestCase. Its database and data module
    // outlive every test, and only init's bosalt call stands between one test's rows and the next.
    KayitOrtami *o = nullptr;
    // Owned here, so each call to ac destroys any window left open by an earlier ac in the same
    // test before it builds the new one.
    std::unique_ptr<TFrm_Kimlik> m_w;
    // Rebuilt by init for each test, so answers queued or messages recorded in one test never
    // reach the next.
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    // Every check on the form's current record goes through this data set, which the window edits
    // directly.
    fb::DataSet *ds() { return o->dm.Tbl_Kimlik; }

    // KimlikFormModu is set before the window is built. Mode 1 starts a new guest (the data set is
    // in Insert at once), and mode 2 opens the row the data set stands on. Returns nullptr when
    // the window is never exposed, so QVERIFY(ac(...)) fails the test there.
    TFrm_Kimlik *ac(int mode)
    {
        KimlikFormModu = mode;
        m_w = std::make_unique<TFrm_Kimlik>(&o->dm);
        m_w->show();
        if (!QTest::qWaitForWindowExposed(m_w.get()))
            return nullptr;
        return m_w.get();
    }

    // Types into a row of either page and presses Enter, as the clerk does (or leaves the
    // value in the editor for a button to write).
    void yaz(const QString &field, const QString &text, bool enter = true)
    {
        // A field belongs to the first page if that grid has an editor for it; otherwise the
        // second page is used.
        KimlikGrid *grid =
            m_w->genelBilgiler()->editor(field) ? m_w->genelBilgiler() : m_w->detayBilgileri();
        FieldEditor *e = grid->editor(field);
        QVERIFY2(e, qPrintable(field));
        // The row is made current before its value changes, so the grid sees the edit on the row
        // the clerk would be on.
        grid->focusRow(field);
        if (auto *s = qobject_cast<ChoiceFieldEditor *>(e)) {
            // Choice editors are driven by their item data, the stored letter such as "K", not by
            // the shown text. If no item carries that data, findData gives -1 and the combo box is
            // left with no selection.
            s->comboBox()->setCurrentIndex(s->comboBox()->findData(text));
        } else {
            // Every other editor, lookups included, is filled through its QLineEdit. For a lookup
            // such as UYRUK the caller passes the shown name, for example "ALMANYA", not the
            // stored code.
            auto *le = qobject_cast<QLineEdit *>(e->input());
            QVERIFY(le);
            le->setText(text);
        }
        // With enter false the text stays only in the editor, for a button such as "&Kaydet" to
        // write.
        if (enter)
            QTest::keyClick(e->input(), Qt::Key_Return);
    }

    void yabanciMisafirYaz()
    {
        // Rows are typed in the list's order, each followed by Enter. Together they fill every row
        // a non-TC guest needs for a save to pass, as requiredFields relies on.
        for (const auto &[field, text] : kYabanciMisafir)
            yaz(field, text);
    }

private slots:
    void initTestCase()
    {
        Oturum::clear();
        o = new KayitOrtami;
        // Every test depends on this connection. If it fails here, the later tests are not run
        // against a half-made environment.
        QVERIFY(o->db.isValid());
    }
    void cleanupTestCase() { delete o; }

    void init()
    {
        // Empties the environment, then reopens the data set, so each test starts from the same
        // empty stored list.
        o->bosalt();
        ds()->open();
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
    }
    void cleanup()
    {
        m_w.reset();
        m_cevap.reset();
    }

    // Pins the window's layout: page titles, row order, category headings, captions, caption
    // colours and button texts. The captions are reused word for word by the missing-field
    // messages.
    void pagesHoldTheRowsInOrder()
    {
        QVERIFY(ac(1));
        KimlikGrid *g = m_w->genelBilgiler();
        QCOMPARE(m_w->windowTitle(), "Konaklayan Kimlik Bilgi Girişi");
        QCOMPARE(m_w->sayfalar()->tabText(0), "Genel Bilgiler");
        QCOMPARE(m_w->sayfalar()->tabText(1), "Detay Bilgileri");
        // This order is also the order of the missing-field list and of focus moves after Enter.
        // For example, Enter on DOGUMTARIHI moves to NUFKAYIL.
        QCOMPARE(g->fields(), QStringList({"GELISTARIHI", "GELISSAATI", "ODANO", "UYRUK",
                                           "CINSIYET", "KIMLIKBELGESITURU", "SERINO", "TCKIMLIKNO",
                                           "ADI", "SOYADI", "BABAADI", "ANAADI", "DOGUMTARIHI",
                                           "NUFKAYIL", "NUFKAYILCE", "IKAMETADRESI"}));
        QCOMPARE(g->categories(), QStringList{"KİMLİK BİLGİLERİ"});
        // The trailing space is part of the caption; requiredFields expects "Doğum Tarihi " with
        // it in the refusal text.
        QCOMPARE(g->caption("DOGUMTARIHI"), "Doğum Tarihi ");
        QCOMPARE(g->caption("TCKIMLIKNO"), "TC.Kimlik No");
        QCOMPARE(g->captionColor("ODANO"), QColor(Qt::red));
        QCOMPARE(g->captionColor("ANAADI"), QColor(Qt::blue));
        KimlikGrid *d = m_w->detayBilgileri();
        QCOMPARE(d->categories(), QStringList({"NÜFUS BİLGİLERİ", "DİĞER BİLGİLER"}));
        // Only the second page's size is pinned; its rows are reached by name elsewhere.
        QCOMPARE(d->fields().size(), 14);
        QCOMPARE(d->caption("EVTELEFONU"), "Ev Telefonu ");
        // Second-page captions carry no colour of their own and use the palette's text colour.
        QCOMPARE(d->captionColor("EVTELEFONU"), d->palette().color(QPalette::Text));
        QCOMPARE(m_w->yeniKayitButton()->text(), "&Yeni Kayıt");
        QCOMPARE(m_w->kayitSilButton()->text(), "Kayıt &Sil");
        QCOMPARE(m_w->kaydetButton()->text(), "&Kaydet");
        QCOMPARE(m_w->vazgecButton()->text(), "&Vazgeç");
        // Without a close-button hint the title bar offers no close box; closing goes through
        // "&Vazgeç" or close(), which failedSaveKeepsTheFormAndLeavesNoPhantom uses.
        QVERIFY(!(m_w->windowFlags() & Qt::WindowCloseButtonHint));
    }

    void newModeStartsARecordFromTheClock()
    {
        // Taken one second early so that a clock tick between this line and the window stamping
        // its time still passes. At 10:00:05 the bound is 10:00:04, and a stamp of 10:00:05 is
        // accepted.
        const QTime before = QTime::currentTime().addSecs(-1);
        QVERIFY(ac(1));
        QCOMPARE(ds()->state(), fb::DataSet::State::Insert);
        QCOMPARE(ds()->value("GELISTARIHI").toDate(), QDate::currentDate());
        QVERIFY(ds()->value("GELISSAATI").toTime() >= before);
        QCOMPARE(ds()->value("DURUMU").toInt(), 0);
        // A new record already has an ID before anything is typed. Later tests use that ID to find
        // the stored row.
        QVERIFY(ds()->value("ID").toLongLong() > 0);
        // The new record opens on ODANO, the first row after the two that were stamped from the
        // clock.
        QCOMPARE(m_w->genelBilgiler()->currentField(), "ODANO");
        QCOMPARE(m_w->sayfalar()->currentIndex(), 0);
    }

    void editorsLimitInputToTheColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("maxLength");
        // Each row names a field and the maxLength its QLineEdit must carry.
        QTest::newRow("room") << "ODANO" << 10;
        QTest::newRow("identity number") << "TCKIMLIKNO" << 11;
        QTest::newRow("serial") << "SERINO" << 30;
        QTest::newRow("address") << "IKAMETADRESI" << 250;
        QTest::newRow("notes") << "OZELNOT" << 500;
    }
    void editorsLimitInputToTheColumns()
    {
        QFETCH(QString, field);
        QFETCH(int, maxLength);
        QVERIFY(ac(1));
        // Same page choice as yaz, because OZELNOT is not on the first page.
        KimlikGrid *grid =
            m_w->genelBilgiler()->editor(field) ? m_w->genelBilgiler() : m_w->detayBilgileri();
        auto *le = qobject_cast<QLineEdit *>(grid->editor(field)->input());
        QCOMPARE(le->maxLength(), maxLength);
        // Five characters over the limit. QLineEdit cuts text passed to setText down to maxLength,
        // so 15 X's in ODANO become 10.
        le->setText(QString(maxLength + 5, u'X'));
        QCOMPARE(le->text().size(), maxLength);
    }

    // A value entered on the first page is written to the database at once (the data set goes back
    // to Browse) but is not committed. A second-page value stays in the data set's Edit buffer.
    void firstPageWritesThroughSecondWaits()
    {
        QVERIFY(ac(1));
        yaz("ODANO", "305");
        QCOMPARE(ds()->state(), fb::DataSet::State::Browse);
        const qint64 id = ds()->value("ID").toLongLong();
        // Inside the transaction: the row is there, the other connection does not see it.
        fb::Statement s(o->dm.Database, o->dm.Transaction);
        s.setSql("select odano from kimlik where id = :id");
        s.setParam(0, id);
        // value(0) on an empty result gives an empty variant, so a missing row fails the
        // comparison rather than crashing.
        QCOMPARE(s.fetchAll().value(0).value(0).toString(), "305");
        QVERIFY(o->kayitli(id).isEmpty());

        m_w->sayfalar()->setCurrentIndex(1);
        // Switching pages puts the second page on its first row, DOGUMYERI.
        QCOMPARE(m_w->detayBilgileri()->currentField(), "DOGUMYERI");
        yaz("MESLEGI", "AŞÇI");
        QCOMPARE(ds()->state(), fb::DataSet::State::Edit);
        QCOMPARE(ds()->value("MESLEGI").toString(), "AŞÇI");
    }

    // An impossible date is refused in the editor: nothing reaches the data set, the hint quotes
    // the typed text and focus stays on the row. 2024 is a leap year, so 29.02.2024 is then taken
    // and focus moves to NUFKAYIL.
    void impossibleDateIsRefusedInTheEditor()
    {
        QVERIFY(ac(1));
        yaz("DOGUMTARIHI", "31.02.2024");
        auto *e = m_w->genelBilgiler()->editor("DOGUMTARIHI");
        QVERIFY(e->hint().contains("31.02.2024"));
        QVERIFY(!ds()->value("DOGUMTARIHI").isValid());
        QCOMPARE(m_w->genelBilgiler()->currentField(), "DOGUMTARIHI");
        yaz("DOGUMTARIHI", "29.02.2024");
        QCOMPARE(ds()->value("DOGUMTARIHI").toDate(), QDate(2024, 2, 29));
        QVERIFY(e->hint().isEmpty());
        QCOMPARE(m_w->genelBilgiler()->currentField(), "NUFKAYIL");
    }

    // The combo box shows names, while the data set receives the letter carried as item data.
    void pickListsStoreTheLetter()
    {
        QVERIFY(ac(1));
        auto *s =
            qobject_cast<ChoiceFieldEditor *>(m_w->genelBilgiler()->editor("KIMLIKBELGESITURU"));
        QStringList shown;
        for (int i = 0; i < s->comboBox()->count(); ++i)
            shown << s->comboBox()->itemText(i);
        QCOMPARE(shown, QStringList({"Pasaport", "Avrupa Birliği Kimliği", "Nüfus Hüviyet Cüzdanı",
                                     "Ehliyet", "Diğer"}));
        yaz("KIMLIKBELGESITURU", "N");
        yaz("CINSIYET", "K");
        QCOMPARE(ds()->value("KIMLIKBELGESITURU").toString(), "N");
        QCOMPARE(ds()->value("CINSIYET").toString(), "K");
    }

    // Each row gives what is typed, the name that must be among the offered names, and the code
    // that Enter stores.
    void countryLookupNarrowsByNameOrCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "TÜRK"
                              << "TÜRKİYE"
                              << "TC";
        QTest::newRow("code") << "TC"
                              << "TÜRKİYE"
                              << "TC";
        QTest::newRow("lower-case name") << "alman"
                                         << "ALMANYA"
                                         << "DEU";
        QTest::newRow("code of another") << "DEU"
                                         << "ALMANYA"
                                         << "DEU";
    }
    // The country lookup holds 249 entries. Typing a name's beginning in any case, or a code,
    // narrows the offers to fewer than ten. Enter stores the code and leaves the name in the
    // editor.
    void countryLookupNarrowsByNameOrCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        QFETCH(QString, stored);
        QVERIFY(ac(1));
        auto *e = qobject_cast<LookupFieldEditor *>(m_w->genelBilgiler()->editor("UYRUK"));
        QCOMPARE(e->entryCount(), 249);
        e->lineEdit()->setFocus();
        // keyClicks sends one key at a time, so the narrowing runs after each character, as it
        // does for a clerk.
        QTest::keyClicks(e->lineEdit(), typed);
        QVERIFY(e->offeredNames().contains(offered));
        QVERIFY(e->offeredNames().size() < 10);
        QTest::keyClick(e->lineEdit(), Qt::Key_Return);
        QCOMPARE(ds()->value("UYRUK").toString(), stored);
        QCOMPARE(e->lineEdit()->text(), offered);
    }

    // A code typed in full is offered first and taken from the drop-down as well; a name's
    // beginning still narrows.
    void exactCodeIsOfferedFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("stored");
        QTest::newRow("TC") << "TC"
                            << "TÜRKİYE"
                            << "TC";
        QTest::newRow("tc") << "tc"
                            << "TÜRKİYE"
                            << "TC";
        QTest::newRow("TCD") << "TCD"
                             << "ÇAD"
                             << "TCD";
        QTest::newRow("name") << "ALMAN"
                              << "ALMANYA"
                              << "DEU";
    }
    // An exact code match is ranked first, even against names that merely begin with the typed
    // letters. For "TCD", ÇAD comes first although "TC" is also a prefix of it. The match ignores
    // case ("tc").
    void exactCodeIsOfferedFirst()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, stored);
        QVERIFY(ac(1));
        auto *e = qobject_cast<LookupFieldEditor *>(m_w->genelBilgiler()->editor("UYRUK"));
        e->lineEdit()->setFocus();
        QTest::keyClicks(e->lineEdit(), typed);
        QVERIFY(!e->offeredNames().isEmpty());
        QCOMPARE(e->offeredNames().first(), first);
        // Down and Enter in the drop-down: its first entry.
        QAbstractItemView *list = e->lineEdit()->completer()
                                      ? e->lineEdit()->completer()->popup()
                                      : e->findChild<QCompleter *>()->popup();
        // The popup appears after the typing is handled, so QTRY_VERIFY polls until it is visible
        // rather than checking once.
        QTRY_VERIFY(list->isVisible());
        // Down selects the first entry and Return accepts it, which must store that entry's code
        // just as typing and Enter do.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(ds()->value("UYRUK").toString(), stored);
        QCOMPARE(e->lineEdit()->text(), first);
    }

    // Province and district lookups store the name itself. The district list holds all 973 entries
    // whatever province is chosen, so KADIKÖY is accepted next to ANKARA.
    void provincesAndDistrictsStoreNames()
    {
        QVERIFY(ac(1));
        auto *il = qobject_cast<LookupFieldEditor *>(m_w->genelBilgiler()->editor("NUFKAYIL"));
        auto *ilce = qobject_cast<LookupFieldEditor *>(m_w->genelBilgiler()->editor("NUFKAYILCE"));
        QCOMPARE(il->entryCount(), 81);
        yaz("NUFKAYIL", "ANKARA");
        // Not narrowed by the province chosen.
        QCOMPARE(ilce->entryCount(), 973);
        yaz("NUFKAYILCE", "KADIKÖY");
        QCOMPARE(ds()->value("NUFKAYIL").toString(), "ANKARA");
        QCOMPARE(ds()->value("NUFKAYILCE").toString(), "KADIKÖY");
    }

    // A refused save names the missing rows under its text, in the order they are shown,
    // and puts the keyboard on the first of them.
    void requiredFields_data()
    {
        // The changes are written straight into the data set after the foreign guest has been
        // typed. missing lists the expected captions, and an empty list means the save must pass.
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QStringList>("missing");
        // The citizen rows without UYRUK, so the rows below can add or drop values from it.
        const QVariantMap tc = {{"TCKIMLIKNO", kTcGecerli},
                                {"BABAADI", "ALİ"},
                                {"ANAADI", "AYŞE"},
                                {"NUFKAYIL", "ANKARA"},
                                {"NUFKAYILCE", "ÇANKAYA"}};
        QTest::newRow("foreign, citizen fields empty")
            << QVariantMap{{"UYRUK", "DEU"}} << QStringList();
        QTest::newRow("TC, citizen fields empty")
            << QVariantMap{{"UYRUK", "TC"}}
            << QStringList{"TC.Kimlik No", "Baba Adı", "Ana Adı", "Kayıtlı Olduğu İl",
                           "Kayıtlı Olduğu İlçe"};
        QVariantMap tcFull = tc;
        tcFull.insert("UYRUK", "TC");
        QTest::newRow("TC, citizen fields filled") << tcFull << QStringList();
        QVariantMap tcNoMother = tcFull;
        // A null QVariant empties one row of the otherwise complete TC set.
        tcNoMother.insert("ANAADI", QVariant());
        QTest::newRow("TC, no mother's name") << tcNoMother << QStringList{"Ana Adı"};
        // Only the exact upper-case "TC" triggers the citizen rows.
        QTest::newRow("lower-case tc is not TC") << QVariantMap{{"UYRUK", "tc"}} << QStringList();
        QTest::newRow("no room") << QVariantMap{{"ODANO", QVariant()}} << QStringList{"Oda No"};
        QTest::newRow("no birth date")
            << QVariantMap{{"DOGUMTARIHI", QVariant()}} << QStringList{"Doğum Tarihi "};
        // ADI is row 9, BABAADI row 11 and IKAMETADRESI row 16 in the first page's order. The
        // captions are therefore listed in that order, not in the order of this map.
        QTest::newRow("several, in the order shown")
            << QVariantMap{{"IKAMETADRESI", QVariant()},
                           {"ADI", QVariant()},
                           {"UYRUK", "TC"},
                           {"TCKIMLIKNO", kTcGecerli},
                           {"NUFKAYIL", "ANKARA"},
                           {"NUFKAYILCE", "ÇANKAYA"},
                           {"ANAADI", "AYŞE"}}
            << QStringList{"Adı", "Baba Adı", "İkametgah Adresi"};
        // A value made only of spaces counts as filled; nothing is trimmed before the check.
        QTest::newRow("blanks count as filled")
            << QVariantMap{{"ODANO", " "}, {"ADI", "  "}, {"SOYADI", " "}, {"SERINO", " "}}
            << QStringList();
    }
    void requiredFields()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QStringList, missing);
        QVERIFY(ac(1));
        yabanciMisafirYaz();
        const qint64 id = ds()->value("ID").toLongLong();
        // setValue goes around the editors, so only the save's own check decides which rows are
        // missing.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            ds()->setValue(it.key(), it.value());
        // The clerk is on the other page when the save is refused.
        m_w->sayfalar()->setCurrentIndex(1);
        m_w->kaydetButton()->click();
        // Exactly one message either way: the success note or the warning, never both.
        QCOMPARE(m_cevap->shown().size(), 1);
        if (missing.isEmpty()) {
            QCOMPARE(m_cevap->shown().first().text, "Bilgiler kaydedildi.");
            QCOMPARE(m_cevap->shown().first().caption, Messages::kProgramTitle);
            QVERIFY(!m_w->isVisible());
            const QVariantMap row = o->kayitli(id);
            // The expected value is the override when the row has one, otherwise what
            // kYabanciMisafir typed. For "blanks count as filled", ADI is "  ".
            QCOMPARE(row.value("ADI").toString(), changes.value("ADI", "ANNA").toString());
            QCOMPARE(row.value("UYRUK").toString(), changes.value("UYRUK", "DEU").toString());
        } else {
            // For "no room" the text is "Eksik Bilgi Girdiniz!\nOda No": the heading, then one
            // caption per line.
            QCOMPARE(m_cevap->shown().first().text,
                     QStringList(QStringList{"Eksik Bilgi Girdiniz!"} + missing).join(u'\n'));
            QCOMPARE(m_cevap->shown().first().caption, "Uyarı");
            QCOMPARE(m_cevap->shown().first().icon, QMessageBox::Warning);
            QVERIFY(m_w->isVisible());
            QVERIFY(o->kayitli(id).isEmpty());
            KimlikGrid *genel = m_w->genelBilgiler();
            // Every expected missing row lies on the first page, so the refusal switches back to
            // page 0 and leaves the keyboard in the first missing row's editor.
            QCOMPARE(m_w->sayfalar()->currentIndex(), 0);
            QCOMPARE(genel->caption(genel->currentField()), missing.first());
            QCOMPARE(m_w->focusWidget(), genel->editor(genel->currentField())->input());
        }
    }

    // A TC number that fails the check warns when Enter is pressed, but the value is still written
    // and can be saved. Choosing TÜRKİYE by name stores the code TC.
    void refusedIdentityNumberWarnsAndIsStillSaved()
    {
        QVERIFY(ac(1));
        yabanciMisafirYaz();
        yaz("UYRUK", "TÜRKİYE");
        yaz("BABAADI", "ALİ");
        yaz("ANAADI", "AYŞE");
        yaz("NUFKAYIL", "ANKARA");
        yaz("NUFKAYILCE", "ÇANKAYA");
        // Cleared so that only the identity-number warning is counted.
        m_cevap->clear();
        yaz("TCKIMLIKNO", "12345678901");
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList{"T.C. Kimlik No Yanlış Lütfen Kontrol Ediniz."});
        QCOMPARE(m_cevap->shown().first().caption, "Uyarı");
        QCOMPARE(m_w->genelBilgiler()->currentField(), "TCKIMLIKNO");
        QCOMPARE(ds()->value("TCKIMLIKNO").toString(), "12345678901");
        m_cevap->clear();
        yaz("TCKIMLIKNO", kTcGecerli);
        // A valid number raises no message at all.
        QVERIFY(m_cevap->shown().isEmpty());
        yaz("TCKIMLIKNO", "12345678901");
        // Entered again so the saved row carries the refused number.
        const qint64 id = ds()->value("ID").toLongLong();
        m_cevap->clear();
        m_w->kaydetButton()->click();
        QCOMPARE(metinler(m_cevap->shown()), QStringList{"Bilgiler kaydedildi."});
        QCOMPARE(o->kayitli(id).value("TCKIMLIKNO").toString(), "12345678901");
        QCOMPARE(o->kayitli(id).value("UYRUK").toString(), "TC");
    }

    // "&Vazgeç" asks before it throws away what the clerk did; "Hayır", also Enter's answer,
    // keeps the window and the typing. Without changes it closes at once.
    void cancelAsksWhenTheFormHoldsChanges_data()
    {
        // mode is passed to ac. change names what is done before "&Vazgeç". asks says whether a
        // question must appear.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("stored guest, untouched") << 2 << "" << false;
        QTest::newRow("new guest, untouched") << 1 << "" << false;
        QTest::newRow("first page, written") << 2 << "ADI" << true;
        QTest::newRow("typed, not yet taken over") << 2 << "ADI typed" << true;
        QTest::newRow("second page") << 2 << "MESLEGI" << true;
        QTest::newRow("new guest, room typed") << 1 << "ODANO" << true;
        QTest::newRow("deleted") << 2 << "delete" << true;
    }
    void cancelAsksWhenTheFormHoldsChanges()
    {
        QFETCH(int, mode);
        QFETCH(QString, change);
        QFETCH(bool, asks);
        // A stored guest is made and the data set moved onto it, so mode 2 opens it. Mode 1 adds a
        // new record on top.
        const qint64 id = o->misafirEkle({{"ADI", "MEHMET"}, {"MESLEGI", "ÖĞRETMEN"}});
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac(mode));
        if (change == "ADI") {
            yaz("ADI", "MAHMUT");
        } else if (change == "ADI typed") {
            KimlikGrid *genel = m_w->genelBilgiler();
            genel->focusRow("ADI");
            // Typed with no Enter, so the value is only in the editor. That still counts as a
            // change.
            QTest::keyClicks(genel->editor("ADI")->input(), "MAHMUT");
        } else if (change == "MESLEGI") {
            m_w->sayfalar()->setCurrentIndex(1);
            yaz("MESLEGI", "DOKTOR");
        } else if (change == "ODANO") {
            yaz("ODANO", "31");
        } else if (change == "delete") {
            // Yes answers the delete question. Both delete messages are cleared just below.
            m_cevap->push(QMessageBox::Yes);
            m_w->kayitSilButton()->click();
        }
        m_cevap->clear();
        if (asks) {
            // No (also the default button) must keep the window and the typed text. The second
            // click, after Yes is queued, closes it.
            m_cevap->push(QMessageBox::No);
            m_w->vazgecButton()->click();
            QCOMPARE(m_cevap->shown().size(), 1);
            const Messages::Shown &q = m_cevap->shown().first();
            QCOMPARE(q.text, "Yapılan değişiklikler kaydedilmeyecek. Vazgeçmek istiyor musunuz?");
            QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(q.defaultButton, QMessageBox::No);
            QVERIFY(m_w->isVisible());
            if (change.startsWith("ADI")) {
                QCOMPARE(m_w->genelBilgiler()->editor("ADI")->input()->property("text").toString(),
                         "MAHMUT");
            }
            m_cevap->clear();
            m_cevap->push(QMessageBox::Yes);
        }
        m_w->vazgecButton()->click();
        // After the clear, only the final question is left, so one message is counted when asking
        // and none when not.
        QCOMPARE(m_cevap->shown().size(), asks ? 1 : 0);
        QVERIFY(!m_w->isVisible());
        // Closing the window puts KimlikFormModu back to -1.
        QCOMPARE(KimlikFormModu, -1);
        // Neither the new record from mode 1 nor any edit reaches the stored list, and a deleted
        // guest is still stored.
        QCOMPARE(o->kayitliSayi(), 1);
        QCOMPARE(o->kayitli(id).value("ADI").toString(), "MEHMET");
        QCOMPARE(o->kayitli(id).value("MESLEGI").toString(), "ÖĞRETMEN");
    }

    // Edits on both pages, including rows already written through from the first page, are undone
    // by "&Vazgeç". The stored row is the same as before, and the data set stands on it again with
    // its old values.
    void cancelAfterEditsLeavesTheStoredRow()
    {
        const qint64 id = o->misafirEkle({{"ADI", "MEHMET"}, {"MESLEGI", "ÖĞRETMEN"}});
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", id));
        const QVariantMap before = o->kayitli(id);
        QVERIFY(ac(2));
        QCOMPARE(m_w->genelBilgiler()->editor("ADI")->input()->property("text").toString(),
                 "MEHMET");
        yaz("ADI", "MAHMUT");
        yaz("ODANO", "99");
        // Time rows are also entered as text with Enter.
        yaz("GELISSAATI", "08:30");
        m_w->sayfalar()->setCurrentIndex(1);
        yaz("MESLEGI", "DOKTOR");
        QCOMPARE(ds()->value("ADI").toString(), "MAHMUT");
        m_cevap->push(QMessageBox::Yes);
        m_w->vazgecButton()->click();
        QVERIFY(!m_w->isVisible());
        QCOMPARE(KimlikFormModu, -1);
        QCOMPARE(o->kayitli(id), before);
        QVERIFY(ds()->locate("ID", id));
        QCOMPARE(ds()->value("ADI").toString(), "MEHMET");
        QCOMPARE(ds()->value("MESLEGI").toString(), "ÖĞRETMEN");
        // The province and district tables are closed again once the window is gone.
        QVERIFY(!o->dm.Tbl_Il_Tanim->isOpen());
        QVERIFY(!o->dm.Tbl_Ilce_Tanim->isOpen());
    }

    // Another desk holds the guest with a change it has not saved. The clerk's change is
    // refused at once with the conflict named, written through from the first page or by
    // "&Kaydet"; the window stays open and shows the stored row again, so nothing half-done
    // waits in the record for a later write. After the other desk saves and the list is read
    // again, the same change goes through and the other desk's change is kept.
    void changeRefusedWhileAnotherDeskHoldsTheGuest()
    {
        const qint64 id = o->misafirEkle({{"ADI", "MEHMET"}});
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", id));
        // Another connection to the same database edits the guest and does not save, so its lock
        // is held until kaydet.
        BaskaMasa baska(o->db.guestPath());
        baska.degistir(id, "MESLEGI", "MİMAR");
        QVERIFY(ac(2));
        auto gosterilen = [this](const QString &field) {
            KimlikGrid *grid =
                m_w->genelBilgiler()->editor(field) ? m_w->genelBilgiler() : m_w->detayBilgileri();
            return grid->editor(field)->input()->property("text").toString();
        };
        // A value written on Enter, or left in its editor for "&Kaydet" or "&Yeni Kayıt" to
        // write, which then go no further; a second-page value riding along with "&Kaydet".
        struct Deneme
        {
            QString field, text;
            bool enter;
            QPushButton *button;
        };
        // Taken before the tries, so a "&Yeni Kayıt" that went on to add a record would change the
        // count.
        const int count = ds()->recordCount();
        for (const Deneme &d : {Deneme{"ADI", "MAHMUT", true, nullptr},
                                Deneme{"SERINO", "X1", false, m_w->kaydetButton()},
                                Deneme{"SOYADI", "KAYA", false, m_w->yeniKayitButton()},
                                Deneme{"MESLEGI", "DOKTOR", true, m_w->kaydetButton()}}) {
            m_cevap->clear();
            // The page holding the field is shown first, as it would be for the clerk.
            m_w->sayfalar()->setCurrentIndex(m_w->genelBilgiler()->editor(d.field) ? 0 : 1);
            yaz(d.field, d.text, d.enter);
            if (d.button)
                d.button->click();
            QCOMPARE(ds()->recordCount(), count);
            QCOMPARE(m_cevap->shown().size(), 1);
            // Only the first line is fixed; the lines after it may carry the database's own text.
            QCOMPARE(m_cevap->shown().first().text.section('\n', 0, 0), Messages::kKilitCakismasi);
            QVERIFY(m_w->isVisible());
            QCOMPARE(ds()->state(), fb::DataSet::State::Browse);
            QCOMPARE(ds()->value("ID").toLongLong(), id);
            // After the refusal, the data set and the editor both show the stored value again, not
            // the refused one.
            QCOMPARE(ds()->value(d.field), o->kayitli(id).value(d.field));
            QCOMPARE(gosterilen(d.field), ds()->text(d.field));
        }
        QCOMPARE(gosterilen("ADI"), "MEHMET");
        // Whatever this desk saves next, the refused change is not in it.
        o->dm.Transaction->commitRetaining();
        QCOMPARE(o->kayitli(id).value("ADI").toString(), "MEHMET");
        // The other desk's MESLEGI is not visible before that desk saves.
        QVERIFY(o->kayitli(id).value("MESLEGI").isNull());

        baska.kaydet();
        // The window now shows the stored row, so it is closed and reopened on the row read again.
        m_w->vazgecButton()->click();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac(2));
        m_cevap->clear();
        yaz("ADI", "MAHMUT");
        m_w->kaydetButton()->click();
        QCOMPARE(metinler(m_cevap->shown()), QStringList{"Bilgiler kaydedildi."});
        QCOMPARE(o->kayitli(id).value("ADI").toString(), "MAHMUT");
        // The other desk's MESLEGI survives this desk's save of ADI.
        QCOMPARE(o->kayitli(id).value("MESLEGI").toString(), "MİMAR");
    }

    void untouchedTimeKeepsItsSeconds()
    {
        // Seconds are stored, while the editor shows hours and minutes only.
        const qint64 id = o->misafirEkle({{"GELISSAATI", QTime(14, 5, 7)}});
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac(2));
        // Retyping the shown "14:05" writes nothing, so the stored seconds are kept when another
        // row is saved.
        yaz("GELISSAATI", "14:05"); // the same text as shown: no change
        yaz("ADI", "VELİ");
        m_w->kaydetButton()->click();
        QCOMPARE(o->kayitli(id).value("GELISSAATI").toTime(), QTime(14, 5, 7));
        QCOMPARE(o->kayitli(id).value("ADI").toString(), "VELİ");
    }

    // A delete is not committed by itself. "&Vazgeç" after it brings the guest back, both stored
    // and in the data set.
    void deleteThenCancelBringsTheGuestBack()
    {
        const qint64 id = o->misafirEkle({});
        ds()->fullRefresh();
        QVERIFY(ac(2));
        m_cevap->push(QMessageBox::Yes);
        m_w->kayitSilButton()->click();
        // The question, then the note that the deletion was done.
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList({"Seçili Kişiyi Silmek İstiyor musunuz?", "Seçili kayıt silindi !"}));
        QCOMPARE(m_cevap->shown().first().caption, "Onay");
        QCOMPARE(m_cevap->shown().first().icon, QMessageBox::Warning);
        QCOMPARE(m_cevap->shown().first().defaultButton, QMessageBox::No);
        QCOMPARE(m_cevap->shown().last().caption, Messages::kProgramTitle);
        QCOMPARE(ds()->recordCount(), 0);
        // On an empty data set there is nothing to save.
        m_cevap->clear();
        m_w->kaydetButton()->click();
        QCOMPARE(m_cevap->shown().size(), 1);
        // With no record left, the check finds every required row missing, beginning with the
        // first one, Geliş Tarihi.
        QVERIFY(m_cevap->shown().first().text.startsWith("Eksik Bilgi Girdiniz!\nGeliş Tarihi\n"));
        m_cevap->push(QMessageBox::Yes);
        m_w->vazgecButton()->click();
        QVERIFY(!o->kayitli(id).isEmpty());
        QVERIFY(ds()->locate("ID", id));
    }

    // The delete becomes permanent when the next save commits, here the new guest's. The stored
    // list then holds only that guest.
    void deleteThenSaveAnotherMakesItPermanent()
    {
        const qint64 id = o->misafirEkle({});
        ds()->fullRefresh();
        QVERIFY(ac(2));
        m_cevap->push(QMessageBox::Yes);
        m_w->kayitSilButton()->click();
        m_w->yeniKayitButton()->click();
        yabanciMisafirYaz();
        m_w->kaydetButton()->click();
        QVERIFY(o->kayitli(id).isEmpty());
        QCOMPARE(o->kayitliSayi(), 1);
    }

    void deleteAnsweredNoChangesNothing()
    {
        o->misafirEkle({});
        ds()->fullRefresh();
        QVERIFY(ac(2));
        m_cevap->push(QMessageBox::No);
        m_w->kayitSilButton()->click();
        // Only the question is shown; no deletion note follows a No.
        QCOMPARE(m_cevap->shown().size(), 1);
        QCOMPARE(ds()->recordCount(), 1);
    }

    // "&Yeni Kayıt" does not discard a half-filled guest. Its first-page rows are already written,
    // the second-page value is written when the new record starts, and the next "&Kaydet" commits
    // both guests. Only the second one was checked for required rows.
    void halfFilledThenNewThenSaveCommitsBoth()
    {
        QVERIFY(ac(1));
        yaz("ODANO", "7");
        yaz("ADI", "YARIM");
        m_w->sayfalar()->setCurrentIndex(1);
        yaz("MESLEGI", "MİMAR"); // second page: rides along with the next write
        const qint64 first = ds()->value("ID").toLongLong();
        m_w->yeniKayitButton()->click();
        // The new record opens on page 0 at its first row, not on ODANO as a fresh mode-1 window
        // does.
        QCOMPARE(m_w->sayfalar()->currentIndex(), 0);
        QCOMPARE(m_w->genelBilgiler()->currentField(), "GELISTARIHI");
        QVERIFY(ds()->value("ID").toLongLong() != first);
        yabanciMisafirYaz();
        const qint64 second = ds()->value("ID").toLongLong();
        m_w->kaydetButton()->click();
        QCOMPARE(o->kayitli(first).value("ADI").toString(), "YARIM");
        QCOMPARE(o->kayitli(first).value("MESLEGI").toString(), "MİMAR");
        QCOMPARE(o->kayitli(first).value("DURUMU").toString(), "0");
        QCOMPARE(o->kayitli(second).value("ADI").toString(), "ANNA");
        QCOMPARE(ds()->value("ID").toLongLong(), second);
    }

    // The save fails at its commit: the form stays with every value and nothing is stored;
    // closing the window by its title bar asks as "&Vazgeç" does and leaves the list as stored;
    // saved again once the cause is gone, the guest is stored once.
    void failedSaveKeepsTheFormAndLeavesNoPhantom_data()
    {
        QTest::addColumn<bool>("saveAgain");
        QTest::newRow("closed by the title bar") << false;
        QTest::newRow("saved again") << true;
    }
    void failedSaveKeepsTheFormAndLeavesNoPhantom()
    {
        QFETCH(bool, saveAgain);
        // Runs one statement on the data module's own statement and transaction.
        const auto run = [this](const QString &sql) {
            o->dm.sql->setSql(sql);
            o->dm.sql->execute();
        };
        // Schema changes are committed retaining at once, so the trigger is active for the save
        // below.
        const auto ddl = [&](const QString &sql) {
            run(sql);
            o->dm.Transaction->commitRetaining();
        };
        // Refuses the commits of the connection whose number the sequence holds; a sequence
        // stands outside transactions, so setting it changes nothing pending.
        ddl("create sequence g_reddet");
        ddl("create exception e_reddedildi 'commit refused'");
        ddl("create trigger t_reddet on transaction commit as begin if (gen_id(g_reddet, 0) = "
            "current_connection) then exception e_reddedildi; end");
        const auto allow = [&] {
            // Subtracts the sequence's current value from itself. With 7 in it, gen_id(g_reddet,
            // -7) gives 0, and no connection has that number.
            run("select gen_id(g_reddet, -gen_id(g_reddet, 0)) from rdb$database");
        };
        // The guard runs on every way out of the test, including the early return and a failing
        // QVERIFY. It allows commits first so that its own drops can commit, and rolls back
        // whatever the window left pending.
        const auto dropAll = qScopeGuard([&] {
            allow();
            o->dm.Transaction->rollbackRetaining();
            ddl("drop trigger t_reddet");
            ddl("drop exception e_reddedildi");
            ddl("drop sequence g_reddet");
        });
        // Adds the difference between this connection's number and the sequence. With 0 in the
        // sequence and connection 12, the step is 12 and the sequence holds 12, so this
        // connection's commits are refused.
        run("select gen_id(g_reddet, current_connection - gen_id(g_reddet, 0)) from rdb$database");

        const int stored = o->kayitliSayi();
        QVERIFY(ac(1));
        yabanciMisafirYaz();
        // The rows typed have already been written through, so only the commit fails.
        m_w->kaydetButton()->click();
        QVERIFY(m_w->isVisible());
        QCOMPARE(m_cevap->shown().size(), 1);
        // The database's exception text is carried into the message shown.
        QVERIFY(m_cevap->shown().first().text.contains("commit refused"));
        QCOMPARE(m_w->genelBilgiler()->editor("ADI")->input()->property("text").toString(), "ANNA");
        // The failed commit left no row visible outside the transaction.
        QCOMPARE(o->kayitliSayi(), stored);
        m_cevap->clear();

        if (saveAgain) {
            // With commits allowed again, the same window saves the guest once and closes.
            allow();
            m_w->kaydetButton()->click();
            QVERIFY(!m_w->isVisible());
            QCOMPARE(o->kayitliSayi(), stored + 1);
            QVERIFY(ds()->locate("ADI", "ANNA"));
            return;
        }
        m_cevap->push(QMessageBox::Yes);
        // close() takes the title-bar route. It asks the same question as "&Vazgeç" and, on Yes,
        // rolls back.
        m_w->close();
        QVERIFY(!m_w->isVisible());
        QCOMPARE(m_cevap->shown().size(), 1);
        QCOMPARE(m_cevap->shown().first().text,
                 "Yapılan değişiklikler kaydedilmeyecek. Vazgeçmek istiyor musunuz?");
        // The rolled-back guest is gone from the data set too, not only from the stored list.
        QVERIFY(!ds()->locate("ADI", "ANNA"));
        QCOMPARE(ds()->recordCount(), stored);
        QCOMPARE(o->kayitliSayi(), stored);
        QCOMPARE(KimlikFormModu, -1);
    }

    // The connection is made anew under an open form: the guest it had written went with the
    // old one, and the form's guest becomes new again with every value, so the next save
    // writes it once.
    void guestLostWithTheConnectionIsWrittenAgain()
    {
        const int stored = o->kayitliSayi();
        QVERIFY(ac(1));
        yabanciMisafirYaz();
        QCOMPARE(ds()->state(), fb::DataSet::State::Browse); // written through, not committed
        // The uncommitted row goes with the old connection. The data set returns to Insert with
        // the typed values still in it, so the save below inserts once.
        o->dm.Database->reconnect();
        QCOMPARE(o->kayitliSayi(), stored);
        QCOMPARE(ds()->state(), fb::DataSet::State::Insert);
        QCOMPARE(ds()->value("ADI").toString(), "ANNA");
        m_w->kaydetButton()->click();
        QVERIFY(!m_w->isVisible());
        QCOMPARE(o->kayitliSayi(), stored + 1);
    }

    void escapeDoesNotClose()
    {
        QVERIFY(ac(1));
        // Escape must not act as "&Vazgeç" or close the window.
        QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(m_w->isVisible());
    }

    void screenshots()
    {
        // Runs only when the environment variable is set; otherwise it is skipped without failing.
        if (qEnvironmentVariableIsEmpty("ARDEMO_SCREENSHOT_DIR"))
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        // A citizen guest with every first-page row and some second-page rows filled, so both
        // pages show content.
        const qint64 id = o->misafirEkle({{"UYRUK", "TC"},
                                          {"ADI", "AYŞE"},
                                          {"SOYADI", "ÖZTÜRK"},
                                          {"TCKIMLIKNO", kTcGecerli},
                                          {"BABAADI", "İSMAİL"},
                                          {"ANAADI", "GÜLŞEN"},
                                          {"NUFKAYIL", "İZMİR"},
                                          {"NUFKAYILCE", "KARŞIYAKA"},
                                          {"KIMLIKBELGESITURU", "N"},
                                          {"CINSIYET", "K"},
                                          {"MEDENIHALI", "E"},
                                          {"DOGUMYERI", "İZMİR"},
                                          {"CEPTELEFONU", "0532 000 00 00"}});
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac(2));
        resimKaydet(m_w.get(), "kimlik_tc_genel.png");
        m_w->sayfalar()->setCurrentIndex(1);
        resimKaydet(m_w.get(), "kimlik_tc_detay.png");
        // The stored guest is untouched, so "&Vazgeç" closes without a question and no answer has
        // to be queued.
        m_w->vazgecButton()->click();
        QVERIFY(ac(1));
        yabanciMisafirYaz();
        // A new foreign guest typed in full, captured on the first page.
        resimKaydet(m_w.get(), "kimlik_yabanci_genel.png");
    }
};

// QTEST_MAIN supplies the application object and main. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTFrmKimlik)
#include "tst_tfrm_kimlik.moc"
