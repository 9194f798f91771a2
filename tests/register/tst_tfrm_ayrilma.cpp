#include "kayitortami.h"
#include "oturum.h"
#include "tfrm_ayrilma.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class TestTFrmAyrilma : public QObject
{
    Q_OBJECT

private:
    KayitOrtami *o = nullptr;
    std::unique_ptr<TFrm_Ayrilma> m_w;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    fb::DataSet *ds() { return o->dm.Tbl_Kimlik; }

    TFrm_Ayrilma *ac()
    {
        m_w = std::make_unique<TFrm_Ayrilma>(&o->dm);
        m_w->show();
        if (!QTest::qWaitForWindowExposed(m_w.get()))
            return nullptr;
        return m_w.get();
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
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
    }
    void cleanup()
    {
        m_w.reset();
        m_cevap.reset();
    }

    void opensOnTheSelectedGuestWithTheClock()
    {
        QVERIFY(ac());
        QCOMPARE(m_w->windowTitle(), "Konaklayan Çıkış İşlemi");
        QVERIFY(m_w->sadeceSecili()->isChecked());
        QVERIFY(!m_w->odaNo()->isEnabled());
        QVERIFY(m_w->odaNo()->text().isEmpty());
        QCOMPARE(m_w->cikisTarihi()->date(), QDate::currentDate());
        QCOMPARE(m_w->odaNo()->maxLength(), 10);
        m_w->odakilerinTumu()->setChecked(true);
        QVERIFY(m_w->odaNo()->isEnabled());
        m_w->odaNo()->setText("12");
        m_w->sadeceSecili()->setChecked(true);
        QVERIFY(!m_w->odaNo()->isEnabled());
        QCOMPARE(m_w->odaNo()->text(), "12");
    }

    void selectedGuestWithTheOpeningTime()
    {
        const qint64 id = o->misafirEkle({{"ODANO", "5"}});
        const qint64 other = o->misafirEkle({{"ODANO", "6"}});
        ds()->open();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac());
        const QTime opened = m_w->cikisSaati()->saat();
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList{"Seçili kişinin tesisten ayrılmasını onaylıyor musunuz?"});
        QCOMPARE(m_cevap->shown().first().caption, "Dikkat");
        QCOMPARE(m_cevap->shown().first().icon, QMessageBox::Warning);
        QCOMPARE(m_cevap->shown().first().defaultButton, QMessageBox::No);
        QVERIFY(!m_w->isVisible());
        const QVariantMap row = o->kayitli(id);
        QCOMPARE(row.value("DURUMU").toString(), "1");
        QCOMPARE(row.value("AYRILISTARIHI").toDate(), QDate::currentDate());
        // The clock's time at opening, seconds included.
        QCOMPARE(row.value("AYRILISSAATI").toTime(), opened);
        QCOMPARE(row.value("AYRILISSAATI").toTime().second(), opened.second());
        QCOMPARE(o->kayitli(other).value("DURUMU").toString(), "0");
        // Read afresh: the departed guest has left the list.
        QCOMPARE(ds()->recordCount(), 1);
        QCOMPARE(ds()->value("ID").toLongLong(), other);
    }

    // The window names whom "&Tamam" checks out: the guest selected in the main window.
    void namesTheSelectedGuest()
    {
        o->misafirEkle({{"ODANO", "5"}, {"ADI", "MEHMET"}, {"SOYADI", "KAYA"}});
        const qint64 id = o->misafirEkle({{"ODANO", "6"}, {"ADI", "AYŞE"}, {"SOYADI", "ÖZTÜRK"}});
        ds()->open();
        QVERIFY(ds()->locate("ID", id));
        QVERIFY(ac());
        QCOMPARE(m_w->seciliKisi()->text(), "Oda 6 - AYŞE ÖZTÜRK");
        QVERIFY(m_w->seciliKisi()->isVisible());
    }

    void typedDateAndTimeAreWritten()
    {
        const qint64 id = o->misafirEkle({});
        ds()->open();
        QVERIFY(ac());
        m_w->cikisTarihi()->setDate(QDate(2024, 3, 9));
        QTimeEdit *t = m_w->cikisSaati();
        t->setFocus();
        t->setCurrentSection(QDateTimeEdit::HourSection);
        t->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(t, "0945");
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(o->kayitli(id).value("AYRILISTARIHI").toDate(), QDate(2024, 3, 9));
        QCOMPARE(o->kayitli(id).value("AYRILISSAATI").toTime(), QTime(9, 45, 0));
    }

    void noWritesNothingAndCloses_data()
    {
        QTest::addColumn<bool>("wholeRoom");
        QTest::newRow("selected") << false;
        QTest::newRow("whole room") << true;
    }
    void noWritesNothingAndCloses()
    {
        QFETCH(bool, wholeRoom);
        const qint64 id = o->misafirEkle({{"ODANO", "12"}});
        ds()->open();
        QVERIFY(ac());
        if (wholeRoom) {
            m_w->odakilerinTumu()->setChecked(true);
            m_w->odaNo()->setText("12");
        }
        m_cevap->push(QMessageBox::No);
        m_w->tamamButton()->click();
        QCOMPARE(m_cevap->shown().size(), 1);
        QVERIFY(!m_w->isVisible());
        QCOMPARE(o->kayitli(id).value("DURUMU").toString(), "0");
    }

    void wholeRoomReachesHiddenGuestsAndSkipsDeparted()
    {
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const qint64 a = o->misafirEkle({{"ODANO", "12"}, {"ADI", "ALİ"}});
        const qint64 b = o->misafirEkle({{"ODANO", "12"}, {"ADI", "BERNA"}});
        const qint64 c = o->misafirEkle({{"ODANO", "12"},
                                         {"ADI", "CEM"},
                                         {"DURUMU", "1"},
                                         {"AYRILISTARIHI", yesterday},
                                         {"AYRILISSAATI", QTime(10, 0)}});
        const qint64 d = o->misafirEkle({{"ODANO", "13"}, {"ADI", "DENİZ"}});
        const qint64 e = o->misafirEkle({{"ODANO", "12 "}, {"ADI", "EMRE"}});
        ds()->open();
        // The list shows only room 13 and its guest is selected: neither matters.
        ds()->setFilter({{"ODANO", "13", false}});
        QCOMPARE(ds()->recordCount(), 1);
        QVERIFY(ac());
        m_w->odakilerinTumu()->setChecked(true);
        m_w->odaNo()->setText("12");
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        // The question names the guests it checks out and their number.
        QCOMPARE(m_cevap->shown().size(), 1);
        QCOMPARE(m_cevap->shown().first().defaultButton, QMessageBox::No);
        QStringList lines = m_cevap->shown().first().text.split(u'\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.takeFirst(), "Odadaki kişilerin tesisten ayrılmasını onaylıyor musunuz?");
        QCOMPARE(lines.takeFirst(), "");
        QCOMPARE(lines.takeLast(), "Kişi Sayısı : 3");
        QCOMPARE(lines.takeLast(), "");
        lines.sort();
        QCOMPARE(lines, QStringList({"ALİ YILMAZ", "BERNA YILMAZ", "EMRE YILMAZ"}));
        QVERIFY(!m_w->isVisible());
        const QVariantMap ra = o->kayitli(a), rb = o->kayitli(b);
        QCOMPARE(ra.value("DURUMU").toString(), "1");
        QCOMPARE(rb.value("DURUMU").toString(), "1");
        QCOMPARE(ra.value("AYRILISTARIHI"), rb.value("AYRILISTARIHI"));
        QCOMPARE(ra.value("AYRILISSAATI"), rb.value("AYRILISSAATI"));
        QCOMPARE(ra.value("AYRILISTARIHI").toDate(), QDate::currentDate());
        QCOMPARE(o->kayitli(c).value("AYRILISTARIHI").toDate(), yesterday);
        QCOMPARE(o->kayitli(c).value("AYRILISSAATI").toTime(), QTime(10, 0));
        QCOMPARE(o->kayitli(d).value("DURUMU").toString(), "0");
        // The room column compares as the database does: trailing blanks do not count.
        QCOMPARE(o->kayitli(e).value("DURUMU").toString(), "1");
    }

    void roomNotFound_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("empty box") << "";
        QTest::newRow("no such room") << "99";
        QTest::newRow("only departed guests") << "14";
    }
    void roomNotFound()
    {
        QFETCH(QString, room);
        const qint64 id = o->misafirEkle({{"ODANO", "12"}});
        o->misafirEkle({{"ODANO", "14"}, {"DURUMU", "1"}, {"AYRILISTARIHI", QDate(2024, 1, 1)}});
        ds()->open();
        QVERIFY(ac());
        m_w->odakilerinTumu()->setChecked(true);
        m_w->odaNo()->setText(room);
        m_w->tamamButton()->click();
        // Nobody to name: nothing is asked.
        QCOMPARE(metinler(m_cevap->shown()),
                 QStringList{"Konaklama listeside oda no bulunamadı !"});
        QCOMPARE(m_cevap->shown().last().caption, "Bilgi");
        QCOMPARE(m_cevap->shown().last().icon, QMessageBox::Information);
        QVERIFY(!m_w->isVisible());
        QCOMPARE(o->kayitli(id).value("DURUMU").toString(), "0");
    }

    void cancelClosesWithoutWriting()
    {
        const qint64 id = o->misafirEkle({});
        ds()->open();
        QVERIFY(ac());
        m_w->iptalButton()->click();
        QVERIFY(m_cevap->shown().isEmpty());
        QVERIFY(!m_w->isVisible());
        QCOMPARE(o->kayitli(id).value("DURUMU").toString(), "0");
    }

    // Another desk holds one guest of the room with a change it has not saved. The check-out
    // is refused at once with the conflict named, and it is all or nothing: no guest of the
    // room is left checked out in this desk's transaction for its next save to commit, and the
    // lists show what is stored. Once the other desk saves, the same check-out goes through
    // and keeps the other desk's change.
    void refusedWhileAnotherDeskHoldsAGuest_data()
    {
        QTest::addColumn<bool>("wholeRoom");
        QTest::newRow("selected") << false;
        QTest::newRow("whole room") << true;
    }
    void refusedWhileAnotherDeskHoldsAGuest()
    {
        QFETCH(bool, wholeRoom);
        const qint64 a = o->misafirEkle({{"ODANO", "12"}, {"ADI", "ALİ"}});
        const qint64 b = o->misafirEkle({{"ODANO", "12"}, {"ADI", "BERNA"}});
        const qint64 c = o->misafirEkle({{"ODANO", "12"}, {"ADI", "CEM"}});
        BaskaMasa baska(o->db.guestPath());
        baska.degistir(b, "MESLEGI", "MİMAR");
        ds()->open();
        QVERIFY(ds()->locate("ID", b));
        QVERIFY(ac());
        if (wholeRoom) {
            m_w->odakilerinTumu()->setChecked(true);
            m_w->odaNo()->setText("12");
        }
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(m_cevap->shown().size(), 2);
        QCOMPARE(m_cevap->shown().last().text.section('\n', 0, 0), Messages::kKilitCakismasi);
        QVERIFY(m_w->isVisible());
        // This desk's next save commits whatever its transaction holds.
        o->dm.Transaction->commitRetaining();
        for (qint64 id : {a, b, c})
            QCOMPARE(o->kayitli(id).value("DURUMU").toString(), "0");
        QCOMPARE(o->kayitli(b).value("MESLEGI").toString(), "");
        for (fb::DataSet *set : {ds(), o->dm.Tbl_Oda_Cikis}) {
            QVERIFY(set->state() != fb::DataSet::State::Edit);
            for (int r = 0; r < set->recordCount(); ++r)
                QCOMPARE(set->value(r, "DURUMU").toString(), "0");
        }
        QCOMPARE(ds()->value("ID").toLongLong(), b);

        baska.kaydet();
        // The list is read again before the clerk tries once more.
        ds()->fullRefresh();
        QVERIFY(ds()->locate("ID", b));
        m_cevap->clear();
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(m_cevap->shown().size(), 1);
        QVERIFY(!m_w->isVisible());
        QCOMPARE(o->kayitli(b).value("DURUMU").toString(), "1");
        QCOMPARE(o->kayitli(b).value("MESLEGI").toString(), "MİMAR");
        for (qint64 id : {a, c})
            QCOMPARE(o->kayitli(id).value("DURUMU").toString(), wholeRoom ? "1" : "0");
    }

    // Another desk checked the guest out after this desk read its list: the departure stored
    // there stays, the clerk is told, and the list no longer shows the guest.
    void guestAlreadyCheckedOutElsewhereIsNotWrittenAgain()
    {
        const qint64 id = o->misafirEkle({{"ODANO", "12"}, {"ADI", "ALİ"}});
        ds()->open();
        QVERIFY(ds()->locate("ID", id));
        {
            BaskaMasa baska(o->db.guestPath());
            baska.degistir(id, "DURUMU", "1");
            baska.degistir(id, "AYRILISTARIHI", QDate(2024, 3, 6));
            baska.degistir(id, "AYRILISSAATI", QTime(23, 58, 0));
            baska.kaydet();
        }
        QVERIFY(ac());
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(m_cevap->shown().size(), 2);
        QCOMPARE(m_cevap->shown().last().text, "Bu konuğun çıkışı başka bir masada yapılmış.");
        const QVariantMap stored = o->kayitli(id);
        QCOMPARE(stored.value("AYRILISTARIHI").toDate(), QDate(2024, 3, 6));
        QCOMPARE(stored.value("AYRILISSAATI").toTime(), QTime(23, 58, 0));
        QVERIFY(!ds()->locate("ID", id));
        QVERIFY(!m_w->isVisible());
    }

    // The other desk saved its change after this desk read its list: the check-out keeps it.
    void aChangeAnotherDeskSavedIsKept()
    {
        const qint64 id = o->misafirEkle({{"ODANO", "12"}, {"ADI", "ALİ"}});
        ds()->open();
        QVERIFY(ds()->locate("ID", id));
        {
            BaskaMasa baska(o->db.guestPath());
            baska.degistir(id, "MESLEGI", "MİMAR");
            baska.kaydet();
        }
        QVERIFY(ac());
        m_cevap->push(QMessageBox::Yes);
        m_w->tamamButton()->click();
        QCOMPARE(o->kayitli(id).value("DURUMU").toString(), "1");
        QCOMPARE(o->kayitli(id).value("MESLEGI").toString(), "MİMAR");
    }

    void screenshot()
    {
        if (qEnvironmentVariableIsEmpty("ARDEMO_SCREENSHOT_DIR"))
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        o->misafirEkle({{"ODANO", "204"}, {"ADI", "AYŞE"}, {"SOYADI", "ÖZTÜRK"}});
        ds()->open();
        QVERIFY(ac());
        resimKaydet(m_w.get(), "ayrilma.png");
        m_w->odakilerinTumu()->setChecked(true);
        m_w->odaNo()->setText("204");
        resimKaydet(m_w.get(), "ayrilma_oda.png");
    }
};

QTEST_MAIN(TestTFrmAyrilma)
#include "tst_tfrm_ayrilma.moc"
