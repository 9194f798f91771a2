#include "database.h"
#include "dataset.h"
#include "fieldeditors.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "messages.h"
#include "oturum.h"
#include "startup.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_ayrilma.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_kimlik.h"
#include "tfrmanaform.h"
#include "transaction.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <functional>

// Two front desks on one database through a Firebird server on loopback. While desk A holds
// an uncommitted change of a guest, desk B's change, check-out (of the guest and of the whole
// room), undo of check-out and delete of that guest fail at once with the sentence naming the
// conflict; nothing B tried reaches the database, and A's change survives. After A saves, B
// reads its list again and the same commands go through, A's change kept.
class TestTwoDesks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldGuestRefusedThenDoneAfterSave();
    void staleCheckOutKeepsTheOtherDesksDeparture();
    void serverLostUnderAnOpenDesk_data();
    void serverLostUnderAnOpenDesk();

private:
    enum class Komut { Degistir, Cikis, OdaCikis, Sil, GeriAl, AyrilanSil };
    // One command of desk B on a guest that desk A holds.
    struct Deneme
    {
        const char *ad;
        Komut komut;
        bool ayrilan; // a departed guest, on the list's second page
        QString oda;
        qint64 id = 0;      // the held guest
        qint64 odadaki = 0; // the room's other guest, for the whole-room check-out
    };

    QString m_remote, m_password;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TFrm_DataModule> m_a, m_b;
    std::unique_ptr<TFrm_DataModule_Firma> m_firma;
    std::unique_ptr<TFRMANAFORM> m_ana;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    QString guestDatabase() const { return m_remote + u'/' + TestDatabase::kFacility + ".FDB"; }
    fb::DataSet *liste() { return m_b->Tbl_Kimlik; }
    qint64 ekle(const QString &oda, bool ayrildi);
    // A guest's committed row, read by a connection of its own.
    QVariantMap kayitli(qint64 id);
    // Desk B's list read again from the database, on the given page, at the guest.
    void yenile(bool ayrilan, qint64 id);
    void yaz(TFrm_Kimlik &w, const QString &field, const QString &text);
    void degistir(bool reddedilecek);
    void cikis(bool odaninTumu, const QString &odaNo, bool reddedilecek);
    void calistir(const Deneme &d, bool reddedilecek);
};

void TestTwoDesks::initTestCase()
{
    const QString host = qEnvironmentVariable("ARDEMO_FB_SERVER");
    m_password = qEnvironmentVariable("ARDEMO_FB_PASSWORD");
    if (host.isEmpty())
        QSKIP("no server given (run through run_server_test.sh)");
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    openToServer(m_db->folder());
    m_remote = host + u':' + m_db->folder();
    Oturum::clear();
    for (auto *dm : {&m_a, &m_b}) {
        *dm = std::make_unique<TFrm_DataModule>();
        (*dm)->setCredentials("SYSDBA", m_password);
        (*dm)->openGuestDatabase(guestDatabase());
    }
    m_firma = std::make_unique<TFrm_DataModule_Firma>();
    m_firma->setCredentials("SYSDBA", m_password);
    m_firma->openRegistry(m_remote);
}

void TestTwoDesks::cleanupTestCase()
{
    m_ana.reset();
    m_cevap.reset();
    m_firma.reset();
    m_b.reset();
    m_a.reset();
    m_db.reset();
}

qint64 TestTwoDesks::ekle(const QString &oda, bool ayrildi)
{
    const QVariantMap v = {{"ODANO", oda},
                           {"ADI", "ADI " + oda},
                           {"SOYADI", QStringLiteral("ÇAKIŞMA")},
                           {"UYRUK", "DEU"},
                           {"CINSIYET", "E"},
                           {"KIMLIKBELGESITURU", "P"},
                           {"SERINO", "P" + oda},
                           {"DOGUMTARIHI", QDate(1980, 1, 2)},
                           {"IKAMETADRESI", "BERLIN"},
                           {"GELISTARIHI", QDate::currentDate().addDays(-2)},
                           {"GELISSAATI", QTime(14, 5)},
                           {"DURUMU", ayrildi ? "1" : "0"},
                           {"AYRILISTARIHI", ayrildi ? QVariant(QDate::currentDate()) : QVariant()},
                           {"AYRILISSAATI", ayrildi ? QVariant(QTime(10, 0)) : QVariant()}};
    const qint64 id = fb::nextGeneratorValue(m_a->Database, m_a->Transaction, "GEN_KIMLIK_ID");
    QStringList cols{"ID"}, params{":ID"};
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        params << u':' + it.key();
    }
    fb::Statement s(m_a->Database, m_a->Transaction);
    s.setSql(QStringLiteral("insert into kimlik (%1) values (%2)")
                 .arg(cols.join(u','), params.join(u',')));
    s.setParam("ID", id);
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    m_a->Transaction->commitRetaining();
    return id;
}

