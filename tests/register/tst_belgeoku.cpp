/*
 * Tests the read-from-document path of the guest card: a BelgeOkuDialog that takes a
 * machine-readable zone typed, pasted, read from a picture or sent by a reader, checks it, and on
 * "Aktar" writes its fields into the current guest in the form's dataset. Zones come from MrzOrnek
 * and pictures from MrzResim, so each case knows its exact expected values. The window's calls
 * that open the dialog wait until it closes, so dialogGelince runs the test's steps from a timer
 * firing inside that wait. Keyboard readers are simulated by key events with chosen timestamps and
 * the serial reader by a pseudo-terminal; stored rows are read through KayitOrtami's separate
 * connection.
 */
#include "belgeokudialog.h"
#include "belgeokuma.h"
#include "fieldeditors.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "mrzornek.h"
#include "mrzresim.h"
#include "oturum.h"
#include "tfrm_kimlik.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <pty.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using MrzOrnek::Belge;

namespace {

// A TD1 German identity card with the one-letter state "D" padded to three and no optional data;
// its expected nationality is DEU.
QStringList almanKimligi()
{
    Belge b;
    b.format = Mrz::Format::TD1;
    b.code = u"ID"_s;
    b.state = b.nationality = u"D"_s;
    b.number = u"T22000129"_s;
    b.surname = u"MUSTERMANN"_s;
    b.given = u"ERIKA"_s;
    b.birth = u"830812"_s;
    b.expiry = u"310731"_s;
    return MrzOrnek::olustur(b);
}

// A TD1 Turkish identity card whose optional data on line one carries the identity number the
// tests expect in TCKIMLIKNO.
QStringList turkKimligi()
{
    Belge b;
    b.format = Mrz::Format::TD1;
    b.code = u"I"_s;
    b.state = b.nationality = u"TUR"_s;
    b.number = u"A15Z03816"_s;
    b.optional = u"10000000146"_s;
    b.surname = u"OZTURK"_s;
    b.given = u"SELIN<BUSRA"_s;
    b.birth = u"921105"_s;
    b.expiry = u"310522"_s;
    return MrzOrnek::olustur(b);
}

// A TD3 passport; passing a code missing from the country list makes the unknown-nationality case.
QStringList pasaport(const QString &nationality = u"GBR"_s)
{
    Belge b;
    b.state = b.nationality = nationality;
    b.surname = u"SMITH"_s;
    b.given = u"JOHN<PAUL"_s;
    b.number = u"533401372"_s;
    b.sex = u'M';
    b.birth = u"650302"_s;
    b.expiry = u"330916"_s;
    return MrzOrnek::olustur(b);
}

} // namespace

class TestBelgeOku : public QObject
{
    Q_OBJECT

    KayitOrtami *o = nullptr;
    std::unique_ptr<TFrm_Kimlik> m_w;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    fb::DataSet *ds() { return o->dm.Tbl_Kimlik; }
    // The BelgeOkuma child of the card, through which the dialog is opened and reached.
    BelgeOkuma *belge() { return m_w->findChild<BelgeOkuma *>(); }

    bool ac()
    {
        // The global is set before the card is built; every test that needs the card goes through
        // here.
        KimlikFormModu = 1;
        m_w = std::make_unique<TFrm_Kimlik>(&o->dm);
        m_w->show();
        return QTest::qWaitForWindowExposed(m_w.get());
    }

    // Does `step` with the dialog once it is open, while the caller's event loop runs.
    void dialogGelince(std::function<void(BelgeOkuDialog *)> step)
    {
        // Parented to the window, so a timer whose dialog never appears is deleted with the window
        // in cleanup.
        auto *t = new QTimer(m_w.get());
        t->setInterval(5);
        connect(t, &QTimer::timeout, this, [this, t, step] {
            // Polled every 5 ms because the dialog exists only once the opening call has built it;
            // the timer is stopped and freed before the step, so the step runs once.
            if (BelgeOkuDialog *d = belge()->acikDialog()) {
                t->stop();
                t->deleteLater();
                step(d);
            }
        });
        t->start();
    }

