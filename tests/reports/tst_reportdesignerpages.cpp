/*
 * Drives the report designer dialog through its own actions, tab bar, inspector editors and
 * rulers, then checks the document's pages, paper, selection and undo stack, and carries each
 * result through a save and a reload with TemplateFile. Each test builds its designer with
 * makeDesigner, which opens a template under the temporary directory and replaces runModal with a
 * lambda that does nothing, so no modal step waits. Message boxes are answered by a
 * Messages::ScriptedAnswers object: answers are pushed before the action that asks, and shown()
 * lists every message afterwards. Small helpers turn pages, tabs and extra attributes into values
 * QCOMPARE can check.
 */
#include "DesignCanvas.h"
#include "DesignRuler.h"
#include "ObjectInspector.h"
#include "ReportDesignerDialog.h"
#include "ReportUnits.h"
#include "TemplateFile.h"
#include "messages.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The designer's pages, paper and rulers, driven through its own controls, with every step
// undone, redone and carried through a saved file.
class TestReportDesignerPages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens t, an empty template by default, under the file name sayfalar.fr3 in the temporary
    // directory; tests that keep the template compare fileName with this path.
    std::unique_ptr<ReportDesignerDialog> makeDesigner(const ReportTemplate &t = {})
    {
        auto d = std::make_unique<ReportDesignerDialog>();
        d->openTemplate(t, m_dir.filePath(u"sayfalar.fr3"_s));
        d->runModal = [](QDialog &) {};
        return d;
    }

    // Saves through saveAs to one fixed file and reads it back, so every call overwrites the last;
    // a failed save or a load that does not report Loaded yields a default-constructed template.
    ReportTemplate saveAndLoad(ReportDesignerDialog &d)
    {
        const QString path = m_dir.filePath(u"gidis_donus.fr3"_s);
        if (!d.saveAs(path))
            return {};
        ReportTemplate loaded;
        if (TemplateFile::load(path, loaded).status != TemplateFile::LoadStatus::Loaded)
            return {};
        return loaded;
    }

    // Page names in template order, for comparing both with expected lists and with the tab texts.
    static QStringList pageNames(const ReportTemplate &t)
    {
        QStringList names;
        for (const ReportPage &p : t.pages)
            names.append(p.name);
        return names;
    }

    static QStringList tabTexts(const QTabBar *bar)
    {
        QStringList texts;
        for (int i = 0; i < bar->count(); ++i)
            texts.append(bar->tabText(i));
        return texts;
    }

    // Value of the first extra attribute with this name, or an empty string when the page has
    // none.
    static QString attribute(const ReportPage &p, const QString &name)
    {
        for (const XmlAttribute &a : p.extraAttributes) {
            if (a.name == name)
                return a.value;
        }
        return {};
    }

