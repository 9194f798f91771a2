/*
 * Drives the TFrm_Gonderim wizard through its button handlers: cxButton3Click goes forward,
 * cxButton2Click goes back, and cxButton1Click removes the selected row of Tbl_Temp after a
 * confirmation. Messages::ScriptedAnswers answers each message box from the queue filled with push
 * and records what was shown. Every test gets fresh FacilityContainers with three guests: one
 * staying, one leaving on m_day and one leaving three days earlier. Only the first two reach the
 * second page.
 */
#include "bandedgrid.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "egmdogrulayici.h"
#include "facilitycontainers.h"
#include "messages.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_gonderim.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The notification wizard on a real database folder, on the offscreen platform.
class TestGonderim : public QObject
{
    Q_OBJECT

    std::unique_ptr<FacilityContainers> m_c;
    // The sending date given to the wizard, and the departure day of the second guest.
    const QDate m_day{2018, 7, 20};

    // A default ayrilis is a null QVariant, meaning no departure date; the row is posted at once.
    void addGuest(const QString &adi, const QString &durumu, const QVariant &ayrilis = {})
    {
        fb::DataSet *ds = m_c->dm.Tbl_Kimlik;
        ds->append();
        ds->setValue(u"ADI"_s, adi);
        ds->setValue(u"DURUMU"_s, durumu);
        ds->setValue(u"AYRILISTARIHI"_s, ayrilis);
        ds->post();
    }

    // With ARDEMO_SCREENSHOT_DIR set, the pages are saved as pictures to look at.
    static void snapshot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(dir + u'/' + name + u".png"_s);
    }

    std::unique_ptr<TFrm_Gonderim> openWizard()
    {
        auto w = std::make_unique<TFrm_Gonderim>(&m_c->firma, &m_c->dm);
        w->show();
        // The sending date decides which guests are copied when the wizard moves past page 1.
        w->setGonderimTarihi(m_day);
        return w;
    }