QVariantMap TestTwoDesks::kayitli(qint64 id)
{
    return kayitliSatir(guestDatabase(), id, m_password);
}

void TestTwoDesks::yenile(bool ayrilan, qint64 id)
{
    // Pressing the page already shown only clears the filters; moving to the other page and
    // back reads the list again.
    if (ayrilan) {
        m_ana->konaklayanlarClick();
        m_ana->ayrilanlarClick();
    } else {
        m_ana->ayrilanlarClick();
        m_ana->konaklayanlarClick();
    }
    QCOMPARE(m_ana->pages()->currentIndex(), ayrilan ? 1 : 0);
    QVERIFY2(liste()->locate("ID", id), qPrintable(QString::number(id)));
}

void TestTwoDesks::yaz(TFrm_Kimlik &w, const QString &field, const QString &text)
{
    KimlikGrid *grid = w.genelBilgiler()->editor(field) ? w.genelBilgiler() : w.detayBilgileri();
    w.sayfalar()->setCurrentWidget(grid);
    FieldEditor *e = grid->editor(field);
    QVERIFY2(e, qPrintable(field));
    grid->focusRow(field);
    auto *le = qobject_cast<QLineEdit *>(e->input());
    QVERIFY(le);
    le->setText(text);
    QTest::keyClick(e->input(), Qt::Key_Return);
}

