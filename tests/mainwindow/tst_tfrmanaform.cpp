/*
 * Drives the main window TFRMANAFORM against a fresh FacilityContainers fixture in each test. The
 * fixture supplies the database, the data module with its Tbl_Kimlik guest data set, and the firm
 * module. Message boxes go to a Messages::ScriptedAnswers object, which records each box and
 * answers with the buttons pushed onto it. The check-in, check-out and notification wizard windows
 * are replaced through WindowFactories by RecordingDialog, which logs each opening into m_opened.
 * A typical test inserts guests, calls showForm, and then clicks buttons, presses keys or calls
 * slots. It then compares the recorded boxes, listed rooms, panels, footer text or exported
 * workbook.
 */
#include "bandedgrid.h"
#include "database.h"
#include "dataset.h"
#include "facilitycontainers.h"
#include "filterheader.h"
#include "formats.h"
#include "freexlreader.h"
#include "guestrows.h"
#include "kimlikformmodu.h"
#include "messages.h"
#include "oturum.h"
#include "propertygrid.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrmanaform.h"
#include "windowfactories.h"
#include <freexl.h>

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Stands in for a window of a later area: notes how it was opened and closes at once.
struct Opened
{
    // The replaced window that was opened.
    AnaFormWindow window;
    // The value of KimlikFormModu at the moment the window was opened.
    int mode;
    // The ODANO of Tbl_Kimlik's current record at that moment.
    QString room;
};

// Returned by each registered factory. Instead of showing anything, exec logs the opening and
// reports Accepted at once.
class RecordingDialog : public QDialog
{
public:
    RecordingDialog(QWidget *parent, AnaFormWindow w, TFrm_DataModule *dm, QList<Opened> *log)
        : QDialog(parent), m_window(w), m_dm(dm), m_log(log)
    {}
    // After logging, KimlikFormModu is set to -1, so any mode seen by a later opening must have
    // been set again by the form. listCommandsActOnTheSelectedGuest checks for the -1 at the end.
    int exec() override
    {
        m_log->append({m_window, KimlikFormModu, m_dm->Tbl_Kimlik->text("ODANO")});
        KimlikFormModu = -1;
        return QDialog::Accepted;
    }

private:
    AnaFormWindow m_window;
    TFrm_DataModule *m_dm;
    QList<Opened> *m_log;
};

// Counts guest rows through the given module's own connection and transaction, by default the
// guests still staying (durumu='0'). Used with a second module to see what was committed.
int storedGuests(TFrm_DataModule &dm, const QString &where = QStringLiteral("durumu='0'"))
{
    fb::Statement s(dm.Database, dm.Transaction);
    s.setSql(QStringLiteral("select count(*) from kimlik where ") + where);
    // Takes the first column of the first row; if no row comes back, the empty variant gives 0.
    return s.fetchAll().value(0).value(0).toInt();
}

// Lines of a picture holding anything darker than its lightest colour: how tall the ink is.
int inkRows(const QImage &image)
{
    // The first pass finds the lightest grey, taken as the background. The second pass counts rows
    // that have a pixel more than 40 levels darker. On a white background (255), a row counts as
    // ink once any pixel is below 215.
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lightest = qMax(lightest, qGray(image.pixel(x, y)));
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < lightest - 40;
        rows += ink;
    }
    return rows;
}

QStringList listedRooms(const fb::DataSet *ds)
{
    QStringList out;
    for (int i = 0; i < ds->recordCount(); ++i)
        out << ds->value(i, QStringLiteral("ODANO")).toString();
    return out;
}

} // namespace