private slots:
    void init()
    {
        m_c = std::make_unique<FacilityContainers>();
        QVERIFY(m_c->isValid());
        m_c->dm.Tbl_Kimlik->open();
        addGuest(u"KALAN"_s, u"0"_s);
        addGuest(u"GUNUNDE AYRILAN"_s, u"1"_s, m_day);
        addGuest(u"ONCE AYRILAN"_s, u"1"_s, m_day.addDays(-3));
    }
    // Dropping the containers after each test gives the next one a fresh database.
    void cleanup() { m_c.reset(); }

    void emptyFacilityCodeStaysOnFirstPage()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWizard();
        w->tesisKoduEditor()->selectAll();
        QTest::keyClick(w->tesisKoduEditor(), Qt::Key_Delete);
        // Clearing the editor empties the facility's TAHSISKODU right away, before any page
        // change.
        QVERIFY(m_c->firma.Tbl_Firmalar->text(u"TAHSISKODU"_s).isEmpty());
        w->cxButton3Click();
        // Going forward is refused: the wizard stays on page 1, shows exactly one warning and
        // keeps printing disabled.
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text, u"Emniyetten Alınan Tesis Kodunuzu Giriniz."_s);
        QCOMPARE(answers.shown()[0].caption, u"Uyarı"_s);
        QVERIFY(!w->yazdirButton()->isEnabled());
    }

    void wholeRunWritesTheFile()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWizard();
        snapshot(w.get(), u"gonderim1"_s);
        QVERIFY(!w->geriButton()->isEnabled());
        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 2);
        snapshot(w.get(), u"gonderim2"_s);
        QVERIFY(w->geriButton()->isEnabled());
        QVERIFY(w->yazdirButton()->isEnabled());
        // KALAN and GUNUNDE AYRILAN are copied; ONCE AYRILAN is not.
        QCOMPARE(m_c->dm.Tbl_Temp->recordCount(), 2);

        // Taking a guest out, then going back and forward again, brings the guest back.
        QVERIFY(m_c->dm.Tbl_Temp->locate(u"ADI"_s, u"KALAN"_s));
        // Answering No keeps the row.
        answers.push(QMessageBox::No);
        w->cxButton1Click();
        QCOMPARE(m_c->dm.Tbl_Temp->recordCount(), 2);
        answers.push(QMessageBox::Yes);
        w->cxButton1Click();
        QCOMPARE(answers.shown().last().text, u"Seçili Kişiyi silmek istiyor musunuz?"_s);
        QCOMPARE(answers.shown().last().caption, u"Dikkat"_s);
        QCOMPARE(m_c->dm.Tbl_Temp->recordCount(), 1);
        // Going back to page 1 and forward again copies the guests afresh, so the removed guest
        // returns.
        w->cxButton2Click();
        QCOMPARE(w->currentPage(), 1);
        QVERIFY(!w->geriButton()->isEnabled());
        w->cxButton3Click();
        QCOMPARE(m_c->dm.Tbl_Temp->recordCount(), 2);
        answers.push(QMessageBox::Yes);
        // locate was not called again after the fresh copy, so the current row is the first one.
        w->cxButton1Click(); // the first row: KALAN

        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 3);
        snapshot(w.get(), u"gonderim3"_s);
        QCOMPARE(w->ileriButton()->text(), u"&İleri >>"_s);
        w->klasorEditor()->clear();
        QTest::keyClicks(w->klasorEditor(), m_c->db.scratch());
        // The recorded messages are cleared, so only the messages of the writing step are counted.
        answers.clear();
        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 4);
        // On the last page the forward button reads "&Son"; pressing it again writes the file once
        // more and adds a second message.
        QCOMPARE(w->ileriButton()->text(), u"&Son"_s);
        snapshot(w.get(), u"gonderim4"_s);
        const QString path = m_c->db.scratch() + u"/2018-07-20.xml"_s;
        QCOMPARE(w->shownPath(), path);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text,
                 path +
                     u" dosyası Oluşturuldu.\r\rYazdırmak İçin \"Yazdır\" butonuna tıklayınız"_s);
        QCOMPARE(answers.shown()[0].caption, u"Bilgi"_s);
        QVERIFY(w->shownBody().contains(u"Adi=\"GUNUNDE AYRILAN\""_s));
        // The closing quote limits the match to a name ending in KALAN, so "GUNUNDE AYRILAN" does
        // not count.
        QVERIFY(!w->shownBody().contains(u"KALAN\""_s));
        QVERIFY(!w->shownBody().contains(u"ONCE AYRILAN"_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(EgmDogrulayici::verify(f.readAll()).ok);

        // "&Son" writes again.
        w->cxButton3Click();
        QCOMPARE(answers.shown().size(), 2);

        // The folder typed in the wizard was stored for the facility.
        TFrm_DataModule_Firma other;
        // A separate firm data module reads the registry afresh, so the folder is checked as
        // stored, not as held in memory.
        other.openRegistry(m_c->db.folder());
        other.Tbl_Firmalar->open();
        QVERIFY(other.Tbl_Firmalar->locate(u"FIRMA_KODU"_s, TestDatabase::kFacility));
        QCOMPARE(other.Tbl_Firmalar->text(u"EGMKLASORU"_s), m_c->db.scratch());

        // The register itself was not touched.
        m_c->dm.Tbl_Kimlik->fullRefresh();
        // Removing rows from Tbl_Temp left all three guests in Tbl_Kimlik.
        QCOMPARE(m_c->dm.Tbl_Kimlik->recordCount(), 3);
    }

    void sortedListKeepsRecordOrderAndMarksForeignLetters()
    {
        Messages::ScriptedAnswers answers;
        addGuest(u"ŁUKASZ DVOŘÁK"_s, u"0"_s);
        auto w = openWizard();
        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 2);
        BandedGrid *grid = w->tempGrid();
        QVERIFY(grid->columnOf(u"ODANO"_s) >= 0);
        QCOMPARE(grid->model()->headerData(grid->columnOf(u"ODANO"_s), Qt::Horizontal).toString(),
                 u"Oda No"_s);

        // The clerk sorts the list by name, last first.
        grid->sortBy(u"ADI"_s, Qt::DescendingOrder);
        // Tbl_Temp's rows follow the grid's sort, so value(r) reads the names in the clerk's
        // order.
        QStringList listede;
        for (int r = 0; r < m_c->dm.Tbl_Temp->recordCount(); ++r)
            listede << m_c->dm.Tbl_Temp->value(r, u"ADI"_s).toString();
        QCOMPARE(listede, QStringList({u"ŁUKASZ DVOŘÁK"_s, u"KALAN"_s, u"GUNUNDE AYRILAN"_s}));
        // The guest whose name the file writes otherwise is marked, with the written form.
        QCOMPARE(w->degisenDegerIpucu(0),
                 u"Dosyanın kod sayfasında olmayan harfler dosyaya şöyle yazılacak:\n"
                 "Adi: LUKASZ DVORÁK"_s);
        // Only the row whose name cannot be written as typed gets a hint.
        QVERIFY(w->degisenDegerIpucu(1).isEmpty());
        QVERIFY(w->degisenDegerIpucu(2).isEmpty());
        snapshot(w.get(), u"gonderim2-sirali"_s);

        w->cxButton3Click();
        w->klasorEditor()->clear();
        QTest::keyClicks(w->klasorEditor(), m_c->db.scratch());
        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 4);
        // The file follows the records, not the list.
        const QStringList govde = w->shownBody().split(u'\n');
        QCOMPARE(govde.at(5 + 3), u"       Adi=\"KALAN\""_s);
        QCOMPARE(govde.at(5 + 26 + 3), u"       Adi=\"GUNUNDE AYRILAN\""_s);
        QCOMPARE(govde.at(5 + 52 + 1), u"       SiraNo=\"3\""_s);
        QCOMPARE(govde.at(5 + 52 + 3), u"       Adi=\"LUKASZ DVORÁK\""_s);
        QFile f(w->shownPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(EgmDogrulayici::verify(f.readAll()).ok);
        // The list keeps the clerk's order.
        QCOMPARE(m_c->dm.Tbl_Temp->value(0, u"ADI"_s).toString(), u"ŁUKASZ DVOŘÁK"_s);
    }

    void failedWriteShowsBodyButNoPath()
    {
        Messages::ScriptedAnswers answers;
        auto w = openWizard();
        w->cxButton3Click();
        w->cxButton3Click();
        w->klasorEditor()->clear();
        // The folder's parent does not exist, so writing must fail.
        QTest::keyClicks(w->klasorEditor(), m_c->db.scratch() + u"/yok/olmayan"_s);
        answers.clear();
        w->cxButton3Click();
        QCOMPARE(w->currentPage(), 4);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].icon, QMessageBox::Critical);
        // After a failed write the wizard still reaches page 4 and shows a critical message, with
        // "..." in place of the path, but it still shows the body.
        QCOMPARE(w->shownPath(), u"..."_s);
        QVERIFY(w->shownBody().contains(u"<Konaklama"_s));
    }

    void removingFromAnEmptyList()
    {
        Messages::ScriptedAnswers answers;
        // With every guest deleted there is nothing to copy, so a removal must report that no
        // record was found.
        m_c->dm.sql->setSql(u"delete from kimlik"_s);
        m_c->dm.sql->execute();
        auto w = openWizard();
        w->cxButton3Click();
        QCOMPARE(m_c->dm.Tbl_Temp->recordCount(), 0);
        w->cxButton1Click();
        QCOMPARE(answers.shown().last().text, u"Silinecek kayıt bulunamadı !"_s);
    }
};

QTEST_MAIN(TestGonderim)
#include "tst_gonderim.moc"