private slots:
    // Every test writes its files into this directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Adding, reordering and removing pages: each one step, the page shown follows the step,
    // and the file keeps the pages in their order with what is on them
    void pagesAddMoveRemove()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        QTabBar *tabs = d->pageTabs();
        // The page header marks Page1, so its place can be checked after the moves and the reload.
        doc->addBand(ReportBand::Kind::PageHeader);
        d->action(u"addPage"_s)->trigger();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page2"_s}));
        QCOMPARE(doc->currentPage(), 1);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(doc->page().bands.isEmpty());
        // The new page takes the paper of the page it follows
        QCOMPARE(doc->page().paperWidth, 210.0);
        // Page2 gets a band with one data field; the reload and the undone removal below look for
        // exactly this object.
        doc->addBand(ReportBand::Kind::MasterData);
        doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        d->action(u"addPage"_s)->trigger();
        QCOMPARE(tabTexts(tabs), (QStringList{u"Page1"_s, u"Page2"_s, u"Page3"_s}));

        // A tab dragged to the front puts its page first
        tabs->moveTab(2, 0);
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page3"_s, u"Page1"_s, u"Page2"_s}));
        QCOMPARE(tabTexts(tabs), pageNames(doc->report()));
        QCOMPARE(doc->currentPage(), 0);
        // pageRight swaps the current page with its right neighbour: from Page3, Page1, Page2 at
        // index 0 it gives Page1, Page3, Page2, and the current page follows to 1.
        d->action(u"pageRight"_s)->trigger();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page3"_s, u"Page2"_s}));
        QCOMPARE(doc->currentPage(), 1);

        // A drag past two tabs, as the bar reports it, position by position: one undo step
        const int steps = doc->undoStack()->count();
        // The press opens the drag; the two moveTab calls take Page2 from 2 to 1 (Page1, Page2,
        // Page3) and then to 0 (Page2, Page1, Page3), and only the release closes them into one
        // undo entry.
        QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        tabs->moveTab(2, 1);
        tabs->moveTab(1, 0);
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page2"_s, u"Page1"_s, u"Page3"_s}));
        QCOMPARE(doc->undoStack()->count(), steps + 1);
        doc->undoStack()->undo();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page3"_s, u"Page2"_s}));
        QCOMPARE(tabTexts(tabs), pageNames(doc->report()));
        // Redo returns to Page2, Page1, Page3; moving tab 0 to 1 then gives Page1, Page2, Page3,
        // and two undos step back through both drags.
        doc->undoStack()->redo();
        // The next drag is a step of its own
        QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        tabs->moveTab(0, 1);
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(doc->undoStack()->count(), steps + 2);
        doc->undoStack()->undo();
        doc->undoStack()->undo();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page3"_s, u"Page2"_s}));

        // In the saved order Page1, Page3, Page2, index 2 holds the page with the data band and
        // index 0 the page header.
        const ReportTemplate loaded = saveAndLoad(*d);
        QCOMPARE(pageNames(loaded), pageNames(doc->report()));
        QCOMPARE(loaded.pages[2].bands.size(), 1);
        QCOMPARE(loaded.pages[2].bands[0].objects.size(), 1);
        QCOMPARE(loaded.pages[0].bands[0].kind, ReportBand::Kind::PageHeader);

        // Removal asks first; No keeps the page
        tabs->setCurrentIndex(2);
        QCOMPARE(doc->currentPage(), 2);
        // Answers are taken in the order pushed: No for the first removal, Yes for the second.
        Messages::ScriptedAnswers answers;
        answers.push(QMessageBox::No);
        d->action(u"removePage"_s)->trigger();
        QCOMPARE(doc->report().pages.size(), 3);
        answers.push(QMessageBox::Yes);
        d->action(u"removePage"_s)->trigger();
        QCOMPARE(answers.shown().size(), 2);
        QCOMPARE(answers.shown()[1].text,
                 u"Page2 sayfası bütün bantları ve nesneleriyle silinsin mi?"_s);
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page3"_s}));
        // With Page2 removed from the end, the page now shown is the last one left, Page3 at index
        // 1.
        QCOMPARE(doc->currentPage(), 1);

        // Undo brings the page back with its objects and shows it; redo takes it away again
        doc->undoStack()->undo();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s, u"Page3"_s, u"Page2"_s}));
        QCOMPARE(doc->currentPage(), 2);
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(doc->page().bands[0].objects.size(), 1);
        doc->undoStack()->redo();
        QCOMPARE(doc->report().pages.size(), 2);
        // Back to the start: every step undone leaves the single first page
        while (doc->undoStack()->canUndo())
            doc->undoStack()->undo();
        QCOMPARE(pageNames(doc->report()), (QStringList{u"Page1"_s}));
        QCOMPARE(tabs->count(), 1);
        QVERIFY(doc->page().bands.isEmpty());
    }

    // With one page the remove action only shows a message, and the document refuses removePage(0)
    // without adding an undo entry.
    void lastPageStays()
    {
        auto d = makeDesigner();
        Messages::ScriptedAnswers answers;
        d->action(u"removePage"_s)->trigger();
        QCOMPARE(d->document()->report().pages.size(), 1);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text, u"Şablonun son sayfası silinemez."_s);
        QVERIFY(!d->document()->removePage(0));
        QCOMPARE(d->document()->undoStack()->count(), 0);
    }

    // Showing another page is no change: nothing to undo, nothing to save
    void switchingPagesIsNoChange()
    {
        ReportTemplate t = DesignDocument::newTemplate();
        // A second page copied from the first and renamed gives the template two pages at the
        // start.
        t.pages.append(t.pages[0]);
        t.pages[1].name = u"Page2"_s;
        auto d = makeDesigner(t);
        d->document()->addBand(ReportBand::Kind::MasterData);
        // Marking the state saved after the band means isModified below reflects only the page
        // switch.
        d->document()->setSaved();
        d->pageTabs()->setCurrentIndex(1);
        QCOMPARE(d->document()->currentPage(), 1);
        QVERIFY(d->document()->selection().isEmpty());
        QVERIFY(!d->document()->isModified());
        // A step made on the second page is undone there, even when the first one is shown
        d->document()->addBand(ReportBand::Kind::PageFooter);
        d->pageTabs()->setCurrentIndex(0);
        d->document()->undoStack()->undo();
        // Undo brings back the page the step was made on before it takes the band away.
        QCOMPARE(d->document()->currentPage(), 1);
        QVERIFY(d->document()->page().bands.isEmpty());
        QCOMPARE(d->document()->report().pages[0].bands.size(), 1);
    }

    // Each row gives the list entry's leading text, whether the orientation is switched, the
    // expected size in millimetres and the PaperSize attribute expected; landscape rows swap the
    // sides, so A5 148 by 210 becomes 210 by 148.
    void paperFromTheList_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("code");
        QTest::newRow("A5 portrait") << u"A5"_s << false << 148.0 << 210.0 << u"11"_s;
        QTest::newRow("A5 landscape") << u"A5"_s << true << 210.0 << 148.0 << u"11"_s;
        QTest::newRow("A3 landscape") << u"A3"_s << true << 420.0 << 297.0 << u"8"_s;
        QTest::newRow("Letter") << u"Letter"_s << false << 215.9 << 279.4 << u"1"_s;
        QTest::newRow("Legal landscape") << u"Legal"_s << true << 355.6 << 215.9 << u"5"_s;
    }
    void paperFromTheList()
    {
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, code);
        ReportTemplate egm;
        // The template comes from the source tree named by ARDEMO_SOURCE_DIR; its first page
        // starts on A4, 210 mm wide with PaperSize 9, as the full undo below confirms.
        const QString file =
            qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/Egm.fr3"_s;
        QCOMPARE(TemplateFile::load(file, egm).status, TemplateFile::LoadStatus::Loaded);
        auto d = makeDesigner(egm);
        DesignDocument *doc = d->document();
        // With no object and no band selected, the inspector is expected to list the page's own
        // properties.
        doc->select({});
        doc->selectBand(-1);
        auto *size = qobject_cast<QComboBox *>(d->inspector()->editor(u"paperSize"_s));
        QVERIFY(size);
        QVERIFY(size->currentText().startsWith(u"A4"_s));
        const int index = size->findText(paper, Qt::MatchStartsWith);
        QVERIFY(index >= 0);
        size->setCurrentIndex(index);
        // QComboBox sends activated only on user choice, not on setCurrentIndex, so the test sends
        // it itself as a click would.
        emit size->activated(index);
        if (landscape) {
            auto *orientation = qobject_cast<QComboBox *>(d->inspector()->editor(u"orientation"_s));
            // Index 1 of the orientation list is taken as landscape.
            orientation->setCurrentIndex(1);
            emit orientation->activated(1);
        }
        QCOMPARE(doc->page().paperWidth, width);
        QCOMPARE(doc->page().paperHeight, height);
        QCOMPARE(doc->page().landscape, landscape);
        QCOMPARE(attribute(doc->page(), u"PaperSize"_s), code);
        // Paper and orientation are separate undo steps.
        QCOMPARE(doc->undoStack()->count(), landscape ? 2 : 1);
        QVERIFY(qobject_cast<QComboBox *>(d->inspector()->editor(u"paperSize"_s))
                    ->currentText()
                    .startsWith(paper));

        const ReportTemplate loaded = saveAndLoad(*d);
        QCOMPARE(loaded.pages[0].paperWidth, width);
        QCOMPARE(loaded.pages[0].paperHeight, height);
        QCOMPARE(loaded.pages[0].landscape, landscape);
        QCOMPARE(attribute(loaded.pages[0], u"PaperSize"_s), code);

        while (doc->undoStack()->canUndo())
            doc->undoStack()->undo();
        QCOMPARE(doc->page().paperWidth, 210.0);
        QCOMPARE(attribute(doc->page(), u"PaperSize"_s), u"9"_s);
        // Redo replays the first step, the paper, so the code matches even on landscape rows whose
        // orientation stays undone.
        doc->undoStack()->redo();
        QCOMPARE(attribute(doc->page(), u"PaperSize"_s), code);
    }

    // Measures typed in that match no paper make it a custom one, kept as typed
    void customPaperMeasures()
    {
        auto d = makeDesigner();
        auto *w = qobject_cast<QDoubleSpinBox *>(d->inspector()->editor(u"paperWidth"_s));
        QVERIFY(w);
        w->setValue(240);
        // setValue does not send editingFinished, so it is sent by hand as leaving the field
        // would.
        emit w->editingFinished();
        const ReportPage &p = d->document()->page();
        QCOMPARE(p.paperWidth, 240.0);
        QCOMPARE(attribute(p, u"PaperSize"_s), u"256"_s);
        QCOMPARE(qobject_cast<QComboBox *>(d->inspector()->editor(u"paperSize"_s))->currentText(),
                 u"Özel"_s);
        const ReportTemplate loaded = saveAndLoad(*d);
        QCOMPARE(loaded.pages[0].paperWidth, 240.0);
        QCOMPARE(attribute(loaded.pages[0], u"PaperSize"_s), u"256"_s);
    }

    // label is a tick's text; layout is its distance from zero at zoom 1, multiplied by zoom in
    // the check: 30 mm and 3 cm lie at the same place, 2 inches at 192, that is 96 per inch, and 2
    // cm at zoom 2 at twice fromMm(20).
    void rulerUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("layout");
        QTest::newRow("mm") << u"mm"_s << 1.0 << u"30"_s << ReportUnits::fromMm(30);
        QTest::newRow("cm") << u"cm"_s << 1.0 << u"3"_s << ReportUnits::fromMm(30);
        QTest::newRow("inch") << u"inç"_s << 1.0 << u"2"_s << 192.0;
        QTest::newRow("cm zoomed") << u"cm"_s << 2.0 << u"2"_s << ReportUnits::fromMm(20);
    }
    void rulerUnits()
    {
        QFETCH(QString, unit);
        QFETCH(double, zoom);
        QFETCH(QString, label);
        QFETCH(double, layout);
        auto d = makeDesigner();
        // A shown, exposed window of fixed size gives the real geometry that mapTo relies on.
        d->resize(1200, 800);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto *choice = d->findChild<QComboBox *>(u"rulerUnit"_s);
        // No activated signal is sent here: the rulers are expected to follow the index change
        // itself.
        choice->setCurrentIndex(choice->findText(unit));
        d->canvas()->setZoom(zoom);
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            DesignRuler *ruler = d->ruler(o);
            QCOMPARE(ruler->unitName(ruler->unit()), unit);
            // Zero sits where the printable area starts on the canvas
            const QPointF origin = d->canvas()->mapTo(ruler->window(), d->canvas()->toWidget({}));
            const QPointF rulerAt = ruler->mapTo(ruler->window(), QPointF());
            const double zero =
                o == Qt::Horizontal ? origin.x() - rulerAt.x() : origin.y() - rulerAt.y();
            QCOMPARE(ruler->toRuler(0), zero);
            bool found = false;
            // Every tick with the label beyond zero must lie at zero plus layout times zoom within
            // 0.01, and at least one must exist; for cm zoomed that is label 2 at zero plus twice
            // fromMm(20).
            for (const DesignRuler::Tick &t : ruler->ticks()) {
                if (t.label == label && t.position > zero) {
                    QVERIFY(qAbs(t.position - (zero + layout * zoom)) < 0.01);
                    found = true;
                }
            }
            QVERIFY2(found, qPrintable(label));
        }
        // The selection's extent is marked where the object lies
        DesignDocument *doc = d->document();
        doc->addBand(ReportBand::Kind::MasterData);
        // The memo goes into the new band; setting left to 40 is one change with undo text x.
        const ObjectRef ref = d->insertObject(ReportObject::Kind::Memo);
        doc->changeObject(
            ref, [](ReportObject &o) { o.left = 40; }, u"x"_s);
        const auto across = d->ruler(Qt::Horizontal)->selectionSpan();
        QVERIFY(across);
        QVERIFY(qAbs(across->first - d->ruler(Qt::Horizontal)->toRuler(40)) < 0.01);
        // The span starts at the object's left edge and is as long as its width scaled by zoom.
        QVERIFY(qAbs(across->second - across->first - doc->object(ref)->width * zoom) < 0.01);
        QVERIFY(d->ruler(Qt::Vertical)->selectionSpan());
        doc->selectBand(-1);
        QVERIFY(!d->ruler(Qt::Horizontal)->selectionSpan());
        // Scrolling moves the marks with the paper
        const double before = d->ruler(Qt::Horizontal)->toRuler(0);
        // Moving the canvas 50 px left stands for scrolling; ruler zero must move by the same 50.
        d->canvas()->move(d->canvas()->pos() - QPoint(50, 0));
        QCOMPARE(d->ruler(Qt::Horizontal)->toRuler(0), before - 50);
    }

    // answer replies to the save prompt; replaced tells whether the command goes ahead, written
    // whether the unsaved template's file exists afterwards: Yes saves and replaces, No replaces
    // without writing, Cancel keeps everything.
    void newAndOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("written");
        QTest::newRow("new, save first") << u"new"_s << int(QMessageBox::Yes) << true << true;
        QTest::newRow("new, discard") << u"new"_s << int(QMessageBox::No) << true << false;
        QTest::newRow("new, cancel") << u"new"_s << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("open, save first") << u"open"_s << int(QMessageBox::Yes) << true << true;
        QTest::newRow("open, cancel") << u"open"_s << int(QMessageBox::Cancel) << false << false;
    }
    void newAndOpen()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(bool, written);
        const QString other = m_dir.filePath(u"diger.fr3"_s);
        ReportTemplate second = DesignDocument::newTemplate();
        second.pages[0].name = u"Diğer"_s;
        QVERIFY(TemplateFile::save(second, other, nullptr));
        // The path holds command and answer, so no row finds a file written by another.
        const QString path = m_dir.filePath(u"acik_%1_%2.fr3"_s.arg(command).arg(answer));
        // Built directly rather than by makeDesigner, so the open file is this row's path.
        auto d = std::make_unique<ReportDesignerDialog>();
        d->openTemplate({}, path);
        // The band leaves the document modified, which is what makes the designer ask before
        // replacing it.
        d->document()->addBand(ReportBand::Kind::PageHeader);
        Messages::ScriptedAnswers answers;
        answers.push(QMessageBox::StandardButton(answer));
        const bool done = command == u"new"_s ? d->newTemplate() : d->openFile(other);
        QCOMPARE(done, replaced);
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text, u"Şablondaki değişiklikler kaydedilsin mi?"_s);
        QCOMPARE(QFile::exists(path), written);
        DesignDocument *doc = d->document();
        // A cancelled command keeps the file name, the band and the modified state.
        if (!replaced) {
            QCOMPARE(d->fileName(), path);
            QCOMPARE(doc->page().bands.size(), 1);
            QVERIFY(doc->isModified());
            return;
        }
        // A replaced document starts unmodified with an empty undo stack.
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->undoStack()->count(), 0);
        if (command == u"new"_s) {
            QVERIFY(doc->page().bands.isEmpty());
            QVERIFY(d->windowTitle().contains(u"Adsız"_s));
            // Its first save goes to the folder of the template that was open
            QCOMPARE(QFileInfo(d->fileName()).absolutePath(), QFileInfo(path).absolutePath());
        } else {
            QCOMPARE(d->fileName(), other);
            QCOMPARE(doc->page().name, u"Diğer"_s);
            QVERIFY(d->windowTitle().contains(u"diger.fr3"_s));
        }
    }

    void openingADamagedFileKeepsTheTemplate_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A truncated XML file and, with empty content, no file at all.
        QTest::newRow("damaged") << QByteArray(
            "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage");
        QTest::newRow("missing") << QByteArray();
    }
    void openingADamagedFileKeepsTheTemplate()
    {
        QFETCH(QByteArray, content);
        const QString bad = m_dir.filePath(u"bozuk.fr3"_s);
        // Removing first keeps a file from the previous row from turning the missing case into a
        // damaged one.
        QFile::remove(bad);
        if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto d = makeDesigner();
        d->document()->addBand(ReportBand::Kind::MasterData);
        d->document()->setSaved();
        Messages::ScriptedAnswers answers;
        // Only the message's first line, which names the file, is checked; the band and the file
        // name set by makeDesigner must remain.
        QVERIFY(!d->openFile(bad));
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text.section(u'\n', 0, 0), u"bozuk.fr3 şablonu açılamadı."_s);
        QCOMPARE(d->document()->page().bands.size(), 1);
        QCOMPARE(d->fileName(), m_dir.filePath(u"sayfalar.fr3"_s));
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReportDesignerPages)
#include "tst_reportdesignerpages.moc"
