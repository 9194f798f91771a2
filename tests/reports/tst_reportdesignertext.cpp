/*
 * Tests the report designer's handling of texts: in-place editing on the canvas, the memo editor
 * with its expression tree and syntax check, the data-field and object trees, and display formats
 * chosen in the inspector. Every designer comes from makeDesigner or withMemo, which share one
 * temporary folder and the in-memory data sources filled once in initTestCase. Each designer's
 * runModal is replaced so a dialog it would open runs a test lambda instead, letting the test fill
 * it and accept or reject it. Most tests then read the undo stack and modified flag, round-trip
 * the template through saveAs and TemplateFile::load, and undo and redo to show each change is one
 * reversible step.
 */
#include "DataFieldTree.h"
#include "DesignCanvas.h"
#include "DisplayFormatter.h"
#include "ExpressionEvaluator.h"
#include "MemoEditorDialog.h"
#include "MemoryDataSource.h"
#include "ObjectInspector.h"
#include "ObjectTree.h"
#include "ReportDataSources.h"
#include "ReportDesignerDialog.h"
#include "ReportExpressionContext.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "messages.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Texts in the designer: typed where they sit, written in the memo editor with its
// expression builder, and the trees beside the page.
class TestReportDesignerText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by every designer the tests build; Qt Test runs initTestCase before the other slots,
    // so both sources are present when any tree or memo editor lists them.
    ReportDataSources m_sources;

    // The template is opened under a path inside the temporary folder, so saves and written files
    // stay there and vanish with m_dir.
    std::unique_ptr<ReportDesignerDialog> makeDesigner(const ReportTemplate &t = {})
    {
        auto d = std::make_unique<ReportDesignerDialog>();
        d->setDataSources(&m_sources);
        d->openTemplate(t, m_dir.filePath(u"metin.fr3"_s));
        // A lambda that does nothing stands in for running a dialog modally, so an opened dialog
        // is neither shown nor waited on; tests that must drive the dialog assign their own
        // lambda.
        d->runModal = [](QDialog &) {};
        return d;
    }

    // A designer with one data band holding one text
    std::unique_ptr<ReportDesignerDialog> withMemo(ObjectRef &ref, const QString &text)
    {
        // Gives back nullptr when the window never becomes exposed; callers QVERIFY the pointer so
        // the test fails instead of using it, and the shown window gives the canvas real geometry
        // for mouse clicks and the in-place editor.
        auto d = makeDesigner();
        d->resize(1200, 800);
        d->show();
        if (!QTest::qWaitForWindowExposed(d.get()))
            return nullptr;
        // The empty template gets one master data band before the memo is inserted, which is why
        // tests read the saved text back at pages[0].bands[0].objects[0].
        d->document()->addBand(ReportBand::Kind::MasterData);
        ref = d->insertObject(ReportObject::Kind::Memo);
        d->document()->changeObject(
            ref, [&text](ReportObject &o) { o.text = text; }, u"x"_s);
        // The steps that built it are no part of what is tried
        d->document()->undoStack()->clear();
        // Cleared after setting the text, so the tests can expect a count of exactly 0 or 1 from
        // what they do themselves.
        return d;
    }

    // The same file is overwritten on each call; if saveAs fails, the load is skipped and a
    // default-constructed template is returned.
    ReportTemplate saveAndLoad(ReportDesignerDialog &d)
    {
        const QString path = m_dir.filePath(u"metin_gidis_donus.fr3"_s);
        ReportTemplate loaded;
        if (d.saveAs(path))
            TemplateFile::load(path, loaded);
        return loaded;
    }

    // Two items: the first has a Name with a leading space and no Value, which the tests treat as
    // a heading that must not show as a variable; the second is a variable whose Value is a quoted
    // string expression.
    static ReportTemplate withVariables()
    {
        ReportTemplate t = DesignDocument::newTemplate();
        XmlNode variables;
        variables.name = u"Variables"_s;
        XmlNode heading;
        heading.name = u"item"_s;
        heading.attributes = {{u"Name"_s, u" Otel"_s}};
        XmlNode variable;
        variable.name = u"item"_s;
        variable.attributes = {{u"Name"_s, u"OtelAdi"_s}, {u"Value"_s, u"'Deniz Otel'"_s}};
        variables.children = {heading, variable};
        t.sections.append(variables);
        return t;
    }

