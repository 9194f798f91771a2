#include "ReportDesignerDialog.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TFRMTANIMLIRAPOR.h"
#include "TFrm_DataModule_Rapor.h"
#include "dataset.h"
#include "facilitycontainers.h"
#include "messages.h"
#include "reporttestsupport.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ReportTestSupport;

// The report templates window on a real database folder.
class TestTanimliRapor : public QObject
{
    Q_OBJECT

    std::unique_ptr<FacilityContainers> m_c;
    std::unique_ptr<TFrm_DataModule_Rapor> m_rapor;
    QTemporaryDir m_dir;
    int m_shownCount = 0;
    PreparedReport m_shown;
    QString m_shownNote;
    // Set when the last modal window was the designer: the template it opened on
    bool m_designed = false;
    ReportTemplate m_designedTemplate;
    QString m_designedFile;

    void addGuest(const QString &adi, const QString &oda)
    {
        fb::DataSet *ds = m_c->dm.Tbl_Kimlik;
        ds->append();
        ds->setValue(u"ADI"_s, adi);
        ds->setValue(u"ODANO"_s, oda);
        ds->post();
    }

private slots:
    void init()
    {
        m_c = std::make_unique<FacilityContainers>();
        QVERIFY(m_c->isValid());
        m_c->dm.Tbl_Kimlik->open();
        addGuest(u"ÇAĞRI"_s, u"201"_s);
        addGuest(u"GÜLŞEN"_s, u"202"_s);
        m_rapor = std::make_unique<TFrm_DataModule_Rapor>(&m_c->firma, &m_c->dm);
        m_shownCount = 0;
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
        QDir(m_dir.path()).mkpath(u"baska/alt"_s);
        writeFile(m_dir.filePath(u"baska/liste.fr3"_s), listTemplate(u"[Fr_Rapor.\"ADI\"]"_s));
        writeFile(m_dir.filePath(u"baska/Eski Liste.FR3"_s), listTemplate(u"x"_s));
        writeFile(m_dir.filePath(u"baska/notlar.txt"_s), "not a template");
        writeFile(m_dir.filePath(u"baska/liste.fr3.bak"_s), "old");
    }
    void cleanup()
    {
        m_rapor.reset();
        m_c.reset();
    }