class TestTFRMANAFORM : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each slot: a new fixture, a new answer recorder and factories for the three
    // windows, so no test sees another test's rows, boxes or openings.
    void init()
    {
        m_c = std::make_unique<FacilityContainers>();
        QVERIFY(m_c->isValid());
        m_answers = std::make_unique<Messages::ScriptedAnswers>();
        m_opened.clear();
        for (AnaFormWindow w :
             {AnaFormWindow::CheckIn, AnaFormWindow::CheckOut, AnaFormWindow::NotificationWizard}) {
            // Captures this and the window kind; the dialog logs into m_opened and reads
            // Tbl_Kimlik of the current fixture.
            WindowFactories::set(w, [this, w](QWidget *parent) -> QDialog * {
                return new RecordingDialog(parent, w, &m_c->dm, &m_opened);
            });
        }
    }

    void cleanup()
    {
        // m_form is a QPointer, so if the form already deleted itself this deletes nothing. The
        // form is deleted first because it points into m_c.
        delete m_form;
        WindowFactories::clear();
        m_answers.reset();
        m_c.reset();
    }

    // Each row names a slot, invoked by name, and the information text it must show when no guest
    // is listed.
    void emptyListMessages_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("Güncelle") << "guncelleClick"
                                  << "Değiştirilecek kayıt bulunamadı !";
        QTest::newRow("Kayıt Sil") << "kayitSilClick"
                                   << "Silinecek kayıt bulunamadı !";
        QTest::newRow("Konaklayan Çıkış") << "konaklayanCikisClick"
                                          << "Çıkış yapılacak kayıt bulunamadı !";
    }
    void emptyListMessages()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        showForm();
        // invokeMethod takes the slot name as Latin-1 and returns false if the form has no such
        // invokable method.
        QVERIFY(QMetaObject::invokeMethod(m_form, command.toLatin1().constData()));
        QCOMPARE(m_answers->shown().size(), 1);
        const Messages::Shown box = m_answers->shown().first();
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, QStringLiteral("Bilgi"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QVERIFY(m_opened.isEmpty());
    }

    // With an empty list, header button 0 still opens the check-in window, in mode 1, without any
    // box.
    void checkInNeedsNoRow()
    {
        showForm();
        m_form->headerButtons().at(0)->click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].window, AnaFormWindow::CheckIn);
        QCOMPARE(m_opened[0].mode, 1);
        QVERIFY(m_answers->shown().isEmpty());
    }

    void listCommandsActOnTheSelectedGuest()
    {
        // Rooms are listed in descending order (103, 102, 101), so row 1 is room 102.
        insertGuests(m_c->dm, guestsInRooms({"101", "102", "103"}));
        showForm();
        QTableView *view = m_form->currentGuests()->view();
        view->setFocus();
        // Setting the current index also moves Tbl_Kimlik to that record, as the next check shows.
        view->setCurrentIndex(view->model()->index(1, 5));
        QCOMPARE(m_c->dm.Tbl_Kimlik->text("ODANO"), QStringLiteral("102"));

        // Return on the list opens the check-out window for the current guest, room 102.
        QTest::keyClick(view, Qt::Key_Return);
        // The room is in the fixed band, a view of its own over the list.
        QTableView *band = m_form->currentGuests()->bandView(BandedGrid::Band::Left);
        // Row 2 of the left band is room 101. The press and release make it current, then the
        // double click opens check-in in mode 2 for that room.
        const QPoint cell = band->visualRect(band->model()->index(2, 1)).center();
        QTest::mousePress(band->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(band->viewport(), Qt::LeftButton, {}, cell);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, cell, band->viewport()->mapToGlobal(cell),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(band->viewport(), &dbl);
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened[0].window, AnaFormWindow::CheckOut);
        QCOMPARE(m_opened[0].room, QStringLiteral("102"));
        QCOMPARE(m_opened[1].window, AnaFormWindow::CheckIn);
        QCOMPARE(m_opened[1].mode, 2);
        QCOMPARE(m_opened[1].room, QStringLiteral("101"));
        QCOMPARE(KimlikFormModu, -1);
    }

    void deleteAsksOnce_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("rooms");
        QTest::newRow("Yes") << QMessageBox::Yes << QStringList{"103", "101"};
        QTest::newRow("No") << QMessageBox::No << QStringList{"103", "102", "101"};
    }
    // With rooms 101..103 and room 102 located, "Yes" leaves 103 and 101 and "No" leaves all
    // three, in listed order.
    void deleteAsksOnce()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, rooms);
        insertGuests(m_c->dm, guestsInRooms({"101", "102", "103"}));
        showForm();
        // locate makes room 102 the current record, the one that header button 2 (Kayıt Sil) acts
        // on.
        QVERIFY(m_c->dm.Tbl_Kimlik->locate("ODANO", "102"));
        m_answers->push(answer);
        m_form->headerButtons().at(2)->click();

        QCOMPARE(m_answers->shown().size(), 1);
        const Messages::Shown box = m_answers->shown().first();
        QCOMPARE(box.text, QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?"));
        QCOMPARE(box.caption, QStringLiteral("Onay"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        // The footer counts the listed rows, for example "2" after a Yes.
        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), rooms);
        QCOMPARE(m_form->currentGuests()->footerText(), QString::number(rooms.size()));
        // Committed: another connection sees the same.
        TFrm_DataModule other;
        // A second module on the same guest database sees the deletion only if it was committed.
        other.openGuestDatabase(m_c->db.guestPath());
        QCOMPARE(storedGuests(other), rooms.size());
    }

    // Deleting asks with "No" as the default answer, on both pages, and leaves the guest
    // beside the deleted one selected: the one that moved into its place, or the one before
    // it when the last went.
    void deleteSelectsTheNeighbour_data()
    {
        QTest::addColumn<bool>("departed");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("selected");
        for (const bool departed : {false, true}) {
            const char *page = departed ? "departed" : "current";
            QTest::newRow(QByteArray(page).append(" first").constData()) << departed << "104"
                                                                         << "103";
            QTest::newRow(QByteArray(page).append(" middle").constData()) << departed << "103"
                                                                          << "102";
            QTest::newRow(QByteArray(page).append(" last").constData()) << departed << "101"
                                                                        << "102";
        }
    }
    // Four guests are listed as 104, 103, 102, 101. Deleting 104 selects 103, which moves into row
    // 0. Deleting 103 selects 102. Deleting the last one, 101, selects 102, the row before it.
    void deleteSelectsTheNeighbour()
    {
        QFETCH(bool, departed);
        QFETCH(QString, deleted);
        QFETCH(QString, selected);
        // Every guest gets status "1" for the departed page or "0" for the current page, so only
        // one page lists them.
        QList<GuestRow> guests = guestsInRooms({"101", "102", "103", "104"});
        for (GuestRow &g : guests)
            g.status = departed ? QStringLiteral("1") : QStringLiteral("0");
        insertGuests(m_c->dm, guests);
        showForm();
        // The departed page has its own grid and its own header buttons. Its delete is button 0
        // there, whereas it is button 2 on the current page.
        if (departed)
            m_form->ayrilanlarClick();
        BandedGrid *grid = departed ? m_form->departedGuests() : m_form->currentGuests();
        QTableView *view = grid->view();
        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), QStringList({"104", "103", "102", "101"}));
        view->setFocus();
        // The row is the deleted room's place in the listed order, for example row 1 for 103.
        view->setCurrentIndex(
            view->model()->index(int(listedRooms(m_c->dm.Tbl_Kimlik).indexOf(deleted)), 5));
        QCOMPARE(m_c->dm.Tbl_Kimlik->text("ODANO"), deleted);

        m_answers->push(QMessageBox::Yes);
        (departed ? m_form->departedHeaderButtons().at(0) : m_form->headerButtons().at(2))->click();
        QCOMPARE(m_answers->shown().size(), 1);
        QCOMPARE(m_answers->shown().first().text,
                 QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?"));
        QCOMPARE(m_answers->shown().first().defaultButton, QMessageBox::No);
        QVERIFY(!listedRooms(m_c->dm.Tbl_Kimlik).contains(deleted));
        // Both the data set's current record and the view's current row must land on the
        // neighbour, and the row must be selected, not only current.
        QCOMPARE(m_c->dm.Tbl_Kimlik->text("ODANO"), selected);
        QCOMPARE(view->currentIndex().row(), listedRooms(m_c->dm.Tbl_Kimlik).indexOf(selected));
        QVERIFY(view->selectionModel()->isRowSelected(view->currentIndex().row()));
        if (!departed)
            QCOMPARE(m_form->upperPanel()->value("ODANO"), selected);
    }

    // On the real question box, Enter answers "Hayır": nothing is deleted.
    void enterOnTheDeleteQuestionDeletesNothing()
    {
        // Listed as 102, 101; pressing Enter on the box must delete neither.
        insertGuests(m_c->dm, guestsInRooms({"101", "102"}));
        showForm();
        // Without ScriptedAnswers the form shows a real QMessageBox, and the timer below runs
        // inside that box's modal loop.
        m_answers.reset(); // the real box this time
        QString asked;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // A zero-delay single shot fires only once an event loop runs, here the box's own loop. So
        // the box is already visible when it is found among the top-level widgets.
        QTimer::singleShot(0, this, [&] {
            // Runs inside the box's own event loop.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box && box->isVisible()) {
                    asked = box->text();
                    defaultButton = box->standardButton(box->defaultButton());
                    QTest::keyClick(box, Qt::Key_Return);
                }
            }
        });
        // Returns only after the box is closed by the Return key sent above.
        m_form->kayitSilClick();
        QCOMPARE(asked, QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?"));
        QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), QStringList({"102", "101"}));
        QCOMPARE(storedGuests(m_c->dm), 2);
        m_answers = std::make_unique<Messages::ScriptedAnswers>();
    }

    // A user's rights decide the commands: without "Sil" nothing is deleted and nothing asked;
    // a user of an older version, whose flags are empty, may do everything.
    void rightsDecideDelete_data()
    {
        // The Sil flag as a variant: 0 forbids, 1 allows, and an invalid variant also counts as
        // allowed.
        QTest::addColumn<QVariant>("sil");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("without Sil") << QVariant(0) << false;
        QTest::newRow("with Sil") << QVariant(1) << true;
        QTest::newRow("flag left empty") << QVariant() << true;
    }
    void rightsDecideDelete()
    {
        QFETCH(QVariant, sil);
        QFETCH(bool, allowed);
        insertGuests(m_c->dm, guestsInRooms({"101", "102"}));
        showForm();
        // The session user is set after the form is shown, so the right is checked when the
        // command runs, not when the form is built.
        Oturum::setKullanici(QStringLiteral("kisitli"), 1, 1, sil, 1, 0);
        m_answers->push(QMessageBox::Yes);
        const QString room = m_c->dm.Tbl_Kimlik->text(QStringLiteral("ODANO"));
        m_form->kayitSilClick();
        // Cleared right away so the restricted user does not carry over into later tests; the
        // boxes are already recorded.
        Oturum::clear();
        QCOMPARE(m_answers->shown().size(), 1);
        if (allowed) {
            QCOMPARE(m_answers->shown().first().text,
                     QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?"));
            // The guest asked about, named as the check-out window names it.
            QCOMPARE(m_answers->shown().first().about,
                     QStringLiteral("Oda %1 - MİSAFİR %1 YILMAZ").arg(room));
            QVERIFY(!room.isEmpty());
            QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik).size(), 1);
        } else {
            QCOMPARE(m_answers->shown().first().text,
                     QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
            QCOMPARE(m_answers->shown().first().caption, QStringLiteral("Uyarı"));
            QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik).size(), 2);
        }
    }

    void roomSearchFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rooms");
        QTest::newRow("exact 12") << "12" << QStringList{"12"};
        QTest::newRow("begins with 1") << "1%" << QStringList{"12", "112", "10", "1"};
        QTest::newRow("no such room") << "5" << QStringList{};
    }
    // Rooms 1, 9, 10, 12, 112 and 21 are listed in descending text order. "12" matches only 12;
    // "1%" matches those starting with 1, in the order 12, 112, 10, 1; "5" matches none.
    void roomSearchFilters()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rooms);
        insertGuests(m_c->dm, guestsInRooms({"1", "9", "10", "12", "112", "21"}));
        showForm();
        BandedGrid *grid = m_form->currentGuests();
        // A filter on ADI that matches nothing lets the test prove that the search clears other
        // filters first.
        grid->setFilterText("ADI", "XYZ");
        QCOMPARE(grid->rowCount(), 0);

        // Kayıt Ara clears the filters and puts the focus into the room filter cell of the left
        // band, editor 1.
        m_form->headerButtons().at(6)->click(); // Kayıt Ara
        QCOMPARE(grid->filterText("ADI"), QString());
        QLineEdit *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cell);
        QCOMPARE(cell, grid->filterHeader(BandedGrid::Band::Left)->editor(1));
        QTest::keyClicks(cell, typed);

        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), rooms);
        QCOMPARE(grid->footerText(), QString::number(rooms.size()));
        // Filtering hides rows, but the data set still holds all six.
        QCOMPARE(m_c->dm.Tbl_Kimlik->totalCount(), 6);
        // The panels follow the selected guest, always one of those listed.
        const QString selected = m_form->upperPanel()->value("ODANO");
        QCOMPARE(selected, m_c->dm.Tbl_Kimlik->text("ODANO"));
        // With no match, the panels show an empty room rather than the data of a hidden guest.
        QVERIFY(rooms.isEmpty() ? selected.isEmpty() : rooms.contains(selected));
    }

    // 1205 guests go into rooms i % 40, from "0" to "39", and the footer groups thousands. "3_"
    // matches the two-character rooms 30..39. Since 1205 = 30 × 40 + 5, each of those rooms has
    // exactly 30 guests, 300 in all.
    void footerCountsWithThousands()
    {
        QList<GuestRow> many;
        for (int i = 0; i < 1205; ++i)
            many.append({QString::number(i % 40), QStringLiteral("KONUK")});
        insertGuests(m_c->dm, many);
        showForm();
        BandedGrid *grid = m_form->currentGuests();
        QCOMPARE(grid->footerText(), QStringLiteral("1,205"));
        grid->setFilterText("ODANO", "3_");
        QCOMPARE(grid->footerText(), QStringLiteral("300"));
    }

    // On the current page Konaklayanlar only clears the filters and keeps the loaded rows. So room
    // 3, inserted after the form was shown, stays unlisted until the list is loaded again by
    // coming back from the departed page.
    void konaklayanlarOnPageZeroDoesNotReload()
    {
        insertGuests(m_c->dm, guestsInRooms({"1", "2"}));
        showForm();
        BandedGrid *grid = m_form->currentGuests();
        grid->setFilterText("ODANO", "2");
        QCOMPARE(grid->rowCount(), 1);
        insertGuests(m_c->dm, guestsInRooms({"3"}));

        m_form->konaklayanlarClick();
        QCOMPARE(m_form->pages()->currentIndex(), 0);
        QCOMPARE(grid->filterText("ODANO"), QString());
        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), QStringList({"2", "1"}));

        // Coming back from the departed page loads the list again.
        m_form->ayrilanlarClick();
        QCOMPARE(m_form->pages()->currentIndex(), 1);
        // Tbl_Kimlik now holds the departed selection, and none of these guests are in it.
        QCOMPARE(m_c->dm.Tbl_Kimlik->recordCount(), 0);
        m_form->konaklayanlarClick();
        QCOMPARE(listedRooms(m_c->dm.Tbl_Kimlik), QStringList({"3", "2", "1"}));
        // The current page's query is back to the staying guests only.
        QCOMPARE(m_c->dm.Tbl_Kimlik->selectSql(),
                 QStringLiteral("Select * from Kimlik where durumu='0'"));
    }

    // The German default is set before the form exists; creating the form must apply the program
    // formats anyway.
    void formatsAfterCreation()
    {
        // Whatever the system's regional settings were.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        insertGuests(m_c->dm, {{"7", "AYŞE", "ÇELİK", "0", QDate(2008, 10, 29), QTime(14, 5, 9)}});
        showForm();
        QCOMPARE(Formats::dateText(QDate(2008, 10, 29)), QStringLiteral("29.10.2008"));
        QCOMPARE(Formats::timeText(QTime(14, 5)), QStringLiteral("14:05:00"));
        // The thousands comma and decimal point prove that the default locale itself was replaced,
        // not only Formats' own texts.
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
        QAbstractItemModel *model = m_form->currentGuests()->view()->model();
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("29.10.2008"));
        // The list and the upper panel show the arrival time without seconds: 14:05 from 14:05:09.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("14:05"));
        QCOMPARE(m_form->upperPanel()->value("GELISSAATI"), QStringLiteral("14:05"));
    }

    // Coded columns must appear as text, for example CINSIYET as ERKEK, and captions keep their
    // trailing space.
    void detailPanelsSpellCodesOut()
    {
        insertGuests(m_c->dm, guestsInRooms({"5"}));
        showForm();
        PropertyGrid *upper = m_form->upperPanel();
        PropertyGrid *lower = m_form->lowerPanel();
        QCOMPARE(upper->categories(), QStringList({"KONAKLAYAN  BİLGİLERİ", "KİMLİK BİLGİLERİ"}));
        QCOMPARE(lower->categories(), QStringList({"NÜFUS BİLGİLERİ", "DİĞER BİLGİLER"}));
        QCOMPARE(upper->value("CINSIYET"), QStringLiteral("ERKEK"));
        QCOMPARE(upper->value("KIMLIKBELGESITURU"), QStringLiteral("Nüfus Hüviyet Cüzdanı"));
        QCOMPARE(lower->value("MEDENIHALI"), QStringLiteral("BEKAR"));
        QCOMPARE(upper->value("ADI"), QStringLiteral("MİSAFİR 5"));
        QCOMPARE(upper->caption("DOGUMTARIHI"), QStringLiteral("Doğum Tarihi "));
        QCOMPARE(lower->caption("EVTELEFONU"), QStringLiteral("Ev Telefonu "));
    }

    // The dots of İ, Ö and Ü are drawn whole in the panels: a value reaches as high in its
    // row as the same text drawn with room to spare.
    void detailPanelsDrawCapitalsWhole()
    {
        // Capitals with dots or diaeresis on top, where clipping at the top of the row would be
        // visible.
        insertGuests(m_c->dm, {{"5", QStringLiteral("İÖÜ ÖZGÜL İLKİN")}});
        showForm();
        PropertyGrid *upper = m_form->upperPanel();
        const QList<QTreeWidgetItem *> rows = upper->findItems("Adı", Qt::MatchExactly, 0);
        QCOMPARE(rows.size(), 1);
        const QString text = upper->value("ADI");
        const QRect row = upper->visualItemRect(rows.first());
        // The cell is column 1 of that row, cut from a grab of the viewport.
        const QRect cell(upper->header()->sectionViewportPosition(1), row.top(),
                         upper->header()->sectionSize(1), row.height());
        const QImage shown = upper->viewport()->grab().toImage().copy(cell);

        // Four times the row height with the text centred, so nothing can be clipped. It uses the
        // same font, colour and background as the panel.
        QImage spare(cell.width(), 4 * cell.height(), QImage::Format_ARGB32);
        spare.fill(upper->palette().color(QPalette::Base));
        {
            QPainter p(&spare);
            p.setFont(upper->font());
            p.setPen(rows.first()->foreground(1).color());
            p.drawText(spare.rect(), Qt::AlignCenter, text);
        }
        // Some ink must be found; otherwise two zero counts would pass.
        QVERIFY(inkRows(shown) > 0);
        QCOMPARE(inkRows(shown), inkRows(spare));
    }

    void windowCaptionsAndMenus()
    {
        showForm();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Kavro Yazılım  - Ardemo Programı 4.0.2"));
        // The window offers no maximise button.
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QStringList tools;
        for (QAction *a : m_form->toolBar()->actions()) {
            if (a->isSeparator())
                tools << "|";
            else if (auto *w = m_form->toolBar()->widgetForAction(a);
                     w && w->inherits("QToolButton"))
                tools << static_cast<QToolButton *>(w)->text();
        }
        // Drops tool buttons that have no text.
        tools.removeAll(QString());
        QCOMPARE(tools, QStringList({"Konaklayanlar", "Ayrılanlar", "|",
                                     "Emniyet Dosyası Oluştur (XML)", "|", "Tanımlar", "|",
                                     "Kullanım Bilgisi", "Yardım", "|", "Programdan Çıkış"}));
        // Separators become "|", so the order of the groups is compared too.
        auto texts = [](QMenu *m) {
            QStringList out;
            for (QAction *a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
            return out;
        };
        QCOMPARE(texts(m_form->contextMenu()),
                 QStringList({"Konaklayan Giriş ", "|", "Güncelle", "Kayıt Sil", "|",
                              "Konaklayan Çıkış", "|", "Emniyet Dosyası Oluştur (XML)"}));
        QCOMPARE(texts(m_form->tanimlarMenu()),
                 QStringList({"Tesis Tanımları", "Kullanıcı Tanımları", "|", "İl Tanımları",
                              "İlçe Tanımları", "Ülke Tanımları", "|", "Çıktı Tasarla", "|",
                              "Yedekleme"}));
        QCOMPARE(texts(m_form->kimlikSorgulaMenu()),
                 QStringList({"T.C. Kimlik No Sorgulama", "T.C. Kimlik No Doğrulama", "|",
                              "Yabancı Kimlik No Sorgulama"}));
        QStringList buttons;
        for (QPushButton *b : m_form->headerButtons())
            buttons << b->text();
        QCOMPARE(buttons,
                 QStringList({"Konaklayan Giriş >>", "Güncelle", "Kayıt Sil", "<< Konaklayan Çıkış",
                              "Kimlik Sorgula", "Excel'e Aktar", "Kayıt Ara"}));
    }

    // "No" keeps the form and the database open. "Yes" closes the database and the form deletes
    // itself, which shows as the QPointer turning null.
    void exitAsksFirst()
    {
        showForm();
        m_answers->push(QMessageBox::No);
        m_form->programdanCikisClick();
        QCOMPARE(m_answers->shown().size(), 1);
        QCOMPARE(m_answers->shown()[0].text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(m_answers->shown()[0].caption, QStringLiteral("Uyarı"));
        QCOMPARE(m_answers->shown()[0].icon, QMessageBox::Information);
        QVERIFY(m_form && m_form->isVisible());
        QVERIFY(m_c->dm.Database->isOpen());

        m_answers->push(QMessageBox::Yes);
        m_form->programdanCikisClick();
        QVERIFY(!m_c->dm.Database->isOpen());
        QTRY_VERIFY(m_form.isNull()); // destroyed once closed
    }

    // Closing by the window's close box asks nothing and still destroys the form.
    void closeBoxAsksNothing()
    {
        showForm();
        QVERIFY(m_form->close());
        QVERIFY(m_answers->shown().isEmpty());
        QTRY_VERIFY(m_form.isNull());
    }

    // Only on request: a picture of the window with a few hundred guests, to look at.
    // Under a window manager the frame, title bar included, fills the work area: the
    // footer with the guest count and the list's scroll bar are on the screen.
    void fitsTheScreenWithAWindowManager()
    {
        // Only X11 provides the window manager frame checked here; on other platforms the test is
        // skipped.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs X11 with a window manager: run as tst_tfrmanaform_openbox");
        QStringList rooms;
        for (int r = 1; r <= 60; ++r)
            rooms << QString::number(100 + r);
        insertGuests(m_c->dm, guestsInRooms(rooms));
        showForm();
        // QTRY waits because the window manager maximises and frames the window after show
        // returns.
        QTRY_VERIFY(m_form->isMaximized());
        const QRect area = m_form->screen()->availableGeometry();
        // The window manager's frame is around the inside once it has placed the window.
        QTRY_VERIFY(m_form->frameGeometry().top() < m_form->geometry().top());
        QTRY_VERIFY2(area.contains(m_form->frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                    .arg(m_form->frameGeometry().x())
                                    .arg(m_form->frameGeometry().y())
                                    .arg(m_form->frameGeometry().width())
                                    .arg(m_form->frameGeometry().height())
                                    .arg(area.width())
                                    .arg(area.height())));
        // More than 90% of the work area's height, so the window must fill the area, not merely
        // fit inside it.
        QVERIFY(m_form->frameGeometry().height() > area.height() * 9 / 10);
        BandedGrid *grid = m_form->currentGuests();
        QTRY_COMPARE(grid->rowCount(), 60);
        // A widget counts as on screen when it is visible and its whole rectangle, mapped to
        // global coordinates, lies inside the work area.
        auto onScreen = [&area](const QWidget *w) {
            return w->isVisible() && area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        };
        const QLabel *footer = nullptr;
        // The footer label is found by its text matching footerText; the last visible match wins.
        for (const QLabel *l : grid->findChildren<QLabel *>()) {
            if (l->isVisible() && l->text() == grid->footerText())
                footer = l;
        }
        QVERIFY(footer);
        QVERIFY(footer->text().contains(QStringLiteral("60")));
        QVERIFY(onScreen(footer));
        QVERIFY(onScreen(grid->view()->horizontalScrollBar()));
        QVERIFY(onScreen(grid->view()->verticalScrollBar()));
        const QString dir = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QTest::qWait(200); // let the window manager draw its frame for the picture
            m_form->screen()->grabWindow(0).save(dir + QStringLiteral("/mainwindow-openbox.png"));
        }
    }

    // Writes pictures only when ARDEMO_SCREENSHOT_DIR is set: the full list, a filtered list and
    // the departed list while it is still being read.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        QList<GuestRow> many;
        const QStringList names = {"AYŞE", "MEHMET", "ÇAĞRI", "İPEK", "ŞÜKRÜ", "ÖZGÜR", "JOHN"};
        // Adds 300 guests over rooms 100..159, with seven names cycling, dates spread over 28 days
        // and times over 12 hours.
        for (int i = 0; i < 300; ++i)
            many.append({QString::number(100 + i % 60), names[i % names.size()],
                         QStringLiteral("YILDIZ"), "0", QDate(2024, 3, 1 + i % 28),
                         QTime(8 + i % 12, i % 60)});
        insertGuests(m_c->dm, many);
        showForm();
        m_form->currentGuests()->view()->setFocus();
        QTest::qWait(200);
        QVERIFY(m_form->grab().save(dir + QStringLiteral("/mainwindow.png")));
        // "1_5" keeps the three-character rooms 105, 115, 125, 135, 145 and 155.
        m_form->currentGuests()->setFilterText("ODANO", "1_5");
        QTest::qWait(100);
        QVERIFY(m_form->grab().save(dir + QStringLiteral("/mainwindow-filtered.png")));

        // The departed list while it is still being read.
        for (GuestRow &g : many)
            g.status = QStringLiteral("1");
        // Inserts the same rows again, now as departed, so the departed list has 300 rows to read.
        insertGuests(m_c->dm, many);
        // The first read takes 40 rows, so the click returns with the rest still to read and the
        // picture catches the reading in progress.
        m_c->dm.Tbl_Kimlik->setFetchSlices(40, 40);
        m_form->ayrilanlarClick();
        QVERIFY(m_c->dm.Tbl_Kimlik->isFetching());
        QVERIFY(m_form->grab().save(dir + QStringLiteral("/mainwindow-departed-reading.png")));
    }

    // Rooms 9, 10, 11 and 20 filtered by "1%" leave 10 and 11: a header row plus two rows, listed
    // 11 then 10.
    void exportWritesTheListedRows()
    {
        insertGuests(m_c->dm, {{"9", "ŞÜKRÜ", "IŞIK", "0", QDate(2024, 1, 2), QTime(8, 30)},
                               {"10", "ÖMER", "ÇAĞLAR", "0", QDate(2024, 1, 3), QTime(9, 0)},
                               {"11", "İPEK", "GÜL", "0", QDate(2024, 1, 4), QTime(10, 0)},
                               {"20", "ALİ", "ER", "0", QDate(2024, 1, 5), QTime(11, 0)}});
        showForm();
        BandedGrid *grid = m_form->currentGuests();
        grid->setFilterText("ODANO", "1%");
        const QString file = m_c->db.scratch() + QStringLiteral("/liste.xls");
        QVERIFY(m_form->exportToExcel(grid, file));
        QVERIFY(m_answers->shown().isEmpty());

        FreeXlReader xls(file);
        QVERIFY(xls.isOpen());
        QVERIFY(xls.selectSheet(0));
        // The row count includes the header: 1 + 2 = 3.
        QCOMPARE(xls.rows(), 3u);
        QCOMPARE(int(xls.columns()), grid->dataColumns().size());
        QCOMPARE(xls.cell(0, 0).value.toString(), QStringLiteral("Oda No"));
        QCOMPARE(xls.cell(0, 3).value.toString(), QStringLiteral("T.C. Kimlik No"));
        QCOMPARE(xls.cell(0, int(xls.columns()) - 1).value.toString(), QStringLiteral("Uyruğu"));
        // Listed order: room text descending.
        QCOMPARE(xls.cell(1, 0).value.toString(), QStringLiteral("11"));
        QCOMPARE(xls.cell(2, 0).value.toString(), QStringLiteral("10"));
        QCOMPARE(xls.cell(1, 4).value.toString(), QStringLiteral("İPEK"));
        QCOMPARE(xls.cell(2, 5).value.toString(), QStringLiteral("ÇAĞLAR"));
        // The date column is written as a real date cell, not as text.
        QCOMPARE(xls.cell(1, 1).type, int(FREEXL_CELL_DATE));
        QCOMPARE(xls.cell(1, 1).value.toDate(), QDate(2024, 1, 4));
    }

    void exportFailureIsShown()
    {
        insertGuests(m_c->dm, guestsInRooms({"1"}));
        showForm();
        // The folder does not exist, so the write fails and the form must report it.
        const QString file = m_c->db.scratch() + QStringLiteral("/no/such/folder/liste.xls");
        QVERIFY(!m_form->exportToExcel(m_form->currentGuests(), file));
        QCOMPARE(m_answers->shown().size(), 1);
        QCOMPARE(m_answers->shown()[0].icon, QMessageBox::Critical);
        QVERIFY(m_answers->shown()[0].text.startsWith(QStringLiteral("Excel dosyası yazılamadı.")));
        // No partial file may be left at the target.
        QVERIFY(!QFile::exists(file));
    }

    // A long departed list is on screen from its first rows on; filter, order, footer and the
    // progress follow the rows as they come, and leaving the page stops the reading.
    void departedListShowsRowsAsTheyCome()
    {
        // 40 departed guests go into rooms 100 + i % 13, that is 100..112. Each room gets 3
        // guests, and room 100 gets a fourth from i = 39.
        QList<GuestRow> guests;
        for (int i = 0; i < 40; ++i)
            guests.append({QString::number(100 + i % 13), QStringLiteral("KONUK %1").arg(i),
                           QStringLiteral("YILMAZ"), QStringLiteral("1")});
        insertGuests(m_c->dm, guests);
        fb::DataSet *ds = m_c->dm.Tbl_Kimlik;
        // The first read delivers 6 rows, which the list shows at once while the rest are still
        // coming.
        ds->setFetchSlices(6, 5);
        showForm();
        BandedGrid *grid = m_form->departedGuests();

        m_form->ayrilanlarClick();
        QVERIFY(ds->isFetching());
        QCOMPARE(grid->rowCount(), 6);
        // On the departed page the footer carries a leading space.
        QCOMPARE(grid->footerText(), QStringLiteral(" 6"));
        QCOMPARE(grid->statusText(), QStringLiteral("Yükleniyor: 6 kayıt"));
        // The filter is set while reading, so it must also apply to the rows that arrive later.
        grid->setFilterText("ODANO", "10%");
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(grid->statusText(), QString());
        QStringList rooms = listedRooms(ds);
        // "10%" keeps rooms 100..109: 10 rooms × 3 guests plus the extra guest in 100 gives 31 =
        // 40 / 13 * 10 + 1.
        QCOMPARE(rooms.size(), 40 / 13 * 10 + 1);
        QCOMPARE(grid->footerText(), u' ' + QString::number(rooms.size()));
        QCOMPARE(grid->view()->model()->rowCount(), rooms.size());
        QStringList sorted = rooms;
        // The listed order must stay descending by room text while rows keep arriving.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QCOMPARE(rooms, sorted);

        // The export writes every listed row, whether read yet or not.
        grid->clearFilters();
        // Starts reading all departed guests again, so the export begins while rows are still
        // unread.
        m_form->ayrilanlarinTumuClick();
        QVERIFY(ds->isFetching());
        const QString file = m_c->db.scratch() + QStringLiteral("/ayrilanlar.xls");
        QVERIFY(m_form->exportToExcel(grid, file));
        // The export finished the reading first: the 40 guests plus the header make 41 rows.
        QVERIFY(!ds->isFetching());
        FreeXlReader xls(file);
        QVERIFY(xls.selectSheet(0));
        QCOMPARE(xls.rows(), 41u);

        // Leaving the page stops the reading; so does closing the window.
        m_form->ayrilanlarinTumuClick();
        // Leaving for the current page stops the reading and empties the departed grid.
        QVERIFY(ds->isFetching());
        m_form->konaklayanlarClick();
        QVERIFY(!ds->isFetching());
        QCOMPARE(grid->statusText(), QString());
        QCOMPARE(grid->rowCount(), 0);
        m_form->ayrilanlarClick();
        QVERIFY(ds->isFetching());
        // Deleting the form stops the reading too.
        delete m_form;
        QVERIFY(!ds->isFetching());
        QTest::qWait(10);
        m_c->dm.Database->close();
        QVERIFY(m_answers->shown().isEmpty());
    }

private:
    // Builds the form on the fixture's firm and data modules. It waits until the window is
    // exposed, so clicks and grabs reach a drawn window.
    void showForm()
    {
        m_form = new TFRMANAFORM(&m_c->firma, &m_c->dm);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }

    // Rebuilt in init and reset in cleanup for every test.
    std::unique_ptr<FacilityContainers> m_c;
    // Null only while a test uses real message boxes.
    std::unique_ptr<Messages::ScriptedAnswers> m_answers;
    // Guarded pointer, so tests that close the form can check that it turns null.
    QPointer<TFRMANAFORM> m_form;
    // Log of the replaced windows opened, in order.
    QList<Opened> m_opened;
};

// QTEST_MAIN creates a full QApplication, which the widgets under test need.
QTEST_MAIN(TestTFRMANAFORM)
#include "tst_tfrmanaform.moc"
