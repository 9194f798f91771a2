/*
 * Drives the departed-guests page of the main window against a register seeded before each test
 * with one guest who left today, one who left yesterday and one still staying. Each test builds a
 * fresh window, switches to the page and presses its buttons or calls the click handlers,
 * answering message boxes from a ScriptedAnswers queue whose shown list records every box raised.
 * Results are checked both in the form's dataset and in the stored row read through a separate
 * connection, so a test sees what was committed rather than what the form holds.
 */
#include "bandedgrid.h"
#include "kayitortami.h"
#include "oturum.h"
#include "tfrmanaform.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

class TestAyrilanlar : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase and shared by every test; init empties its register before each
    // one.
    KayitOrtami *o = nullptr;
    std::unique_ptr<TFRMANAFORM> m_w;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;
    // Keys of the three seeded guests: departed today, departed yesterday, and still staying.
    qint64 m_bugun = 0, m_dun = 0, m_kalan = 0;

    fb::DataSet *ds() { return o->dm.Tbl_Kimlik; }
    BandedGrid *liste() { return m_w->departedGuests(); }

    // Room numbers of the dataset's rows in their current order, which is what the list shows.
    QStringList odalar()
    {
        QStringList out;
        for (int r = 0; r < ds()->recordCount(); ++r)
            out << ds()->value(r, "ODANO").toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        Oturum::clear();
        o = new KayitOrtami;
        QVERIFY(o->db.isValid());
    }
    void cleanupTestCase() { delete o; }

    void init()
    {
        o->bosalt();
        // DURUMU "1" with a departure date marks a departed guest; the third guest keeps
        // misafirEkle's "0" and so belongs only to the current-guest list.
        m_bugun = o->misafirEkle({{"ODANO", "12"},
                                  {"DURUMU", "1"},
                                  {"AYRILISTARIHI", QDate::currentDate()},
                                  {"AYRILISSAATI", QTime(11, 30, 15)}});
        m_dun = o->misafirEkle({{"ODANO", "14"},
                                {"DURUMU", "1"},
                                {"AYRILISTARIHI", QDate::currentDate().addDays(-1)},
                                {"AYRILISSAATI", QTime(9, 0)}});
        m_kalan = o->misafirEkle({{"ODANO", "5"}});
        // Created before the window, so any box the window raises takes its answer from this
        // queue.
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
        m_w = std::make_unique<TFRMANAFORM>(&o->firma, &o->dm);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        m_w->ayrilanlarClick();
        // Page 1 of the stack is the departed list; every test starts there with all departures
        // shown.
        QCOMPARE(m_w->pages()->currentIndex(), 1);
    }
    void cleanup()
    {
        m_w.reset();
        m_cevap.reset();
    }

    void headerStripInOrder()
    {
        QStringList texts;
        for (QPushButton *b : m_w->departedHeaderButtons())
            texts << b->text();
        // Other tests address these buttons by index, 2 for today's departures and 3 for all of
        // them, so this order is what those indexes rest on.
        QCOMPARE(texts, QStringList({"Kayıt Sil", "<< Çıkışı Geri Al", "Bugün Ayrılanlar",
                                     "Ayrılanların Tümü", "Listeyi Yazdır", "Excel'e Aktar",
                                     "Kayıt Ara"}));
        QCOMPARE(m_w->departedHeaderButtons().at(1)->toolTip(),
                 "Müşteri çıkış işleminin geri alınması");
    }

    void todayVersusAll()
    {
        // The header strip names the rows shown
        QLabel *gorunum = m_w->departedViewLabel();
        QVERIFY(gorunum->isVisible());
        QCOMPARE(gorunum->text(), "Ayrılanların Tümü");
        // By default every departure is listed, yesterday's room 14 ahead of today's 12, and the
        // footer counts the rows.
        QCOMPARE(odalar(), QStringList({"14", "12"}));
        QCOMPARE(liste()->footerText(), " 2");
        m_w->departedHeaderButtons().at(2)->click();
        QCOMPARE(odalar(), QStringList{"12"});
        QCOMPARE(liste()->footerText(), " 1");
        QCOMPARE(gorunum->text(), "Bugün Ayrılanlar");
        // The toolbar's page button on the page shown keeps the rows, and says so
        m_w->ayrilanlarClick();
        QCOMPARE(gorunum->text(), "Bugün Ayrılanlar");
        m_w->departedHeaderButtons().at(3)->click();
        QCOMPARE(odalar(), QStringList({"14", "12"}));
        QCOMPARE(gorunum->text(), "Ayrılanların Tümü");
        m_w->departedHeaderButtons().at(2)->click();
        // Leaving for the current-guest page and coming back resets the view to all departures
        // even though today's was chosen.
        m_w->konaklayanlarClick();
        m_w->ayrilanlarClick();
        QCOMPARE(odalar(), QStringList({"14", "12"}));
        QCOMPARE(gorunum->text(), "Ayrılanların Tümü");
    }

    void filterStaysOverTheNewRows()
    {
        // A column filter narrows the dataset itself, so recordCount agrees with the rows shown.
        liste()->setFilterText("ODANO", "14");
        QCOMPARE(odalar(), QStringList{"14"});
        // What the print and the export read: only the rows shown.
        QCOMPARE(ds()->recordCount(), 1);
        // Room 14 left yesterday, so under the filter today's view is empty; going back to all
        // departures keeps the filter in force.
        m_w->bugunAyrilanlarClick();
        QCOMPARE(odalar(), QStringList{});
        m_w->ayrilanlarinTumuClick();
        QCOMPARE(odalar(), QStringList{"14"});
    }

    void undoCheckOutKeepsTheState()
    {
        m_w->bugunAyrilanlarClick();
        // locate makes today's guest the current row, which is the row the undo acts on.
        QVERIFY(ds()->locate("ID", m_bugun));
        m_cevap->push(QMessageBox::Yes);
        m_w->cikisiGeriAlClick();
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList({"Seçili kişiyi tesise geri almayı onaylıyor musunuz?",
                              "Seçili kayıt geri alındı."}));
        QCOMPARE(m_cevap->shown().first().caption, "Dikkat");
        QCOMPARE(m_cevap->shown().first().icon, QMessageBox::Warning);
        // The stored row is back to staying with its departure date and time cleared, while the
        // arrival date set by misafirEkle is kept.
        const QVariantMap row = o->kayitli(m_bugun);
        QCOMPARE(row.value("DURUMU").toString(), "0");
        QVERIFY(row.value("AYRILISTARIHI").isNull());
        QVERIFY(row.value("AYRILISSAATI").isNull());
        QCOMPARE(row.value("GELISTARIHI").toDate(), QDate(2024, 3, 5));
        // Still today's departures: now none.
        QCOMPARE(ds()->recordCount(), 0);
        QCOMPARE(liste()->footerText(), " 0");
        // Nothing left to undo.
        m_cevap->clear();
        m_w->cikisiGeriAlClick();
        QCOMPARE(metinler(m_cevap->shown()), QStringList{"Kayıt bulunamadı !"});
        QCOMPARE(m_cevap->shown().first().caption, "Bilgi");
        // The undone guest now appears among current guests beside room 5, giving two rows.
        m_w->konaklayanlarClick();
        QVERIFY(ds()->locate("ID", m_bugun));
        QCOMPARE(ds()->recordCount(), 2);
    }

    void undoAnsweredNoChangesNothing()
    {
        // The default view holds both departures; yesterday's guest is chosen.
        QVERIFY(ds()->locate("ID", m_dun));
        m_cevap->push(QMessageBox::No);
        m_w->cikisiGeriAlClick();
        // Only the confirmation is shown, and the stored state stays departed.
        QCOMPARE(m_cevap->shown().size(), 1);
        QCOMPARE(o->kayitli(m_dun).value("DURUMU").toString(), "1");
        QCOMPARE(ds()->recordCount(), 2);
    }

    void deleteDeparted()
    {
        QVERIFY(ds()->locate("ID", m_dun));
        m_cevap->push(QMessageBox::Yes);
        m_w->ayrilanKayitSilClick();
        QCOMPARE(metinler(m_cevap->shown()), QStringList{"Seçili Kişiyi Silmek İstiyor musunuz?"});
        // An empty map from kayitli means no committed row with that key remains.
        QVERIFY(o->kayitli(m_dun).isEmpty());
        QCOMPARE(odalar(), QStringList{"12"});
    }

    // Another desk holds the departed guest with a change it has not saved: undo and delete
    // are refused at once with the conflict named, the list goes on showing the stored row
    // and moving in it asks nothing more; after the other desk saves and the list is read
    // again, the same command goes through and the other desk's change is kept.
    void refusedWhileAnotherDeskHoldsTheGuest_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("undo") << true;
        QTest::newRow("delete") << false;
    }
    void refusedWhileAnotherDeskHoldsTheGuest()
    {
        QFETCH(bool, undo);
        auto komut = [this, undo] {
            if (undo)
                m_w->cikisiGeriAlClick();
            else
                m_w->ayrilanKayitSilClick();
        };
        // The other desk's uncommitted update of MESLEGI on yesterday's guest holds that record
        // until kaydet commits it.
        BaskaMasa baska(o->db.guestPath());
        baska.degistir(m_dun, "MESLEGI", "MİMAR");
        QVERIFY(ds()->locate("ID", m_dun));
        m_cevap->push(QMessageBox::Yes);
        komut();
        // The confirmation comes first, then the conflict message whose first line is the fixed
        // conflict text.
        QCOMPARE(m_cevap->shown().size(), 2);
        QCOMPARE(m_cevap->shown().last().text.section('\n', 0, 0), Messages::kKilitCakismasi);
        // The form's dataset is left browsing on the same row with its old state, and no row drops
        // out of the list.
        QCOMPARE(ds()->state(), fb::DataSet::State::Browse);
        QCOMPARE(ds()->value("ID").toLongLong(), m_dun);
        QCOMPARE(ds()->value("DURUMU").toString(), "1");
        QCOMPARE(ds()->recordCount(), 2);
        // Reopening the page and moving to another row raises no further box.
        m_w->ayrilanlarClick();
        QVERIFY(ds()->locate("ID", m_bugun));
        QCOMPARE(m_cevap->shown().size(), 2);
        // Committing the program's own transaction here shows that nothing from the refused
        // command was pending: the stored state is still departed.
        o->dm.Transaction->commitRetaining();
        QCOMPARE(o->kayitli(m_dun).value("DURUMU").toString(), "1");

        baska.kaydet();
        // The list is read again after the other desk commits; only then is the retry expected to
        // go through.
        m_w->ayrilanlarinTumuClick();
        QVERIFY(ds()->locate("ID", m_dun));
        m_cevap->clear();
        m_cevap->push(QMessageBox::Yes);
        komut();
        // Undo shows its confirmation and then an informing box without icon; delete shows only
        // its warning confirmation.
        QCOMPARE(m_cevap->shown().size(), undo ? 2 : 1);
        QCOMPARE(m_cevap->shown().last().icon, undo ? QMessageBox::NoIcon : QMessageBox::Warning);
        if (undo) {
            QCOMPARE(o->kayitli(m_dun).value("DURUMU").toString(), "0");
            // The profession the other desk committed survives the undo.
            QCOMPARE(o->kayitli(m_dun).value("MESLEGI").toString(), "MİMAR");
        } else {
            QVERIFY(o->kayitli(m_dun).isEmpty());
        }
    }

    void emptyListCommands()
    {
        // No room 77 exists, so the list is empty before either command runs.
        liste()->setFilterText("ODANO", "77");
        m_w->ayrilanKayitSilClick();
        m_w->cikisiGeriAlClick();
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList({"Silinecek kayıt bulunamadı !", "Kayıt bulunamadı !"}));
        // Neither command touched the store: all three seeded guests remain.
        QCOMPARE(o->kayitliSayi(), 3);
    }

    void searchClearsFiltersAndGoesToRoom()
    {
        liste()->setFilterText("ODANO", "14");
        m_w->ayrilanKayitAraClick();
        // Searching clears the column filter and the list returns to both departures.
        QVERIFY(liste()->filterText("ODANO").isEmpty());
        QCOMPARE(ds()->recordCount(), 2);
    }

    void screenshot()
    {
        // Skipped rather than passed, so the run shows that no picture was taken.
        if (qEnvironmentVariableIsEmpty("ARDEMO_SCREENSHOT_DIR"))
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        resimKaydet(m_w.get(), "ayrilanlar.png");
    }
};

QTEST_MAIN(TestAyrilanlar)
#include "tst_ayrilanlar.moc"