    void captionsAndControls()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        QCOMPARE(w.windowTitle(), u"Çıktı Tasarla"_s);
        QCOMPARE(w.tasarlaButton()->text(), u"Tasarla"_s);
        QCOMPARE(w.ciktiAlButton()->text(), u"Çıktı Al"_s);
        QCOMPARE(w.kapatButton()->text(), u"Kapat"_s);
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(w.driveSelector()->count() > 0);
    }

    void opensOnTheRaporFolder()
    {
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QString rapor = QDir(programFolder).absoluteFilePath(u"Rapor"_s);
        const bool made = !QFileInfo::exists(rapor) && QDir().mkpath(rapor);
        const auto removeMade = qScopeGuard([&] {
            if (made)
                QDir().rmdir(rapor);
        });
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.WPath, QDir(programFolder).absolutePath() + u'/');
        QCOMPARE(w.currentFolder(), rapor);
        QCOMPARE(w.folderLabel()->text(), QDir::toNativeSeparators(w.currentFolder()));
        QCOMPARE(w.chosenName(), u"*.fr3"_s);

        // The tree shows the folder selected and in sight, down from the drive it lies on
        QTreeWidget *tree = w.folderTree();
        QTreeWidgetItem *item = tree->currentItem();
        QVERIFY(item);
        QVERIFY(item->isSelected());
        QStringList path;
        for (QTreeWidgetItem *i = item; i->parent(); i = i->parent())
            path.prepend(i->text(0));
        QCOMPARE(QDir::cleanPath(QDir::rootPath() + path.join(u'/')), rapor);
        QVERIFY(tree->viewport()->rect().contains(tree->visualItemRect(item)));
    }

    void folderTreeMovesTheFileList()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska/alt"_s));
        QTreeWidgetItem *alt = w.folderTree()->currentItem();
        QCOMPARE(alt->text(0), u"alt"_s);
        // Up one folder with the keyboard, as with a click
        w.folderTree()->setFocus();
        QTest::keyClick(w.folderTree(), Qt::Key_Up);
        QCOMPARE(w.currentFolder(), m_dir.filePath(u"baska"_s));
        QCOMPARE(w.listedFiles(), (QStringList{u"Eski Liste.FR3"_s, u"liste.fr3"_s}));
    }

    void keyboardChoosesAFile()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska"_s));
        w.fileList()->setFocus();
        QTest::keyClick(w.fileList(), Qt::Key_Home);
        QCOMPARE(w.chosenName(), u"Eski Liste.FR3"_s);
        QTest::keyClick(w.fileList(), Qt::Key_Down);
        QCOMPARE(w.chosenName(), u"liste.fr3"_s);
        Messages::ScriptedAnswers answers;
        QTest::mouseClick(w.ciktiAlButton(), Qt::LeftButton);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_shownCount, 1);
        QCOMPARE(texts(m_shown), (QStringList{u"ÇAĞRI"_s, u"GÜLŞEN"_s}));
    }

    void onlyTemplateFilesListed()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska"_s));
        QCOMPARE(w.listedFiles(), (QStringList{u"Eski Liste.FR3"_s, u"liste.fr3"_s}));
        w.setCurrentFolder(m_dir.filePath(u"baska/alt"_s));
        QVERIFY(w.listedFiles().isEmpty());
    }

    void ciktiAlPrintsTheGuestListAsItStands()
    {
        m_c->dm.Tbl_Kimlik->setFilter({{u"ODANO"_s, u"202"_s, false}});
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska"_s));
        w.chooseFile(u"liste.fr3"_s);
        QCOMPARE(w.chosenPath(), m_dir.filePath(u"baska/liste.fr3"_s));
        Messages::ScriptedAnswers answers;
        QTest::mouseClick(w.ciktiAlButton(), Qt::LeftButton);
        QCOMPARE(m_shownCount, 1);
        QCOMPARE(texts(m_shown), QStringList{u"GÜLŞEN"_s});
        QVERIFY(m_shownNote.isEmpty());

        m_c->dm.Tbl_Kimlik->setFilter({});
        QTest::mouseClick(w.tasarlaButton(), Qt::LeftButton);
        QCOMPARE(m_shownCount, 2);
        QCOMPARE(texts(m_shown), (QStringList{u"ÇAĞRI"_s, u"GÜLŞEN"_s}));
        QVERIFY(m_designed);
        QCOMPARE(m_designedFile, m_dir.filePath(u"baska/liste.fr3"_s));
        QVERIFY(answers.shown().isEmpty());
    }

    void noFileChosen_data()
    {
        QTest::addColumn<bool>("design");
        QTest::addColumn<bool>("choseElsewhere");
        QTest::newRow("Çıktı Al") << false << false;
        QTest::newRow("Tasarla") << true << false;
        QTest::newRow("Çıktı Al after moving folder") << false << true;
    }
    // The designer starts a new template; a print says that a template must be chosen first.
    void noFileChosen()
    {
        QFETCH(bool, design);
        QFETCH(bool, choseElsewhere);
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska"_s));
        if (choseElsewhere) {
            // A name chosen in one folder does not follow into another
            w.chooseFile(u"liste.fr3"_s);
            w.setCurrentFolder(m_dir.filePath(u"baska/alt"_s));
        }
        QCOMPARE(w.chosenName(), u"*.fr3"_s);
        Messages::ScriptedAnswers answers;
        if (design)
            w.cxButton1Click();
        else
            w.cxButton2Click();
        if (design) {
            QVERIFY(answers.shown().isEmpty());
            QCOMPARE(m_shownCount, 1);
            QVERIFY(m_designed);
            QVERIFY(m_designedTemplate.pages.value(0).bands.isEmpty());
        } else {
            QCOMPARE(m_shownCount, 0);
            QCOMPARE(answers.shown().size(), 1);
            QCOMPARE(answers.shown()[0].text,
                     u"Çıktı almak için listeden bir rapor şablonu (*.fr3) seçiniz."_s);
            QCOMPARE(answers.shown()[0].caption, u"Bilgi"_s);
            QCOMPARE(answers.shown()[0].icon, QMessageBox::Information);
        }
    }

    // A template saved from the designer under a new name, in a folder made meanwhile, is
    // in the window when the designer closes: folder in the tree, file listed and chosen
    void templateSavedInTheDesignerIsListedAtOnce()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        w.setCurrentFolder(m_dir.filePath(u"baska"_s));
        w.chooseFile(u"liste.fr3"_s);
        const QString target = m_dir.filePath(u"baska/yeni klasör/Günlük Liste.fr3"_s);
        m_rapor->runModal = [&](QDialog &dialog) {
            auto *designer = qobject_cast<ReportDesignerDialog *>(&dialog);
            QVERIFY(designer);
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
            QVERIFY(designer->saveAs(target));
        };
        Messages::ScriptedAnswers answers;
        w.cxButton1Click();
        QVERIFY(QFile::exists(target));
        QCOMPARE(w.currentFolder(), QFileInfo(target).absolutePath());
        QCOMPARE(w.listedFiles(), QStringList{u"Günlük Liste.fr3"_s});
        QCOMPARE(w.chosenName(), u"Günlük Liste.fr3"_s);
        QCOMPARE(w.chosenPath(), target);
        QTreeWidgetItem *current = w.folderTree()->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), u"yeni klasör"_s);
    }

    void onlyKapatCloses()
    {
        TFRMTANIMLIRAPOR w(m_rapor.get(), &m_c->dm);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QTest::mouseClick(w.kapatButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestTanimliRapor)
#include "tst_tanimlirapor.moc"