// "Güncelle" on the selected guest: the address on the first page, written through at once,
// and the occupation on the second, written by "&Kaydet".
void TestTwoDesks::degistir(bool reddedilecek)
{
    KimlikFormModu = 2;
    TFrm_Kimlik w(m_b.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    yaz(w, "IKAMETADRESI", QStringLiteral("B MASASI ADRESİ"));
    yaz(w, "MESLEGI", QStringLiteral("B MASASI MESLEĞİ"));
    w.kaydetButton()->click();
    // Refused, the window stays for the clerk to wait or give up.
    QCOMPARE(w.isVisible(), reddedilecek);
    if (reddedilecek)
        w.vazgecButton()->click();
}

void TestTwoDesks::cikis(bool odaninTumu, const QString &odaNo, bool reddedilecek)
{
    TFrm_Ayrilma w(m_b.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (odaninTumu) {
        w.odakilerinTumu()->setChecked(true);
        w.odaNo()->setText(odaNo);
    }
    m_cevap->push(QMessageBox::Yes);
    w.tamamButton()->click();
    QCOMPARE(w.isVisible(), reddedilecek);
    if (reddedilecek)
        w.iptalButton()->click();
}

void TestTwoDesks::calistir(const Deneme &d, bool reddedilecek)
{
    switch (d.komut) {
    case Komut::Degistir:
        degistir(reddedilecek);
        break;
    case Komut::Cikis:
        cikis(false, QString(), reddedilecek);
        break;
    case Komut::OdaCikis:
        cikis(true, d.oda, reddedilecek);
        break;
    case Komut::Sil:
        m_cevap->push(QMessageBox::Yes);
        m_ana->kayitSilClick();
        break;
    case Komut::GeriAl:
        m_cevap->push(QMessageBox::Yes);
        m_ana->cikisiGeriAlClick();
        break;
    case Komut::AyrilanSil:
        m_cevap->push(QMessageBox::Yes);
        m_ana->ayrilanKayitSilClick();
        break;
    }
}

void TestTwoDesks::heldGuestRefusedThenDoneAfterSave()
{
    QList<Deneme> denemeler = {{"change", Komut::Degistir, false, "11"},
                               {"check-out", Komut::Cikis, false, "12"},
                               {"room check-out", Komut::OdaCikis, false, "13"},
                               {"delete", Komut::Sil, false, "14"},
                               {"undo", Komut::GeriAl, true, "15"},
                               {"departed delete", Komut::AyrilanSil, true, "16"}};
    for (Deneme &d : denemeler) {
        // The room's free guest comes first, so the check-out writes it before it meets the
        // held one.
        if (d.komut == Komut::OdaCikis)
            d.odadaki = ekle(d.oda, false);
        d.id = ekle(d.oda, d.ayrilan);
    }
    auto aninAdi = [](const Deneme &d) { return QStringLiteral("A MASASI ") + d.oda; };

    // Desk A changes every one of them and has not saved yet.
    fb::DataSet *a = m_a->Tbl_Kimlik;
    a->setSelectSql(QStringLiteral("Select * from Kimlik"));
    a->open();
    for (const Deneme &d : denemeler) {
        QVERIFY(a->locate("ID", d.id));
        a->setValue("ADI", aninAdi(d));
        a->post();
    }
    QMap<qint64, QVariantMap> once;
    for (const Deneme &d : denemeler) {
        for (qint64 id : {d.id, d.odadaki})
            once.insert(id, kayitli(id));
    }

    m_cevap = std::make_unique<Messages::ScriptedAnswers>();
    m_ana = std::make_unique<TFRMANAFORM>(m_firma.get(), m_b.get());
    m_ana->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ana.get()));

    // Every command of desk B is refused at once with the conflict named, and the list goes
    // on showing the stored row.
    int denenen = 0;
    for (const Deneme &d : denemeler) {
        yenile(d.ayrilan, d.id);
        m_cevap->clear();
        calistir(d, true);
        QStringList gosterilen;
        int cakisma = 0;
        for (const Messages::Shown &s : m_cevap->shown()) {
            gosterilen << s.text;
            if (s.text.startsWith(Messages::kKilitCakismasi))
                ++cakisma;
        }
        // The change meets the refusal twice: writing the first page and saving the second.
        QVERIFY2(cakisma == (d.komut == Komut::Degistir ? 2 : 1),
                 qPrintable(d.ad + QStringLiteral(": ") + gosterilen.join(" | ")));
        QCOMPARE(gosterilen.size(), 2);
        denenen += cakisma;
        QVERIFY2(liste()->state() == fb::DataSet::State::Browse, d.ad);
        QVERIFY2(liste()->locate("ID", d.id), d.ad);
        QCOMPARE(liste()->value("DURUMU"), once[d.id].value("DURUMU"));
        QCOMPARE(liste()->value("IKAMETADRESI"), once[d.id].value("IKAMETADRESI"));
    }

    // Nothing of B's reached the database, even once B saves whatever its transaction holds.
    m_b->Transaction->commitRetaining();
    for (auto it = once.cbegin(); it != once.cend(); ++it)
        QCOMPARE(kayitli(it.key()), it.value());

    // A's change survives; A saves.
    m_a->Transaction->commitRetaining();
    for (const Deneme &d : denemeler)
        QCOMPARE(kayitli(d.id).value("ADI").toString(), aninAdi(d));

    // B reads its list again and the same commands go through, A's change kept.
    for (const Deneme &d : denemeler) {
        yenile(d.ayrilan, d.id);
        QCOMPARE(liste()->value("ADI").toString(), aninAdi(d));
        m_cevap->clear();
        calistir(d, false);
        for (const Messages::Shown &s : m_cevap->shown())
            QVERIFY2(s.icon != QMessageBox::Critical,
                     qPrintable(d.ad + QStringLiteral(": ") + s.text));
        const QVariantMap row = kayitli(d.id);
        switch (d.komut) {
        case Komut::Degistir:
            QCOMPARE(row.value("IKAMETADRESI").toString(), "B MASASI ADRESİ");
            QCOMPARE(row.value("MESLEGI").toString(), "B MASASI MESLEĞİ");
            break;
        case Komut::Cikis:
        case Komut::OdaCikis:
            QCOMPARE(row.value("DURUMU").toString(), "1");
            QCOMPARE(row.value("AYRILISTARIHI").toDate(), QDate::currentDate());
            break;
        case Komut::GeriAl:
            QCOMPARE(row.value("DURUMU").toString(), "0");
            QVERIFY(row.value("AYRILISTARIHI").isNull());
            break;
        case Komut::Sil:
        case Komut::AyrilanSil:
            QVERIFY2(row.isEmpty(), d.ad);
            continue;
        }
        QCOMPARE(row.value("ADI").toString(), aninAdi(d));
        if (d.odadaki)
            QCOMPARE(kayitli(d.odadaki).value("DURUMU").toString(), "1");
    }
    qInfo("%d conflicts tried, each refused at once with the conflict named, nothing lost",
          denenen);
}

