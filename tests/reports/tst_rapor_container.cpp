#include "ReportDesignerDialog.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TFrm_DataModule_Rapor.h"
#include "database.h"
#include "dataset.h"
#include "dbsetup.h"
#include "facilitycontainers.h"
#include "messages.h"
#include "reporttestsupport.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ReportTestSupport;

// The report container on a real database folder: what it binds, loads and shows.
class TestRaporContainer : public QObject
{
    Q_OBJECT

    std::unique_ptr<FacilityContainers> m_c;
    std::unique_ptr<TFrm_DataModule_Rapor> m_rapor;
    QTemporaryDir m_dir;

    // What the last modal window was; the container never blocks in these tests
    int m_shownCount = 0;
    PreparedReport m_shown;
    QString m_shownNote;
    // Set when the last modal window was the designer: the template it opened on
    bool m_designed = false;
    ReportTemplate m_designedTemplate;
    QString m_designedFile;

    void addGuest(const QString &adi, const QString &soyadi, const QString &oda,
                  const QString &durumu = u"0"_s)
    {
        fb::DataSet *ds = m_c->dm.Tbl_Kimlik;
        ds->append();
        ds->setValue(u"ADI"_s, adi);
        ds->setValue(u"SOYADI"_s, soyadi);
        ds->setValue(u"ODANO"_s, oda);
        ds->setValue(u"DURUMU"_s, durumu);
        ds->post();
    }

    QString templateFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        return path;
    }

    QString namesTemplate()
    {
        return templateFile(u"adlar.fr3"_s,
                            listTemplate(u"[Fr_Rapor.\"ADI\"] [Fr_Rapor.\"SOYADI\"]"_s));
    }

    QStringList shownTexts() const { return texts(m_shown); }