private slots:
    // A temporary folder that could not be created fails the whole run at this point.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto guests =
            std::make_shared<MemoryDataSource>(u"Fr_Rapor"_s, QStringList{u"ADI"_s, u"SOYADI"_s});
        guests->addRow({u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s});
        m_sources.add(guests);
        m_sources.add(std::make_shared<MemoryDataSource>(u"Fr_Firma"_s, QStringList{u"UNVANI"_s}));
    }

    // Return commits and Escape drops the typing; typing the same text and pressing Return commits
    // nothing, so there is no undo step and the document stays unmodified.
    void inPlaceEditing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enter keeps")
            << u"Misafir Listesi"_s << int(Qt::Key_Return) << u"Misafir Listesi"_s;
        QTest::newRow("escape drops") << u"Misafir Listesi"_s << int(Qt::Key_Escape) << u"Eski"_s;
        QTest::newRow("same text, no step") << u"Eski"_s << int(Qt::Key_Return) << u"Eski"_s;
    }
    void inPlaceEditing()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);
        ObjectRef ref;
        auto d = withMemo(ref, u"Eski"_s);
        QVERIFY(d);
        DesignCanvas *canvas = d->canvas();
        // Double-clicking the centre of the memo's rectangle opens the in-place editor; objectRect
        // is in floating point, hence toPoint.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->objectRect(ref).center().toPoint());
        QPlainTextEdit *editor = canvas->inPlaceEditor();
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), u"Eski"_s);
        // The editor must be placed over the object it edits.
        QVERIFY(editor->geometry().contains(canvas->objectRect(ref).center().toPoint()));
        // The old text is selected: typing replaces it
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key(key));
        // Both Return and Escape close the editor.
        QVERIFY(!canvas->inPlaceEditor());
        QCOMPARE(d->document()->object(ref)->text, expected);
        const bool changed = expected != u"Eski"_s;
        // For the "same text" row expected is the old text, so changed is false, the count must be
        // 0 and the test returns before saving.
        QCOMPARE(d->document()->undoStack()->count(), changed ? 1 : 0);
        QCOMPARE(d->document()->isModified(), changed);
        if (!changed)
            return;
        QCOMPARE(saveAndLoad(*d).pages[0].bands[0].objects[0].text, expected);
        // Undo and redo show the commit was a single step.
        d->document()->undoStack()->undo();
        QCOMPARE(d->document()->object(ref)->text, u"Eski"_s);
        d->document()->undoStack()->redo();
        QCOMPARE(d->document()->object(ref)->text, expected);
    }

    // Shift+Enter starts a new line inside the text; leaving the editor keeps what is there
    void inPlaceNewLineAndFocusOut()
    {
        ObjectRef ref;
        auto d = withMemo(ref, u"A"_s);
        QVERIFY(d);
        QVERIFY(d->canvas()->editInPlace(ref));
        QPlainTextEdit *editor = d->canvas()->inPlaceEditor();
        // The editor opens with the whole text selected; moving to the end keeps "A" from being
        // replaced.
        editor->moveCursor(QTextCursor::End);
        // Shift+Return adds a line break instead of committing, so the editor stays open.
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor, u"B"_s);
        QVERIFY(d->canvas()->inPlaceEditor());
        // true commits the typed text; false, as used in screenshot, drops it.
        d->canvas()->finishInPlace(true);
        QCOMPARE(d->document()->object(ref)->text, u"A\nB"_s);
        // Saving or closing keeps what is typed but not yet confirmed
        QVERIFY(d->canvas()->editInPlace(ref));
        QTest::keyClicks(d->canvas()->inPlaceEditor(), u"Yeni"_s);
        // "Yeni" replaced the selected "A\nB"; saveAs commits the open edit before writing and
        // closes the editor.
        QCOMPARE(saveAndLoad(*d).pages[0].bands[0].objects[0].text, u"Yeni"_s);
        QVERIFY(!d->canvas()->inPlaceEditor());
        QVERIFY(d->canvas()->editInPlace(ref));
        QTest::keyClicks(d->canvas()->inPlaceEditor(), u"Son"_s);
        // The single message box that close raises gets the queued No answer; the test then checks
        // the text typed before closing was still committed.
        Messages::ScriptedAnswers answers;
        answers.push(QMessageBox::No);
        QVERIFY(d->close());
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(d->document()->object(ref)->text, u"Son"_s);
        // Lines, shapes and pictures have no text to edit in place
        const ObjectRef line = d->insertObject(ReportObject::Kind::Line);
        // A line object holds no text, so editInPlace refuses it.
        QVERIFY(!d->canvas()->editInPlace(line));
    }

    // The builder lists what the engine knows, from the engine's own tables
    void builderListsFieldsVariablesAndFunctions()
    {
        // Built from a template and a list of (source, columns) pairs; Fr_Firma comes with an
        // empty column list.
        MemoEditorDialog editor(withVariables(),
                                {{u"Fr_Rapor"_s, {u"ADI"_s, u"SOYADI"_s}}, {u"Fr_Firma"_s, {}}});
        for (const auto &v : ReportExpressionContext::systemVariables())
            QVERIFY2(editor.item(MemoEditorDialog::systemBranch(), v.name), qPrintable(v.name));
        // These names are required on top of whatever systemVariables returns.
        for (const QString &name : {u"Date"_s, u"Time"_s, u"Page#"_s, u"TotalPages#"_s, u"Line#"_s})
            QVERIFY2(editor.item(MemoEditorDialog::systemBranch(), name), qPrintable(name));
        // Functions are listed by their usage form, such as "UpperCase(metin)", while
        // isKnownFunction below is asked about the bare name.
        for (const auto &f : ExpressionEvaluator::functions())
            QVERIFY2(editor.item(MemoEditorDialog::functionsBranch(), f.usage),
                     qPrintable(f.usage));
        QVERIFY(editor.item(MemoEditorDialog::fieldsBranch(), u"SOYADI"_s));
        QVERIFY(editor.item(MemoEditorDialog::variablesBranch(), u"OtelAdi"_s));
        // Headings of the variable list are no variables
        QVERIFY(!editor.item(MemoEditorDialog::variablesBranch(), u" Otel"_s));
        // Every listed function is one the evaluator computes
        for (const auto &f : ExpressionEvaluator::functions())
            QVERIFY(ExpressionEvaluator::isKnownFunction(f.name));
    }

    void builderInserts_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // An item is wrapped in brackets unless it lands inside an open one; a field goes in as
        // Source."COLUMN", a report variable as <name>.
        QTest::newRow("field") << MemoEditorDialog::fieldsBranch() << u"ADI"_s << u"Adı: "_s
                               << u"Adı: [Fr_Rapor.\"ADI\"]"_s;
        QTest::newRow("system variable")
            << MemoEditorDialog::systemBranch() << u"TotalPages#"_s << u"Sayfa [Page#] / "_s
            << u"Sayfa [Page#] / [TotalPages#]"_s;
        QTest::newRow("report variable")
            << MemoEditorDialog::variablesBranch() << u"OtelAdi"_s << QString() << u"[<OtelAdi>]"_s;
        QTest::newRow("function") << MemoEditorDialog::functionsBranch() << u"UpperCase(metin)"_s
                                  << QString() << u"[UpperCase(metin)]"_s;
        // Inside an open bracket the item goes in bare
        QTest::newRow("inside an expression")
            << MemoEditorDialog::fieldsBranch() << u"SOYADI"_s << u"[UpperCase("_s
            << u"[UpperCase(Fr_Rapor.\"SOYADI\""_s;
    }
    void builderInserts()
    {
        QFETCH(QString, branch);
        QFETCH(QString, item);
        QFETCH(QString, before);
        QFETCH(QString, after);
        MemoEditorDialog editor(withVariables(), {{u"Fr_Rapor"_s, {u"ADI"_s, u"SOYADI"_s}}});
        // As every row shows, the item is added at the end of this text.
        editor.setText(before);
        QTreeWidgetItem *it = editor.item(branch, item);
        QVERIFY(it);
        // Emitting the signal stands in for a real double-click on the tree item.
        emit editor.expressions()->itemDoubleClicked(it, 0);
        QCOMPARE(editor.text(), after);
    }

    void syntaxCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("problems");
        // The good row covers a field, IIF with the <Line#> variable and mod, SUM over a field and
        // band, COUNT of a band, a report variable, and Page and Date.
        QTest::newRow("good") << u"[Fr_Rapor.\"ADI\"] [IIF(<Line#> mod 2 = 0, 'a', 'b')] "
                                 "[SUM(Fr_Rapor.\"ODANO\", MasterData1)] [COUNT(MasterData1)] "
                                 "[<OtelAdi>] [Page] [Date]"_s
                              << QStringList();
        QTest::newRow("unknown function")
            << u"[Yukari(Fr_Rapor.\"ADI\")]"_s << QStringList{u"Bilinmeyen işlev: YUKARI"_s};
        QTest::newRow("unknown variable")
            << u"[Sayfa#]"_s << QStringList{u"Bilinmeyen değişken: Sayfa#"_s};
        QTest::newRow("unclosed") << u"Toplam: [SUM(1"_s << QStringList{u"Kapanmayan '['."_s};
    }
    void syntaxCheck()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, problems);
        // The delimiters come as one "open,close" string; the last argument lists the names
        // accepted as report variables.
        QCOMPARE(MemoEditorDialog::check(text, u"[,]"_s, {u"OtelAdi"_s}), problems);
    }

    // What the shipped templates print passes the check
    void shippedTemplatesCheckClean_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Egm") << u"Egm.fr3"_s;
        QTest::newRow("Ayrılanlar") << u"Ayrılanlar_Listesi.fr3"_s;
    }
    void shippedTemplatesCheckClean()
    {
        QFETCH(QString, file);
        ReportTemplate t;
        // The template folder comes from an environment variable holding the source directory.
        const QString path = qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/"_s;
        QCOMPARE(TemplateFile::load(path + file, t).status, TemplateFile::LoadStatus::Loaded);
        QStringList variables;
        // The names from ReportPreparer::variables are the ones each memo may use.
        for (const auto &[name, value] : ReportPreparer::variables(t))
            variables.append(name);
        int memos = 0;
        for (const ReportPage &p : t.pages) {
            for (const ReportBand &b : p.bands) {
                for (const ReportObject &o : b.objects) {
                    // Only Memo and SysMemo objects carry expressions to check.
                    if (o.kind != ReportObject::Kind::Memo && o.kind != ReportObject::Kind::SysMemo)
                        continue;
                    ++memos;
                    const QStringList problems =
                        MemoEditorDialog::check(o.text, o.expressionDelimiters, variables);
                    QVERIFY2(problems.isEmpty(),
                             qPrintable(o.name + u": "_s + problems.join(u"; ")));
                }
            }
        }
        // Requires more than ten checked memos, so a template that loads with few texts cannot
        // pass the check without checking much.
        QVERIFY(memos > 10);
    }

    void parseErrorIsReported()
    {
        // The static check and the dialog's checkText must report the same single message for "[1
        // + ]".
        const QStringList problems = MemoEditorDialog::check(u"[1 + ]"_s, u"[,]"_s, {});
        QCOMPARE(problems.size(), 1);
        MemoEditorDialog editor(ReportTemplate{}, {});
        editor.setText(u"[1 + ]"_s);
        QVERIFY(!editor.checkText());
        QCOMPARE(editor.checkResult(), problems.first());
        editor.setText(u"Sayfa [Page#]"_s);
        QVERIFY(editor.checkText());
        // A text with no problems gets this fixed message.
        QCOMPARE(editor.checkResult(), u"İfadeler doğru."_s);
        // Other brackets, as a memo may set them
        QVERIFY(MemoEditorDialog::check(u"<%Page#%>"_s, u"<%,%>"_s, {}).isEmpty());
    }

    // The editor from the designer: accepted text is one step; cancel leaves all as it was
    void memoEditorFromTheDesigner()
    {
        ObjectRef ref;
        auto d = withMemo(ref, u"Ad"_s);
        QVERIFY(d);
        // The menu offers the editor only with one text selected
        d->document()->select({});
        QVERIFY(!d->action(u"editMemo"_s)->isEnabled());
        d->document()->select({ref});
        QVERIFY(d->action(u"editMemo"_s)->isEnabled());
        bool accept = true;
        // The lambda gets the dialog the designer would run; accept is captured by reference so
        // this lambda serves both the reject run and the accept run.
        d->runModal = [&](QDialog &dialog) {
            auto &editor = static_cast<MemoEditorDialog &>(dialog);
            QCOMPARE(editor.text(), u"Ad"_s);
            QVERIFY(editor.item(MemoEditorDialog::fieldsBranch(), u"ADI"_s));
            editor.setText(u"Ad: "_s);
            editor.insert(editor.item(MemoEditorDialog::fieldsBranch(), u"ADI"_s));
            accept ? dialog.accept() : dialog.reject();
        };
        // Rejecting first must leave the text and the modified flag untouched.
        accept = false;
        d->action(u"editMemo"_s)->trigger();
        QCOMPARE(d->document()->object(ref)->text, u"Ad"_s);
        QVERIFY(!d->document()->isModified());
        accept = true;
        d->action(u"editMemo"_s)->trigger();
        QCOMPARE(d->document()->object(ref)->text, u"Ad: [Fr_Rapor.\"ADI\"]"_s);
        // Accepting records one undo step, whatever was typed in the dialog.
        QCOMPARE(d->document()->undoStack()->count(), 1);
        QCOMPARE(saveAndLoad(*d).pages[0].bands[0].objects[0].text, u"Ad: [Fr_Rapor.\"ADI\"]"_s);
        d->document()->undoStack()->undo();
        QCOMPARE(d->document()->object(ref)->text, u"Ad"_s);
        // The same editor from the inspector's button and from the object tree
        auto *button = qobject_cast<QPushButton *>(d->inspector()->editor(u"editMemo"_s));
        QVERIFY(button);
        button->click();
        QCOMPARE(d->document()->object(ref)->text, u"Ad: [Fr_Rapor.\"ADI\"]"_s);
        d->document()->undoStack()->undo();
        // itemFor takes page, band and object index; double-clicking that item opens the editor
        // too.
        QTreeWidgetItem *item = d->objectTree()->itemFor(ref.page, ref.band, ref.index);
        emit d->objectTree()->itemDoubleClicked(item, 0);
        QCOMPARE(d->document()->object(ref)->text, u"Ad: [Fr_Rapor.\"ADI\"]"_s);
    }

    // Page# and Date insert a SysMemo, a function inserts a plain Memo, and each text is wrapped
    // in brackets.
    void dataTreeInsertsVariablesAndFunctions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("page number")
            << u"Page#"_s << u"[Page#]"_s << int(ReportObject::Kind::SysMemo);
        QTest::newRow("date") << u"Date"_s << u"[Date]"_s << int(ReportObject::Kind::SysMemo);
        QTest::newRow("function") << u"Trim(metin)"_s << u"[Trim(metin)]"_s
                                  << int(ReportObject::Kind::Memo);
    }
    void dataTreeInsertsVariablesAndFunctions()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(int, kind);
        auto d = makeDesigner();
        // The page header is the only band, so the object inserted below lands at bands[0].
        d->document()->addBand(ReportBand::Kind::PageHeader);
        DataFieldTree *tree = d->fieldTree();
        // The data sets stay first, their columns listed
        QCOMPARE(tree->topLevelItem(0)->text(0), u"Fr_Rapor"_s);
        QCOMPARE(tree->columns(u"Fr_Rapor"_s), (QStringList{u"ADI"_s, u"SOYADI"_s}));
        QTreeWidgetItem *it = tree->expressionItem(item);
        QVERIFY(it);
        emit tree->itemDoubleClicked(it, 0);
        // Double-clicking inserts a new object and selects it, so the new object is read from the
        // selection.
        const ObjectRef ref = d->document()->selection().value(0);
        const ReportObject *o = d->document()->object(ref);
        QVERIFY(o);
        QCOMPARE(o->text, text);
        QCOMPARE(int(o->kind), kind);
        QCOMPARE(saveAndLoad(*d).pages[0].bands[0].objects[0].text, text);
        d->document()->undoStack()->undo();
        // One undo removes the inserted object, leaving the band empty.
        QVERIFY(d->document()->page().bands[0].objects.isEmpty());
    }

    // Pages, bands in print order and objects; choosing in the tree selects on the canvas
    // and the other way round
    void objectTreeFollowsTheSelection()
    {
        ReportTemplate t;
        const QString file =
            qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/Egm.fr3"_s;
        QCOMPARE(TemplateFile::load(file, t).status, TemplateFile::LoadStatus::Loaded);
        // A second blank page, renamed Page2, is appended to the loaded template, so the tree
        // shows two pages.
        t.pages.append(DesignDocument::newTemplate().pages[0]);
        t.pages[1].name = u"Page2"_s;
        auto d = makeDesigner(t);
        DesignDocument *doc = d->document();
        ObjectTree *tree = d->objectTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), u"Page1"_s);
        // Band indices in print order, which the tree follows rather than storage order.
        const QList<int> order = doc->bandOrder();
        // The first page's children are one per band plus one per object placed directly on the
        // page.
        QCOMPARE(tree->topLevelItem(0)->childCount(), order.size() + doc->page().objects.size());
        for (int i = 0; i < order.size(); ++i)
            QVERIFY(tree->topLevelItem(0)->child(i)->text(0).startsWith(
                doc->page().bands[order[i]].name));

        // Canvas to tree
        const int band = order.last();
        QVERIFY(!doc->page().bands[band].objects.isEmpty());
        doc->select({ObjectRef{0, band, 0}});
        QCOMPARE(tree->selectedItems(), (QList<QTreeWidgetItem *>{tree->itemFor(0, band, 0)}));
        QVERIFY(
            tree->selectedItems()[0]->text(0).startsWith(doc->page().bands[band].objects[0].name));
        // Tree to canvas: two objects together, then a band, then the other page
        tree->clearSelection();
        tree->itemFor(0, band, 0)->setSelected(true);
        // Selecting two object items in the tree selects both objects in the document.
        tree->itemFor(0, order.first(), 0)->setSelected(true);
        QCOMPARE(doc->selection().size(), 2);
        tree->clearSelection();
        // A band item, given by page and band only, selects the band and leaves no objects
        // selected.
        tree->itemFor(0, order.first())->setSelected(true);
        QVERIFY(doc->selection().isEmpty());
        QCOMPARE(doc->selectedBand(), order.first());
        tree->clearSelection();
        // A page item switches the current page to it.
        tree->itemFor(1)->setSelected(true);
        QCOMPARE(doc->currentPage(), 1);
        // Selection never changes the template
        QCOMPARE(doc->undoStack()->count(), 0);

        // A change shows at once: an object added on the second page
        doc->addBand(ReportBand::Kind::MasterData);
        const ObjectRef added = d->insertObject(ReportObject::Kind::Memo);
        QTreeWidgetItem *item = tree->itemFor(1, added.band, added.index);
        QVERIFY(item);
        // The newly inserted object shows in the tree at once, already selected.
        QVERIFY(item->isSelected());
        doc->undoStack()->undo();
        // Undoing the insert removes the object's item from the tree.
        QVERIFY(!tree->itemFor(1, added.band, added.index));
    }

    void displayFormatFromTheList_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        // Each row gives the preset name, its fixed sample shown in the list and label, a value,
        // and how that value prints.
        const QVariant date = QDateTime(QDate(2024, 5, 6), QTime(9, 7, 0));
        QTest::newRow("short date")
            << u"Kısa tarih"_s << u"29.10.2008"_s << date << u"06.05.2024"_s;
        QTest::newRow("long date")
            << u"Uzun tarih"_s << u"29 Ekim 2008"_s << date << u"6 Mayıs 2024"_s;
        QTest::newRow("long date, day") << u"Uzun tarih ve gün"_s << u"29 Ekim 2008 Çarşamba"_s
                                        << date << u"6 Mayıs 2024 Pazartesi"_s;
        QTest::newRow("time") << u"Saat"_s << u"14:05"_s << date << u"09:07"_s;
        QTest::newRow("number") << u"Sayı"_s << u"1.234.567,89"_s << QVariant(-1500.5)
                                << u"-1.500,50"_s;
        QTest::newRow("whole") << u"Tam sayı"_s << u"1.234.568"_s << QVariant(42) << u"42"_s;
        // 99.999 rounds to two decimals and prints as "100,00 TL", using the sample's dot
        // thousands separator and comma decimal mark.
        QTest::newRow("currency") << u"Para (TL)"_s << u"1.234.567,89 TL"_s << QVariant(99.999)
                                  << u"100,00 TL"_s;
        QTest::newRow("lira sign")
            << u"Para (₺)"_s << u"1.234.567,89 ₺"_s << QVariant(5) << u"5,00 ₺"_s;
        QTest::newRow("yes/no") << u"Evet/Hayır"_s << u"Evet"_s << QVariant(false) << u"Hayır"_s;
    }
    void displayFormatFromTheList()
    {
        QFETCH(QString, preset);
        QFETCH(QString, sample);
        QFETCH(QVariant, value);
        QFETCH(QString, printed);
        ObjectRef ref;
        auto d = withMemo(ref, u"[Fr_Rapor.\"ADI\"]"_s);
        QVERIFY(d);
        d->document()->select({ref});
        auto *list = qobject_cast<QComboBox *>(d->inspector()->editor(u"displayFormat.preset"_s));
        QVERIFY(list);
        // Index 0 is the entry the memo starts with, so a found preset must lie past it.
        QCOMPARE(list->currentIndex(), 0);
        // Entries read "preset: sample", so they are found by the preset name and colon.
        const int index = list->findText(preset + u": "_s, Qt::MatchStartsWith);
        QVERIFY(index > 0);
        // The list shows how each form prints
        QCOMPARE(list->itemText(index), preset + u": "_s + sample);
        list->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand.
        emit list->activated(index);
        const DisplayFormat chosen = d->document()->object(ref)->displayFormat;
        QCOMPARE(DisplayFormatter::format(value, chosen), printed);
        QCOMPARE(d->document()->undoStack()->count(), 1);
        auto *label = qobject_cast<QLabel *>(d->inspector()->editor(u"displayFormat.sample"_s));
        QCOMPARE(label->text(), sample);
        // The combo box is fetched again and must show the chosen preset after the change.
        QCOMPARE(qobject_cast<QComboBox *>(d->inspector()->editor(u"displayFormat.preset"_s))
                     ->currentIndex(),
                 index);
        const ReportTemplate loaded = saveAndLoad(*d);
        QCOMPARE(loaded.pages[0].bands[0].objects[0].displayFormat, chosen);
        d->document()->undoStack()->undo();
        // Undo restores a default-constructed DisplayFormat, which the memo had before.
        QCOMPARE(d->document()->object(ref)->displayFormat, DisplayFormat());
        d->document()->undoStack()->redo();
        QCOMPARE(d->document()->object(ref)->displayFormat, chosen);
    }

    // A form typed by hand shows its sample while it is typed, and is kept when done
    void displayFormatTyped()
    {
        ObjectRef ref;
        auto d = withMemo(ref, u"[Date]"_s);
        QVERIFY(d);
        // The format kind is set to DateTime first so the typed string is read as a date form;
        // this step also counts on the undo stack.
        d->document()->changeObject(
            ref, [](ReportObject &o) { o.displayFormat.kind = DisplayFormat::Kind::DateTime; },
            u"x"_s);
        d->document()->select({ref});
        auto *edit = qobject_cast<QLineEdit *>(d->inspector()->editor(u"displayFormat.format"_s));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, u"dd mmm yy"_s);
        auto *label = qobject_cast<QLabel *>(d->inspector()->editor(u"displayFormat.sample"_s));
        // The sample updates while typing, before anything is committed.
        QCOMPARE(label->text(), u"29 Eki 08"_s);
        // The count is taken just before editingFinished, so the check below asks that the
        // finished edit adds exactly one step.
        const int steps = d->document()->undoStack()->count();
        emit edit->editingFinished();
        QCOMPARE(d->document()->object(ref)->displayFormat.formatString, u"dd mmm yy"_s);
        QCOMPARE(d->document()->undoStack()->count(), steps + 1);
        // A hand-typed form is shown in the list as the "Özel" entry.
        QCOMPARE(qobject_cast<QComboBox *>(d->inspector()->editor(u"displayFormat.preset"_s))
                     ->currentText(),
                 u"Özel"_s);
    }

    // ARDEMO_SCREENSHOT_DIR=folder: a text edited in place, and the memo editor
    void screenshot()
    {
        // Runs only when the environment variable names a folder; otherwise the test is skipped.
        const QString folder = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        ObjectRef ref;
        auto d = withMemo(ref, u"Sayfa [Page#] / [TotalPages#]"_s);
        QVERIFY(d);
        d->document()->changeObject(
            ref, [](ReportObject &o) { o.width = 200; }, u"x"_s);
        QVERIFY(d->canvas()->editInPlace(ref));
        // The short wait lets pending paints finish before the window is grabbed.
        QTest::qWait(50);
        QVERIFY(d->grab().save(QDir(folder).filePath(u"designer_inplace.png"_s)));
        d->canvas()->finishInPlace(false);
        d->document()->select({ref});
        d->runModal = [&](QDialog &dialog) {
            auto &editor = static_cast<MemoEditorDialog &>(dialog);
            // An unknown function and an unclosed bracket make checkText show problems in the
            // captured dialog.
            editor.setText(u"[Yukari(Fr_Rapor.\"ADI\")] [Page#"_s);
            editor.checkText();
            // runModal replaces the modal run, so the dialog is shown here before being grabbed.
            dialog.show();
            QTest::qWait(50);
            dialog.grab().save(QDir(folder).filePath(u"designer_memoeditor.png"_s));
        };
        // editMemo opens the editor for the selected text and runs the lambda above.
        d->editMemo();
        // -1 clears the band choice before the inspector is captured.
        d->document()->selectBand(-1);
        QTest::qWait(50);
        QVERIFY(d->inspector()->grab().save(QDir(folder).filePath(u"designer_page.png"_s)));
    }
};

QTEST_MAIN(TestReportDesignerText)
#include "tst_reportdesignertext.moc"