// Desk A checks a guest out after desk B read its list; B's check-out from that list keeps
// A's departure (a minute before midnight: moved, it would change the day's notification).
void TestTwoDesks::staleCheckOutKeepsTheOtherDesksDeparture()
{
    const qint64 id = ekle("88", false);
    yenile(false, id);
    fb::Statement s(m_a->Database, m_a->Transaction);
    s.setSql("update kimlik set durumu = '1', ayrilistarihi = current_date, "
             "ayrilissaati = '23:59:00' where id = :id");
    s.setParam("ID", id);
    s.execute();
    m_a->Transaction->commitRetaining();

    m_cevap->clear();
    cikis(false, QString(), false);
    QCOMPARE(m_cevap->shown().last().text,
             QStringLiteral("Bu konuğun çıkışı başka bir masada yapılmış."));
    QCOMPARE(kayitli(id).value("AYRILISSAATI").toTime(), QTime(23, 59));
    QVERIFY(!liste()->locate("ID", id));
}

void TestTwoDesks::serverLostUnderAnOpenDesk_data()
{
    QTest::addColumn<bool>("saveAgain");
    QTest::newRow("saved again after reconnecting") << true;
    QTest::newRow("closed by its title bar") << false;
}

// The server dies and comes back under desk B's open check-in. The save fails as a lost
// connection; the clerk is told so and reconnects from the message; the form has kept every
// value, and the next "&Kaydet" stores the guest once, or the title bar's close leaves no
// trace of it in the list. Run last: every connection of the test goes down with the server.
void TestTwoDesks::serverLostUnderAnOpenDesk()
{
    QFETCH(bool, saveAgain);
    const QString restart = qEnvironmentVariable("ARDEMO_FB_RESTART");
    if (restart.isEmpty())
        QSKIP("the server is not this run's own, so it is not killed");
    Messages::setReconnector([this] { return StartUp::reconnect(*m_b); });
    const auto forget = qScopeGuard([] { Messages::setReconnector({}); });
    m_cevap->clear();
    KimlikFormModu = 1;
    TFrm_Kimlik w(m_b.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fb::DataSet *ds = m_b->Tbl_Kimlik;
    const QVariantMap degerler = {{"ODANO", "77"},
                                  {"UYRUK", "DEU"},
                                  {"CINSIYET", "E"},
                                  {"KIMLIKBELGESITURU", "P"},
                                  {"SERINO", "P77"},
                                  {"SOYADI", QStringLiteral("BAĞLANTI")},
                                  {"DOGUMTARIHI", QDate(1980, 1, 2)},
                                  {"IKAMETADRESI", "BERLIN"}};
    for (auto it = degerler.cbegin(); it != degerler.cend(); ++it)
        ds->setValue(it.key(), it.value());
    const QString ad = saveAgain ? "KAYDEDILEN" : "VAZGECILEN";
    yaz(w, "ADI", ad); // the first page writes the guest into the transaction at once
    const qint64 id = ds->value("ID").toLongLong();
    const auto stored = [&] {
        return storedRows(guestDatabase(), "select soyadi from kimlik where adi = :ad", {ad},
                          m_password);
    };

    QCOMPARE(QProcess::execute("bash", {"-c", restart}), 0);

    m_cevap->push(QMessageBox::Retry);
    w.kaydetButton()->click();
    QVERIFY(w.isVisible());
    QCOMPARE(m_cevap->shown().size(), 2);
    QVERIFY2(m_cevap->shown()[0].text.startsWith("Sunucu bağlantısı koptu."),
             qPrintable(m_cevap->shown()[0].text));
    QCOMPARE(m_cevap->shown()[0].buttons, QMessageBox::Retry | QMessageBox::Close);
    QCOMPARE(m_cevap->shown()[1].text, Messages::kBaglantiKuruldu);
    QCOMPARE(w.genelBilgiler()->editor("ADI")->input()->property("text").toString(), ad);
    QCOMPARE(ds->state(), fb::DataSet::State::Insert);

    m_cevap->clear();
    if (!saveAgain) {
        m_cevap->push(QMessageBox::Yes);
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(m_cevap->shown().size(), 1);
        QVERIFY(!ds->locate("ID", id));
        QVERIFY(stored().isEmpty());
        return;
    }
    w.kaydetButton()->click();
    QVERIFY(!w.isVisible());
    // Once, under a key drawn anew: the server may have lost the one drawn before it went down.
    QCOMPARE(stored(), (QList<QVariantList>{{QStringLiteral("BAĞLANTI")}}));
}

QTEST_MAIN(TestTwoDesks)
#include "tst_twodesks.moc"