    static void aktar(BelgeOkuDialog *d) { d->aktarButton()->click(); }

    // A key as a document reader or a clerk presses it, at the given moment (ms).
    static void tus(QWidget *w, QChar c, ulong an)
    {
        // Return and '<' have named keys; other characters use their code point, which equals Qt's
        // key value for digits and capital letters.
        const int key = c == u'\n'  ? int(Qt::Key_Return)
                        : c == u'<' ? int(Qt::Key_Less)
                                    : int(c.unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\n' ? u"\r"_s : QString(c));
        // The timestamp is what reader detection measures; the release follows 1 ms after the
        // press.
        press.setTimestamp(an);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                          c == u'\n' ? u"\r"_s : QString(c));
        release.setTimestamp(an + 1);
        QApplication::sendEvent(w, &release);
    }

    // The input widget behind a row of the general information panel, where key events are sent.
    QWidget *girdi(const QString &field) { return m_w->genelBilgiler()->editor(field)->input(); }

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
        // The list is opened before the card is built, so the card finds an open dataset to edit.
        ds()->open();
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
    }
    void cleanup()
    {
        m_w.reset();
        m_cevap.reset();
    }

    void buttonAndShortcutOpenTheDialog()
    {
        QVERIFY(ac());
        QPushButton *b = nullptr;
        for (QPushButton *p : m_w->findChildren<QPushButton *>()) {
            if (p->text() == u"Belgeden Oku"_s)
                b = p;
        }
        QVERIFY(b);
        // Each step rejects the dialog so the opening call returns; the first also checks the
        // title, the picture button's text and that Aktar starts disabled.
        dialogGelince([](BelgeOkuDialog *d) {
            QCOMPARE(d->windowTitle(), u"Belgeden Oku"_s);
            QCOMPARE(d->resimdenOkuButton()->text(), u"Resimden Oku"_s);
            QVERIFY(!d->aktarButton()->isEnabled());
            d->reject();
        });
        b->click();
        dialogGelince([](BelgeOkuDialog *d) { d->reject(); });
        // Ctrl+B on the card opens the same dialog; once the step closes it, none is left open.
        QTest::keyClick(m_w.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!belge()->acikDialog());
    }

    // "Aktar" fills the check-in rows the zone holds; the rest stay for the clerk, and nothing
    // is stored before "&Kaydet".
    void aktarFillsTheCheckIn_data()
    {
        QTest::addColumn<QStringList>("zone");
        QTest::addColumn<QVariantMap>("expected");

        // The card's F is expected as K and its kind as A, with TCKIMLIKNO left empty.
        QTest::newRow("German identity card") << almanKimligi()
                                              << QVariantMap{{"ADI", "ERIKA"},
                                                             {"SOYADI", "MUSTERMANN"},
                                                             {"UYRUK", "DEU"},
                                                             {"CINSIYET", "K"},
                                                             {"DOGUMTARIHI", QDate(1983, 8, 12)},
                                                             {"SERINO", "T22000129"},
                                                             {"KIMLIKBELGESITURU", "A"},
                                                             {"TCKIMLIKNO", QVariant()}};
        // Nationality TUR is expected as TC, the kind as N, and the identity number comes from
        // line one's optional data; '<' between given names becomes a space.
        QTest::newRow("Turkish identity card") << turkKimligi()
                                               << QVariantMap{{"ADI", "SELIN BUSRA"},
                                                              {"SOYADI", "OZTURK"},
                                                              {"UYRUK", "TC"},
                                                              {"CINSIYET", "K"},
                                                              {"DOGUMTARIHI", QDate(1992, 11, 5)},
                                                              {"SERINO", "A15Z03816"},
                                                              {"KIMLIKBELGESITURU", "N"},
                                                              {"TCKIMLIKNO", "10000000146"}};
        // The passport's M is expected as E and its kind as P.
        QTest::newRow("British passport") << pasaport()
                                          << QVariantMap{{"ADI", "JOHN PAUL"},
                                                         {"SOYADI", "SMITH"},
                                                         {"UYRUK", "GBR"},
                                                         {"CINSIYET", "E"},
                                                         {"DOGUMTARIHI", QDate(1965, 3, 2)},
                                                         {"SERINO", "533401372"},
                                                         {"KIMLIKBELGESITURU", "P"},
                                                         {"TCKIMLIKNO", QVariant()}};
    }

    void aktarFillsTheCheckIn()
    {
        QFETCH(QStringList, zone);
        QFETCH(QVariantMap, expected);
        QVERIFY(ac());
        // The key of the new guest row the card starts on, used later to read the stored row.
        const qint64 id = ds()->value("ID").toLongLong();
        dialogGelince([zone](BelgeOkuDialog *d) {
            d->setMetin(zone.join(u'\n'));
            aktar(d);
        });
        // Returns once the step has pressed Aktar and the dialog has closed.
        belge()->ac();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant v = ds()->value(it.key());
            // A null expectation accepts either null or an empty string.
            if (it.value().isNull())
                QVERIFY2(v.isNull() || v.toString().isEmpty(), qPrintable(it.key()));
            else
                QCOMPARE(v, it.value());
        }
        QVERIFY(ds()->value("ODANO").isNull());
        QVERIFY(m_cevap->shown().isEmpty()); // the identity number passed its check
        // The rows show what was written.
        auto *soyadi = qobject_cast<QLineEdit *>(girdi("SOYADI"));
        QCOMPARE(soyadi->text(), expected["SOYADI"].toString());
        // Aktar only edits the dataset; nothing is committed before Kaydet.
        QVERIFY(o->kayitli(id).isEmpty());

        // The room is cleared in its editor and then set in the dataset, and an address is given,
        // so the save has the values the zone does not supply.
        m_w->genelBilgiler()->editor("ODANO")->setValue({});
        ds()->setValue("ODANO", "101");
        ds()->setValue("IKAMETADRESI", "OTEL");
        // Turkish citizens get four more rows filled before saving.
        if (expected["UYRUK"] == u"TC"_s) {
            for (const char *f : {"BABAADI", "ANAADI", "NUFKAYIL", "NUFKAYILCE"})
                ds()->setValue(f, "X");
        }
        m_w->kaydetButton()->click();
        // After Kaydet the stored row carries the document number taken from the zone.
        QCOMPARE(o->kayitli(id).value("SERINO"), expected["SERINO"]);
    }

    // A code the countries list lacks: the clerk picks the country before "Aktar".
    void unknownNationalityAsksTheClerk()
    {
        QVERIFY(ac());
        dialogGelince([this](BelgeOkuDialog *d) {
            d->setMetin(pasaport(u"UTO"_s).join(u'\n'));
            // UTO matches none of the card's countries: the box holds no choice and its heading
            // turns red.
            QCOMPARE(d->uyruk()->currentIndex(), -1);
            QCOMPARE(d->baslik("UYRUK")->palette().color(QPalette::WindowText), QColor(Qt::red));
            aktar(d);
            // Aktar without a country shows one message naming the code and leaves the dialog
            // open; the second Aktar, after NLD is picked, hands over and closes it.
            QCOMPARE(m_cevap->shown().size(), 1);
            QVERIFY(m_cevap->shown().first().text.contains(u"UTO"_s));
            QVERIFY(d->isVisible());
            d->uyruk()->setCurrentIndex(d->uyruk()->findData(u"NLD"_s));
            aktar(d);
        });
        belge()->ac();
        QCOMPARE(ds()->value("UYRUK"), u"NLD"_s);
    }

    // The nationality box shows only what a zone gives or the clerk picks: nothing once the
    // zone is gone or a picture could not be read; its red mark goes once a country is picked.
    void nationalityBoxFollowsTheZone_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("then");
        QTest::newRow("known country, text cleared") << pasaport().join(u'\n') << u"clear"_s;
        QTest::newRow("unknown country, text cleared")
            << pasaport(u"UTO"_s).join(u'\n') << u"clear"_s;
        QTest::newRow("unknown country, half a zone left")
            << pasaport(u"UTO"_s).join(u'\n') << u"cut"_s;
        QTest::newRow("nothing, picture unreadable") << QString() << u"picture"_s;
        QTest::newRow("unknown country, picture unreadable")
            << pasaport(u"UTO"_s).join(u'\n') << u"clear+picture"_s;
    }

    void nationalityBoxFollowsTheZone()
    {
        QFETCH(QString, before);
        QFETCH(QString, then);
        // A list of three countries built here rather than the card's, with a fixed date for the
        // dialog's checks.
        QList<BelgeOkuDialog::Ulke> ulkeler = {
            {u"AFGANİSTAN"_s, u"AFG"_s}, {u"HOLLANDA"_s, u"NLD"_s}, {u"İNGİLTERE"_s, u"GBR"_s}};
        BelgeOkuDialog d(ulkeler, QDate(2026, 12, 14));
        d.show();
        // A zone first, then clearing the text, cutting it to 20 characters, less than one line,
        // or failing to read a picture must each leave no country in the box.
        d.setMetin(before);
        if (then.contains(u"clear"_s))
            d.setMetin(QString());
        if (then == u"cut"_s)
            d.setMetin(before.left(20));
        if (then.contains(u"picture"_s)) {
            QTemporaryDir dir;
            const QString bad = dir.filePath(u"bos.png"_s);
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
            f.close();
            // The file has a .png name but holds text, so reading it fails.
            QVERIFY(!d.resimdenOku(bad));
        }
        QCOMPARE(d.uyruk()->currentIndex(), -1);
        QCOMPARE(d.uyruk()->currentText(), QString());
        // No placeholder either, so an emptied box shows no earlier code.
        QCOMPARE(d.uyruk()->placeholderText(), QString());
        QVERIFY(!d.aktarButton()->isEnabled());

        // A zone of a country the list lacks: red until the clerk picks one.
        d.setMetin(pasaport(u"UTO"_s).join(u'\n'));
        // The red heading marks the unknown country; picking NLD removes it and the box shows the
        // country's name rather than its code.
        QCOMPARE(d.baslik("UYRUK")->palette().color(QPalette::WindowText), QColor(Qt::red));
        d.uyruk()->setCurrentIndex(d.uyruk()->findData(u"NLD"_s));
        QVERIFY(d.baslik("UYRUK")->palette().color(QPalette::WindowText) != QColor(Qt::red));
        QCOMPARE(d.uyruk()->currentText(), u"HOLLANDA"_s);
    }

    // A picture is read beside the window: a busy bar with "İptal" shows and the window goes
    // on painting; "İptal" gives up the read and leaves the zone text as it was.
    void pictureIsReadBesideTheWindow_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("read to the end") << false;
        QTest::newRow("cancelled") << true;
    }

    void pictureIsReadBesideTheWindow()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"belge.png"_s);
        // The page holds the passport zone in OCR-B at 300 dpi with no spoiling applied.
        QVERIFY(MrzResim::ciz(pasaport()).save(path));
        BelgeOkuDialog d({{u"İNGİLTERE"_s, u"GBR"_s}}, QDate(2026, 12, 14));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        // Counts paint events reaching the busy bar's children, to show the window kept painting
        // while the read ran.
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        for (QWidget *w : d.mesgul()->findChildren<QWidget *>())
            w->installEventFilter(&counter);
        bool busyShown = false;
        // Runs from the event loop that resimdenOku keeps going, at a moment the busy bar is up;
        // in the cancel case it presses İptal there.
        QTimer::singleShot(0, &d, [&] {
            busyShown = d.mesgul()->isVisible() && d.iptalButton()->isVisible() &&
                        d.iptalButton()->text() == u"İptal"_s &&
                        !d.resimdenOkuButton()->isEnabled();
            if (cancel)
                d.iptalButton()->click();
        });
        // Returns only when the read finishes or is cancelled.
        const bool read = d.resimdenOku(path);
        QVERIFY(busyShown);
        // Either way the busy bar is gone and the picture button is enabled again.
        QVERIFY(!d.mesgul()->isVisible());
        QVERIFY(d.resimdenOkuButton()->isEnabled());
        if (cancel) {
            QVERIFY(!read);
            // A cancelled read leaves the zone text as it was, here still empty.
            QCOMPARE(d.alan()->toPlainText(), QString());
        } else {
            QVERIFY(read);
            QVERIFY(counter.paints > 0); // the busy bar was drawn while the picture was read
            // normalize turns the recognised text into the line list olustur gave, so the
            // picture's read is compared line for line.
            QCOMPARE(Mrz::normalize(d.alan()->toPlainText()), pasaport());
            QCOMPARE(d.uyruk()->currentData().toString(), u"GBR"_s);
        }
    }

    // Wrong check digits and an expired document are red; "Aktar" then asks first.
    void failedChecksAndExpiryInRed()
    {
        Belge b;
        // An expiry in 2020 is before the dialog's date of 15 June 2024, so the document counts as
        // expired.
        b.expiry = u"200101"_s;
        QStringList l = MrzOrnek::olustur(b);
        // Position 19 of a TD3 second line is the birth date's digit; swapping 1 and 2, or writing
        // 1 over any other digit, always leaves a wrong one.
        l[1][19] = l[1][19] == u'1' ? u'2' : u'1'; // birth date's check digit
        BelgeOkuDialog d({{u"HOLLANDA"_s, u"NLD"_s}}, QDate(2024, 6, 15));
        d.setMetin(l.join(u'\n'));
        const QColor red(Qt::red);
        auto renk = [&d](const QString &f) {
            return d.baslik(f)->palette().color(QPalette::WindowText);
        };
        // Only the failed fields are red: the birth date and the expiry, not the number or the
        // name.
        QCOMPARE(renk("DOGUMTARIHI"), red);
        QCOMPARE(renk("EXPIRY"), red);
        QVERIFY(renk("SERINO") != red);
        QVERIFY(renk("SOYADI") != red);
        QVERIFY(d.durum()->text().contains(u"Doğum Tarihi"_s));
        QVERIFY(d.durum()->text().contains(u"süresi dolmuş"_s));
        // A country is picked so that the question Aktar asks comes from the failed checks and not
        // from the nationality.
        d.uyruk()->setCurrentIndex(0);
        m_cevap->push(QMessageBox::No);
        d.aktarButton()->click();
        // Answering No to the "Onay" question keeps the dialog from handing over: its result stays
        // Rejected.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(m_cevap->shown().size(), 1);
        QCOMPARE(m_cevap->shown().first().caption, u"Onay"_s);

        d.setMetin(u"P<UTO\nkısa"_s); // no zone: said why, nothing to hand over
        QVERIFY(!d.aktarButton()->isEnabled());
        QCOMPARE(d.durum()->palette().color(QPalette::WindowText), red);
        QVERIFY(!d.durum()->text().isEmpty());
    }

    // A keyboard-emulating reader types the zone into whatever row has the keyboard: its
    // speed gives it away, and the zone goes to the dialog instead of the row.
    void readerTypingIntoARowIsRecognised()
    {
        QVERIFY(ac());
        QWidget *oda = girdi("ODANO");
        m_w->genelBilgiler()->focusRow("ODANO");
        // The clerk's two digits come 300 ms apart; after a 500 ms pause the zone comes 8 ms
        // apart, fast enough to be taken for a reader.
        ulong an = 1000;
        for (QChar c : u"21"_s) // the clerk's own typing
            tus(oda, c, an += 300);
        const QString zone = pasaport().join(u'\n') + u'\n';
        QString gelen;
        dialogGelince([&gelen](BelgeOkuDialog *d) {
            gelen = d->alan()->toPlainText();
            aktar(d);
        });
        an += 500;
        for (QChar c : zone)
            tus(oda, c, an += 8);
        // QTRY_VERIFY runs the event loop, in which the dialog opens and the step copies its text
        // and presses Aktar.
        QTRY_VERIFY(!gelen.isEmpty());
        // The dialog receives the zone exactly, trailing newline included, while the room row
        // keeps only the clerk's "21".
        QCOMPARE(gelen, pasaport().join(u'\n') + u'\n');
        QCOMPARE(qobject_cast<QLineEdit *>(oda)->text(), u"21"_s);
        QCOMPARE(ds()->value("ODANO"), u"21"_s);
        QCOMPARE(ds()->value("SOYADI"), u"SMITH"_s);
    }

    // A USB reader types as a keyboard does: Shift pressed and released around every
    // capital and every '<', under Caps Lock the letters come out small, and on a Turkish-Q
    // layout its '<' key gives Ö. The zone leaves whatever row it was typed into.
    void usbReaderKeysAreRecognised_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<bool>("turkishQ");

        QTest::newRow("room, upper case") << u"ODANO"_s << u"21"_s << false << false;
        QTest::newRow("room, Caps Lock") << u"ODANO"_s << u"21"_s << true << false;
        QTest::newRow("name, Turkish-Q") << u"ADI"_s << u"AL"_s << false << true;
        QTest::newRow("name, Turkish-Q, Caps Lock") << u"ADI"_s << QString() << true << true;
        QTest::newRow("surname, upper case") << u"SOYADI"_s << u"X"_s << false << false;
        QTest::newRow("nationality, its list open") << u"UYRUK"_s << QString() << false << false;
    }

    void usbReaderKeysAreRecognised()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(bool, capsLock);
        QFETCH(bool, turkishQ);
        QVERIFY(ac());
        QWidget *w = girdi(field);
        m_w->genelBilgiler()->focusRow(field);
        ulong an = 1000;
        for (QChar c : before) // the clerk's own typing
            tus(w, c, an += 300);

        // Each event moves the clock on 4 ms, so a shifted character takes four events and 16 ms,
        // still reader speed.
        auto send = [w, &an](QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                             const QString &text) {
            QKeyEvent e(type, key, mods, text);
            e.setTimestamp(an += 4);
            // As the window system delivers them: to an open list first.
            QWidget *popup = QApplication::activePopupWidget();
            QApplication::sendEvent(popup ? popup : w, &e);
        };
        auto readerKey = [&](QChar c) {
            int key = int(c.unicode());
            QString text = c;
            // Capitals are sent with Shift and digits without; '<' below is sent with Shift too.
            bool shift = c.isUpper();
            if (c == u'\n') {
                key = Qt::Key_Return;
                text = u"\r"_s;
            } else if (c == u'<') {
                shift = true;
                key = turkishQ ? int(Qt::Key_Odiaeresis) : int(Qt::Key_Less);
                // On Turkish-Q the key gives Ö, or ö under Caps Lock, in place of '<'; the check
                // below still expects the zone back after normalize.
                text = turkishQ ? (capsLock ? u"ö"_s : u"Ö"_s) : u"<"_s;
            } else if (c.isLetter() && capsLock) {
                // Shift under Caps Lock gives the small letter; Turkish-Q's I key a dotless ı.
                text = turkishQ && c == u'I' ? u"ı"_s : QString(c.toLower());
            }
            const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
            if (shift)
                send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString());
            send(QEvent::KeyPress, key, mods, text);
            send(QEvent::KeyRelease, key, mods, text);
            if (shift)
                send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
        };

        QString gelen, satirda;
        // The row's text is read while the dialog is open, to check the reader's characters were
        // already taken back out of it.
        dialogGelince([&gelen, &satirda, w](BelgeOkuDialog *d) {
            gelen = d->alan()->toPlainText();
            satirda = qobject_cast<QLineEdit *>(w)->text();
            aktar(d);
        });
        an += 500;
        for (QChar c : pasaport().join(u'\n') + u'\n')
            readerKey(c);
        QTRY_VERIFY(!gelen.isEmpty());
        QCOMPARE(Mrz::normalize(gelen), pasaport());
        // The row holds what the clerk typed before the reader began, whether that was something
        // or nothing.
        QCOMPARE(satirda, before); // the row got back what it held
        QCOMPARE(ds()->value("SOYADI"), u"SMITH"_s);
        // Only for the room row, which the zone does not fill, is the dataset checked against the
        // clerk's value.
        if (field == u"ODANO"_s)
            QCOMPARE(ds()->value("ODANO").toString(), before);
    }

    // The same characters at a clerk's pace are only typing.
    void clerkTypingIsLeftAlone()
    {
        QVERIFY(ac());
        QWidget *soyadi = girdi("SOYADI");
        m_w->genelBilgiler()->focusRow("SOYADI");
        ulong an = 1000;
        const QString text = pasaport().first().left(20);
        for (QChar c : text)
            tus(soyadi, c, an += 120);
        QCOMPARE(qobject_cast<QLineEdit *>(soyadi)->text(), text);
        // None of it is taken for a reader, so every character reaches the row and no dialog
        // opens.
        QVERIFY(!belge()->acikDialog());
    }

    // A reader on a serial port (here the far end of a pseudo-terminal) sends the zone with
    // CR/LF: the dialog opens with it by itself.
    void serialReaderOpensTheDialog()
    {
        int master = -1, slave = -1;
        char name[256] = {};
        // openpty gives both ends; the program opens the slave by its name while the test writes
        // to the master.
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        QVERIFY(ac());
        QVERIFY2(belge()->seriPortAc(QString::fromLocal8Bit(name), 9600),
                 qPrintable(belge()->seriPortHatasi()));
        QString gelen;
        dialogGelince([&gelen](BelgeOkuDialog *d) {
            gelen = d->alan()->toPlainText();
            aktar(d);
        });
        // The Turkish card in Latin-1 with CR/LF after every line, as a serial reader sends it.
        const QByteArray zone = turkKimligi().join(u"\r\n"_s).toLatin1() + "\r\n";
        QCOMPARE(::write(master, zone.constData(), size_t(zone.size())), ssize_t(zone.size()));
        QTRY_VERIFY(!gelen.isEmpty());
        // The received text parses as a zone, and Aktar carries its identity number into the
        // guest.
        QVERIFY(Mrz::parse(gelen, QDate::currentDate()).has_value());
        QCOMPARE(ds()->value("TCKIMLIKNO"), u"10000000146"_s);
        // The window is destroyed before both descriptors are closed.
        m_w.reset(); // the port closes with the window
        ::close(slave);
        ::close(master);
    }

    void missingSerialPortIsReported()
    {
        QVERIFY(ac());
        // Opening fails and the error text names the path that was asked for.
        QVERIFY(!belge()->seriPortAc(u"/dev/ardemo-no-such-port"_s, 9600));
        QVERIFY(belge()->seriPortHatasi().contains(u"/dev/ardemo-no-such-port"_s));
    }
};

QTEST_MAIN(TestBelgeOku)
#include "tst_belgeoku.moc"