private slots:
    void init()
    {
        m_c = std::make_unique<FacilityContainers>();
        QVERIFY(m_c->isValid());
        m_c->dm.Tbl_Kimlik->open();
        addGuest(u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, u"101"_s);
        addGuest(u"İLKNUR"_s, u"ÖZGÜL"_s, u"102"_s);
        addGuest(u"AYŞE"_s, u"IŞIK"_s, u"101"_s, u"1"_s);
        m_rapor = std::make_unique<TFrm_DataModule_Rapor>(&m_c->firma, &m_c->dm);
        m_shownCount = 0;
        m_shown = PreparedReport();
        m_shownNote.clear();
        m_designed = false;
        m_rapor->runModal = [this](QDialog &dialog) {
            ++m_shownCount;
            if (auto *designer = qobject_cast<ReportDesignerDialog *>(&dialog)) {
                m_designed = true;
                m_designedTemplate = designer->document()->report();
                m_designedFile = designer->fileName();
                m_shown = designer->document()->report().pages.value(0).bands.isEmpty()
                              ? PreparedReport()
                              : designer->prepare();
                m_shownNote.clear();
                return;
            }
            m_designed = false;
            auto &preview = static_cast<ReportPreviewDialog &>(dialog);
            m_shown = preview.preview()->report();
            m_shownNote = preview.note();
        };
    }
    void cleanup()
    {
        m_rapor.reset();
        m_c.reset();
    }

    void previewPrintsTheRowsTheDataSetOffers_data()
    {
        QTest::addColumn<QString>("filterColumn");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all, as read")
            << QString() << QString() << false
            << QStringList{u"ŞÜKRÜ ÇAĞLAYAN"_s, u"İLKNUR ÖZGÜL"_s, u"AYŞE IŞIK"_s};
        QTest::newRow("one room") << u"ODANO"_s << u"101"_s << false
                                  << QStringList{u"ŞÜKRÜ ÇAĞLAYAN"_s, u"AYŞE IŞIK"_s};
        QTest::newRow("room, descending by name")
            << u"ODANO"_s << u"101"_s << true << QStringList{u"ŞÜKRÜ ÇAĞLAYAN"_s, u"AYŞE IŞIK"_s};
        QTest::newRow("departed only")
            << u"DURUMU"_s << u"1"_s << false << QStringList{u"AYŞE IŞIK"_s};
        QTest::newRow("no match") << u"ODANO"_s << u"999"_s << false << QStringList{};
    }
    void previewPrintsTheRowsTheDataSetOffers()
    {
        QFETCH(QString, filterColumn);
        QFETCH(QString, filterText);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        fb::DataSet *ds = m_c->dm.Tbl_Kimlik;
        if (!filterColumn.isEmpty())
            ds->setFilter({{filterColumn, filterText, false}});
        if (descending)
            ds->setOrder({{u"ADI"_s, false}});
        Messages::ScriptedAnswers answers;
        m_rapor->previewTemplate(ds, namesTemplate());
        QCOMPARE(m_shownCount, 1);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(shownTexts(), expected);
        // The report leaves the data set open, with its filter
        QVERIFY(ds->isOpen());
        QCOMPARE(ds->recordCount(), expected.size());
    }

    void eachUseRebindsGuestRows()
    {
        // The wizard prints the work table first
        m_c->dm.sql->setSql(u"insert into temp (id, adi, soyadi) values "
                            "(gen_id(gen_temp_id, 1), 'ÇALIŞMA', 'TABLOSU')"_s);
        m_c->dm.sql->execute();
        m_c->dm.Tbl_Temp->close();
        Messages::ScriptedAnswers answers;
        m_rapor->previewTemplate(m_c->dm.Tbl_Temp, namesTemplate());
        QCOMPARE(shownTexts(), QStringList{u"ÇALIŞMA TABLOSU"_s});
        // The work table was closed: the report opened it and leaves it open
        QVERIFY(m_c->dm.Tbl_Temp->isOpen());

        m_rapor->previewTemplate(m_c->dm.Ds_Kimlik, namesTemplate());
        QCOMPARE(m_shownCount, 2);
        QVERIFY(!shownTexts().contains(u"ÇALIŞMA TABLOSU"_s));
        QCOMPARE(shownTexts().size(), 3);
        QVERIFY(answers.shown().isEmpty());
    }

    void facilityIsTheCurrentRow()
    {
        DbSetup::Facility second;
        second.code = u"OTEL2"_s;
        second.name = u"İkinci Pansiyon"_s;
        second.dataYol = u"OTEL2"_s;
        fb::Database firma;
        firma.setDatabaseName(m_c->db.firmaPath());
        firma.open();
        DbSetup::addFacility(firma, second);
        firma.close();
        fb::DataSet *f = m_c->firma.Tbl_Firmalar;
        f->close();
        f->open();
        QCOMPARE(f->recordCount(), 2);

        const QString path = templateFile(
            u"firma.fr3"_s,
            listTemplate(u"[Fr_Rapor.\"ADI\"]"_s, u"Fr_Rapor"_s,
                         uR"(<TfrxReportTitle Name="Title1" Height="40" Top="0" Width="718">
                               <TfrxMemoView Name="T1" Left="0" Top="0" Width="600" Height="18"
                                 Text="[Fr_Firma.&quot;UNVANI&quot;] / [Fr_Firma.&quot;TAHSISKODU&quot;]"/>
                             </TfrxReportTitle>)"_s));
        for (const QString &code : {u"OTEL2"_s, u"OTEL1"_s}) {
            QVERIFY(f->locate(u"FIRMA_KODU"_s, code));
            m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
            const QString expected =
                code == u"OTEL1"_s ? u"Deneme Oteli / 12345"_s : u"İkinci Pansiyon / "_s;
            QCOMPARE(shownTexts().value(0), expected);
        }
        // A facility code typed in the wizard and not yet stored prints as typed
        f->edit();
        f->setValue(u"TAHSISKODU"_s, u"99999"_s);
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
        QCOMPARE(shownTexts().value(0), u"Deneme Oteli / 99999"_s);
        f->cancel();
    }

    void missingTemplateGivesEmptyReportWithoutMessage_data()
    {
        QTest::addColumn<bool>("design");
        QTest::addColumn<QString>("name");
        QTest::newRow("preview, no such file") << false << u"yok.fr3"_s;
        QTest::newRow("preview, mask only") << false << u"*.fr3"_s;
        QTest::newRow("design, no such file") << true << u"yok.fr3"_s;
        QTest::newRow("design, mask only") << true << u"*.fr3"_s;
    }
    void missingTemplateGivesEmptyReportWithoutMessage()
    {
        QFETCH(bool, design);
        QFETCH(QString, name);
        // Something loaded before must not survive
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, namesTemplate());
        QCOMPARE(m_rapor->frxReport1.prepared().pages.size(), 1);
        Messages::ScriptedAnswers answers;
        const QString path = m_dir.filePath(name);
        if (design)
            m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        else
            m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_shownCount, 2);
        QVERIFY(m_shown.pages.isEmpty());
        QVERIFY(m_shown.ok());
        QVERIFY(m_rapor->frxReport1.reportTemplate().isEmpty());
        // Remembered for the designer, which saves a new template under it
        QCOMPARE(m_rapor->frxReport1.fileName(), path);
        QCOMPARE(m_designed, design);
        if (design) {
            // An empty report in the designer is a new template: one A4 portrait page
            QCOMPARE(m_designedFile, path);
            QCOMPARE(m_designedTemplate.pages.size(), 1);
            QCOMPARE(m_designedTemplate.pages[0].paperWidth, 210.0);
            QCOMPARE(m_designedTemplate.pages[0].paperHeight, 297.0);
        }
    }

    void unconnectedDataSetRefused_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::newRow("upper") << u"Fr_Rapor_Ust"_s;
        QTest::newRow("lower") << u"Fr_Rapor_Alt"_s;
    }
    void unconnectedDataSetRefused()
    {
        QFETCH(QString, dataSet);
        const QString path =
            templateFile(u"ust.fr3"_s, listTemplate(u"[%1.\"ADI\"]"_s.arg(dataSet), dataSet));
        Messages::ScriptedAnswers answers;
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
        QCOMPARE(m_shownCount, 0);
        QCOMPARE(answers.shown().size(), 1);
        QVERIFY(answers.shown()[0].text.contains(dataSet));
        QVERIFY(answers.shown()[0].text.contains(u"veriye bağlı değil"_s));
        QCOMPARE(answers.shown()[0].caption, u"Uyarı"_s);

        // The designer opens it all the same: a template is edited before it can print
        answers.clear();
        m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_shownCount, 1);
        QVERIFY(m_designed);
        QCOMPARE(m_designedTemplate.pages[0].bands[0].dataSetName, dataSet);

        // Without a designer the preview says why there are no pages
        m_rapor->designer = nullptr;
        m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_shownCount, 2);
        QVERIFY(m_shown.pages.isEmpty());
        QVERIFY(m_shownNote.contains(dataSet));
    }

    void damagedTemplateShowsErrorBoxAndNoWindow_data()
    {
        QTest::addColumn<bool>("design");
        QTest::newRow("preview") << false;
        QTest::newRow("design") << true;
    }
    void damagedTemplateShowsErrorBoxAndNoWindow()
    {
        QFETCH(bool, design);
        const QString path = templateFile(u"bozuk.fr3"_s, "<TfrxReport><TfrxReportPage Name=");
        Messages::ScriptedAnswers answers;
        if (design)
            m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        else
            m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
        QCOMPARE(m_shownCount, 0);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].caption, Messages::kProgramTitle);
    }

    void designOpensDesignerOrPreviewWithNote()
    {
        const QString path = namesTemplate();
        m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        QCOMPARE(m_shownCount, 1);
        QVERIFY(m_designed);
        QCOMPARE(m_designedFile, path);
        // The designer's own preview prepares with the bound guest rows
        QCOMPARE(shownTexts().size(), 3);

        m_rapor->designer = nullptr;
        m_rapor->designTemplate(m_c->dm.Tbl_Kimlik, path);
        QCOMPARE(m_shownCount, 2);
        QVERIFY(!m_designed);
        QVERIFY(!m_shownNote.isEmpty());
        QCOMPARE(shownTexts().size(), 3);
        m_shownCount = 1;

        int designed = 0;
        m_rapor->designer = [&](FrxReport &report, QWidget *) {
            ++designed;
            QCOMPARE(report.fileName(), path);
            QCOMPARE(report.reportTemplate().pages.size(), 1);
            QVERIFY(report.dataSets().find(u"Fr_Rapor"_s));
            QVERIFY(report.dataSets().find(u"Fr_Firma"_s));
        };
        m_rapor->designTemplate(m_c->dm.Tbl_Temp, path);
        QCOMPARE(designed, 1);
        QCOMPARE(m_shownCount, 1);
    }

    void pageSetupPreparesAgainOnNewPaper()
    {
        m_rapor->runModal = [this](QDialog &dialog) {
            auto &preview = static_cast<ReportPreviewDialog &>(dialog);
            const PreparedPage before = preview.preview()->report().pages.value(0);
            QVERIFY(before.height > before.width);
            preview.preview()->applyPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
            m_shown = preview.preview()->report();
        };
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, namesTemplate());
        QCOMPARE(m_shown.pages.size(), 1);
        QVERIFY(m_shown.pages[0].width > m_shown.pages[0].height);
        QCOMPARE(texts(m_shown).size(), 3);
        QCOMPARE(m_rapor->frxReport1.reportTemplate().pages[0].leftMargin, 15.0);
    }

    // "Sayfa Ayarları" opens on the template's paper, orientation and margins, and accepting
    // the dialog unchanged leaves them so.
    void pageSetupStartsFromTheTemplate()
    {
        QByteArray content = listTemplate(u"[Fr_Rapor.\"ADI\"]"_s);
        content.replace(
            R"(PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10")",
            R"(PaperWidth="210" PaperHeight="148" Orientation="poLandscape" LeftMargin="25" RightMargin="15" TopMargin="20" BottomMargin="12")");
        const QString path = templateFile(u"a5.fr3"_s, content);
        QPageLayout offered;
        m_rapor->runModal = [&](QDialog &dialog) {
            ReportPreviewWidget *preview = static_cast<ReportPreviewDialog &>(dialog).preview();
            preview->runPageSetup = [&](QPageSetupDialog &setup) {
                offered = setup.printer()->pageLayout();
                QMetaObject::invokeMethod(&setup, &QDialog::accept, Qt::QueuedConnection);
                return setup.exec();
            };
            preview->pageSetupInteractively();
            m_shown = preview->report();
        };
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);

        QCOMPARE(offered.orientation(), QPageLayout::Landscape);
        QCOMPARE(offered.pageSize().id(), QPageSize::A5);
        const QMarginsF margins = offered.margins(QPageLayout::Millimeter);
        QCOMPARE(margins, QMarginsF(25, 20, 15, 12));
        const ReportPage &page = m_rapor->frxReport1.reportTemplate().pages.at(0);
        QCOMPARE(page.paperWidth, 210.0);
        QCOMPARE(page.paperHeight, 148.0);
        QVERIFY(page.landscape);
        QCOMPARE(QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
                 QMarginsF(25, 20, 15, 12));
        QCOMPARE(shownTexts().size(), 3);
        QVERIFY(m_shown.pages.value(0).width > m_shown.pages.value(0).height);
    }

    void defaultTemplatesPrintGuests_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Egm") << TFrm_DataModule_Rapor::kEgm;
        QTest::newRow("departed") << TFrm_DataModule_Rapor::kAyrilanlar;
    }
    void defaultTemplatesPrintGuests()
    {
        QFETCH(QString, name);
        const QString path =
            qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/"_s + name;
        QVERIFY(QFile::exists(path));
        Messages::ScriptedAnswers answers;
        m_rapor->previewTemplate(m_c->dm.Tbl_Kimlik, path);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_shownCount, 1);
        QVERIFY(m_shown.warnings.isEmpty());
        const QStringList t = shownTexts();
        QVERIFY(t.contains(u"ŞÜKRÜ"_s));
        QVERIFY(t.contains(u"ÖZGÜL"_s));
        QVERIFY(t.join(' ').contains(u"Deneme Oteli"_s));
    }
};

QTEST_MAIN(TestRaporContainer)
#include "tst_rapor_container.moc"
