#include "DataFieldTree.h"
#include "DesignCanvas.h"
#include "MemoryDataSource.h"
#include "ObjectInspector.h"
#include "PictureDecoder.h"
#include "PreparedReportDumper.h"
#include "ReportDataSources.h"
#include "ReportDesignerDialog.h"
#include "ReportPreparer.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "ReportUnits.h"
#include "TemplateFile.h"
#include "messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The report designer driven as a user would: through its document, canvas, field list and
// inspector, with real files.
class TestReportDesigner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ReportDataSources m_sources;
    const QDateTime m_now{QDate(2024, 5, 6), QTime(14, 30)};

    std::unique_ptr<ReportDesignerDialog> makeDesigner(const ReportTemplate &t = {},
                                                       const QString &file = {})
    {
        auto d = std::make_unique<ReportDesignerDialog>();
        d->setDataSources(&m_sources);
        d->openTemplate(t, file.isEmpty() ? m_dir.filePath(u"yeni.fr3"_s) : file);
        d->runModal = [](QDialog &) {};
        return d;
    }

    QString dump(const ReportTemplate &t)
    {
        ReportPreparer preparer(m_sources);
        preparer.setNow(m_now);
        return PreparedReportDumper::dumpToString(preparer.prepare(t));
    }

    static QImage sampleImage()
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(0x20, 0x60, 0xA0));
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto guests = std::make_shared<MemoryDataSource>(
            u"Fr_Rapor"_s, QStringList{u"ADI"_s, u"SOYADI"_s, u"ODANO"_s, u"UYRUK"_s});
        guests->addRow({u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, 101, u"TC"_s});
        guests->addRow({u"İLKNUR"_s, u"ÖZGÜL"_s, 102, u"TC"_s});
        guests->addRow({u"JOHN"_s, u"SMITH"_s, 101, u"GB"_s});
        m_sources.add(guests);
        auto firma = std::make_shared<MemoryDataSource>(u"Fr_Firma"_s,
                                                        QStringList{u"UNVANI"_s, u"TESIS_KODU"_s});
        firma->addRow({u"Deniz Otel"_s, u"0712"_s});
        m_sources.add(firma);
    }

    void emptyTemplateStartsWithNewTemplateSettings()
    {
        auto d = makeDesigner();
        const ReportTemplate &t = d->document()->report();
        QCOMPARE(t.pages.size(), 1);
        const ReportPage &p = t.pages[0];
        QCOMPARE(p.paperWidth, 210.0);
        QCOMPARE(p.paperHeight, 297.0);
        QVERIFY(!p.landscape);
        QCOMPARE(p.leftMargin, 10.0);
        QCOMPARE(p.rightMargin, 10.0);
        QCOMPARE(p.topMargin, 10.0);
        QCOMPARE(p.bottomMargin, 10.0);
        QVERIFY(t.rootAttributes.contains(XmlAttribute{u"ScriptLanguage"_s, u"PascalScript"_s}));
        const ObjectRef ref = d->insertObject(ReportObject::Kind::Memo);
        const ReportObject *memo = d->document()->object(ref);
        QCOMPARE(memo->font.family, u"Arial"_s);
        // 10 pt as the layout keeps it: a whole font height of 13
        QCOMPARE(memo->font.pixelSize, 13.0);
        QVERIFY(d->windowTitle().contains(u"Rapor Tasarımcısı"_s));
    }

    void bandsAddRemoveResizeAndDataSet()
    {
        auto d = makeDesigner();
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        const int title = doc->addBand(ReportBand::Kind::ReportTitle);
        const int footer = doc->addBand(ReportBand::Kind::PageFooter);
        // Shown in the order they print, whatever order they were added in
        QCOMPARE(doc->bandOrder(), (QList<int>{title, data, footer}));
        QCOMPARE(doc->band(data)->dataSetName, u"Fr_Rapor"_s);
        doc->setBandDataSet(data, u"Fr_Firma"_s);
        QCOMPARE(doc->band(data)->dataSetName, u"Fr_Firma"_s);
        doc->setBandHeight(data, 40);
        QCOMPARE(doc->band(data)->height, 40.0);
        QVERIFY(doc->bandBodyTop(footer) > doc->bandBodyTop(data) + 40);
        doc->removeBand(title);
        QCOMPARE(doc->page().bands.size(), 2);
        doc->undoStack()->undo();
        QCOMPARE(doc->page().bands.size(), 3);
        doc->undoStack()->undo(); // height
        QVERIFY(doc->band(data)->height < 40);
        doc->undoStack()->redo();
        QCOMPARE(doc->band(data)->height, 40.0);
    }

    void bandHeightByDraggingItsEdge()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        doc->setGridAlign(false);
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        DesignCanvas *canvas = d->canvas();
        const double before = doc->band(data)->height;
        const QPointF edge = canvas->toWidget(QPointF(200, doc->bandBodyTop(data) + before));
        QTest::mousePress(canvas, Qt::LeftButton, {}, edge.toPoint());
        QTest::mouseMove(canvas, (edge + QPointF(0, 30)).toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, (edge + QPointF(0, 30)).toPoint());
        QVERIFY2(qAbs(doc->band(data)->height - (before + 30)) < 1.5,
                 qPrintable(QString::number(doc->band(data)->height)));
        doc->undoStack()->undo();
        QCOMPARE(doc->band(data)->height, before);
    }

    void dataFieldFromTheTreeIsABoundText()
    {
        auto d = makeDesigner();
        const int data = d->document()->addBand(ReportBand::Kind::MasterData);
        QCOMPARE(d->fieldTree()->columns(u"Fr_Rapor"_s),
                 (QStringList{u"ADI"_s, u"SOYADI"_s, u"ODANO"_s, u"UYRUK"_s}));
        QCOMPARE(d->fieldTree()->columns(u"Fr_Firma"_s),
                 (QStringList{u"UNVANI"_s, u"TESIS_KODU"_s}));
        QTreeWidgetItem *item = d->fieldTree()->fieldItem(u"Fr_Rapor"_s, u"SOYADI"_s);
        QVERIFY(item);
        emit d->fieldTree()->itemDoubleClicked(item, 0);
        QCOMPARE(d->document()->selection().size(), 1);
        const ObjectRef ref = d->document()->selection().first();
        QCOMPARE(ref.band, data);
        QCOMPARE(d->document()->object(ref)->text, u"[Fr_Rapor.\"SOYADI\"]"_s);
        QCOMPARE(
            QStringList(dump(d->document()->report()).split('\n').filter(u"ÇAĞLAYAN"_s)).size(), 1);
    }

    // Every kind of object: designed, saved, loaded by the engine, prepared the same
    void roundTripEveryObjectKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << int(ReportObject::Kind::Memo) << u"Ad: [Fr_Rapor.\"ADI\"]"_s;
        QTest::newRow("system text")
            << int(ReportObject::Kind::SysMemo) << u"Sayfa [Page#] / [TotalPages#] [Date]"_s;
        QTest::newRow("line") << int(ReportObject::Kind::Line) << QString();
        QTest::newRow("shape") << int(ReportObject::Kind::Shape) << QString();
        QTest::newRow("picture") << int(ReportObject::Kind::Picture) << QString();
        QTest::newRow("check box") << int(ReportObject::Kind::CheckBox) << QString();
        QTest::newRow("barcode") << int(ReportObject::Kind::Barcode) << u"[Fr_Rapor.\"ODANO\"]"_s;
        QTest::newRow("rich text")
            << int(ReportObject::Kind::RichText) << u"<p><b>Sayın</b> [Fr_Rapor.\"ADI\"]</p>"_s;
        QTest::newRow("gradient") << int(ReportObject::Kind::Gradient) << QString();
        QTest::newRow("chart") << int(ReportObject::Kind::Chart) << u"Odalar"_s;
        QTest::newRow("cross table") << int(ReportObject::Kind::CrossTab) << QString();
    }
    void roundTripEveryObjectKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        auto d = makeDesigner();
        DesignDocument *doc = d->document();
        const bool onData =
            kind != int(ReportObject::Kind::Chart) && kind != int(ReportObject::Kind::CrossTab);
        const int band =
            doc->addBand(onData ? ReportBand::Kind::MasterData : ReportBand::Kind::ReportSummary);
        doc->selectBand(band);
        const ObjectRef ref = d->insertObject(ReportObject::Kind(kind));
        doc->changeObject(
            ref,
            [&](ReportObject &o) {
                if (!text.isEmpty())
                    o.text = text;
                o.frame.sides = ReportFrame::Left | ReportFrame::Bottom;
                o.frame.color = QColor(0x33, 0x66, 0x99);
                o.left = 15.5;
                if (o.kind == ReportObject::Kind::Picture)
                    o.pictureData = PictureDecoder::encodePng(sampleImage());
                if (o.kind == ReportObject::Kind::Memo) {
                    o.font.bold = true;
                    o.hAlign = ReportObject::HAlign::Right;
                    o.fillColor = QColor(0xEE, 0xEE, 0xEE);
                }
                if (o.kind == ReportObject::Kind::Shape)
                    o.shape = ReportObject::ShapeKind::Ellipse;
                if (o.kind == ReportObject::Kind::CheckBox) {
                    o.expression = u"<Fr_Rapor.\"ODANO\"> = 101"_s;
                    o.checkStyle = ReportObject::CheckStyle::Check;
                }
                if (o.kind == ReportObject::Kind::Chart) {
                    o.categoryField = u"ODANO"_s;
                    o.valueField = u"ODANO"_s;
                    o.chartKind = ReportObject::ChartKind::Pie;
                }
                if (o.kind == ReportObject::Kind::CrossTab) {
                    o.rowField = u"UYRUK"_s;
                    o.columnField = u"ODANO"_s;
                    o.cellField = u"ODANO"_s;
                }
                if (o.kind == ReportObject::Kind::Gradient)
                    o.gradientStyle = ReportObject::GradientStyle::Horizontal;
            },
            u"test"_s);
        const QString path = m_dir.filePath(u"tur%1.fr3"_s.arg(kind));
        QVERIFY(d->saveAs(path));
        QVERIFY(!doc->isModified());

        ReportTemplate loaded;
        const TemplateFile::LoadResult result = TemplateFile::load(path, loaded);
        QCOMPARE(result.status, TemplateFile::LoadStatus::Loaded);
        QCOMPARE(loaded, doc->report());
        const QString designed = dump(doc->report());
        QCOMPARE(dump(loaded), designed);
        QVERIFY(!designed.isEmpty());

        // The file opens again in the designer as it was left
        auto again = makeDesigner(loaded, path);
        QCOMPARE(again->document()->report(), doc->report());
    }

    void moveAndResizeWithMouseAndKeys()
    {
        auto d = makeDesigner();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        DesignDocument *doc = d->document();
        doc->addBand(ReportBand::Kind::MasterData);
        doc->setBandHeight(0, 60);
        const ObjectRef ref = d->insertObject(ReportObject::Kind::Memo);
        DesignCanvas *canvas = d->canvas();
        canvas->setFocus();
        const double step = DesignDocument::kGridStep;

        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down);
        QCOMPARE(doc->object(ref)->left, step);
        QCOMPARE(doc->object(ref)->top, step);
        const double width = doc->object(ref)->width;
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(doc->object(ref)->width, width + step);

        // Dragging moves by whole grid steps
        const QPointF centre = canvas->objectRect(ref).center();
        QTest::mousePress(canvas, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseMove(canvas, (centre + QPointF(3.4 * step, 0)).toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {},
                            (centre + QPointF(3.4 * step, 0)).toPoint());
        QCOMPARE(doc->object(ref)->left, 4 * step);

        // Without the grid the arrow moves one unit
        doc->setGridAlign(false);
        QTest::keyClick(canvas, Qt::Key_Left);
        QCOMPARE(doc->object(ref)->left, 4 * step - 1);

        // Resize by the corner handle
        const QPointF corner = canvas->objectRect(ref).bottomRight();
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner.toPoint());
        QTest::mouseMove(canvas, (corner + QPointF(20, 10)).toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, (corner + QPointF(20, 10)).toPoint());
        QVERIFY(qAbs(doc->object(ref)->width - (width + step + 20)) <= 1);

        // Each gesture is one step back
        doc->undoStack()->undo();
        QCOMPARE(doc->object(ref)->width, width + step);
        doc->undoStack()->undo();
        QCOMPARE(doc->object(ref)->left, 4 * step);
    }

    void objectDraggedIntoAnotherBandMovesThere()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int header = doc->addBand(ReportBand::Kind::PageHeader);
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        doc->selectBand(header);
        const ObjectRef ref = d->insertObject(ReportObject::Kind::Memo);
        QCOMPARE(ref.band, header);
        DesignCanvas *canvas = d->canvas();
        const QPointF from = canvas->objectRect(ref).center();
        const QPointF to = canvas->toWidget(QPointF(50, doc->bandBodyTop(data) + 4));
        QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(canvas, to.toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to.toPoint());
        QCOMPARE(doc->page().bands[header].objects.size(), 0);
        QCOMPARE(doc->page().bands[data].objects.size(), 1);
        QCOMPARE(doc->selection().first().band, data);
    }

    void multipleSelectionCopyPasteDeleteUndo()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        const ObjectRef a = doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        const ObjectRef b = doc->addDataField(u"Fr_Rapor"_s, u"SOYADI"_s);
        DesignCanvas *canvas = d->canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->objectRect(a).center().toPoint());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier,
                          canvas->objectRect(b).center().toPoint());
        QCOMPARE(doc->selection().size(), 2);
        QCOMPARE(d->inspector()->heading(), u"2 nesne seçili"_s);

        d->action(u"copy"_s)->trigger();
        d->action(u"paste"_s)->trigger();
        const QList<ReportObject> &objects = doc->page().bands[data].objects;
        QCOMPARE(objects.size(), 4);
        QCOMPARE(objects[2].text, objects[0].text);
        QVERIFY(objects[2].name != objects[0].name);
        QCOMPARE(objects[2].left, objects[0].left + DesignDocument::kGridStep);
        QCOMPARE(doc->selection().size(), 2);

        d->action(u"delete"_s)->trigger();
        QCOMPARE(doc->page().bands[data].objects.size(), 2);
        doc->undoStack()->undo();
        QCOMPARE(doc->page().bands[data].objects.size(), 4);
        doc->undoStack()->undo();
        QCOMPARE(doc->page().bands[data].objects.size(), 2);

        doc->select({a});
        d->action(u"cut"_s)->trigger();
        QCOMPARE(doc->page().bands[data].objects.size(), 1);
        d->action(u"undo"_s)->trigger();
        QCOMPARE(doc->page().bands[data].objects.size(), 2);
    }

    void inspectorEditsTheSelectedObject()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        doc->addBand(ReportBand::Kind::MasterData);
        const ObjectRef ref = doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        QCOMPARE(d->inspector()->heading(), u"Metin: Memo1"_s);
        auto *left = qobject_cast<QDoubleSpinBox *>(d->inspector()->editor(u"left"_s));
        QVERIFY(left);
        left->setValue(25);
        emit left->editingFinished();
        QCOMPARE(doc->object(ref)->left, DesignDocument::tidy(ReportUnits::fromMm(25)));
        auto *size = qobject_cast<QDoubleSpinBox *>(d->inspector()->editor(u"font.size"_s));
        QVERIFY(size);
        size->setValue(14);
        emit size->editingFinished();
        QCOMPARE(doc->object(ref)->font.pixelSize, 19.0);
        auto *field = qobject_cast<QComboBox *>(d->inspector()->editor(u"dataField"_s));
        QVERIFY(field);
        QCOMPARE(field->currentText(), u"Fr_Rapor.ADI"_s);
        field->setCurrentText(u"Fr_Firma.UNVANI"_s);
        emit field->activated(field->currentIndex());
        QCOMPARE(doc->object(ref)->text, u"[Fr_Firma.\"UNVANI\"]"_s);
        QVERIFY(d->inspector()->editor(u"wordWrap"_s));
        QVERIFY(d->inspector()->editor(u"displayFormat.kind"_s));
        QVERIFY(d->inspector()->editor(u"frame.left"_s));
        QVERIFY(d->inspector()->editor(u"fillColor"_s));
        doc->undoStack()->undo();
        QCOMPARE(doc->object(ref)->text, u"[Fr_Rapor.\"ADI\"]"_s);

        // A band shows its own properties
        doc->selectBand(0);
        QVERIFY(d->inspector()->heading().startsWith(u"Ana Veri"_s));
        QVERIFY(d->inspector()->editor(u"dataSet"_s));
    }

    void templateMadeFromScratchPrintsTheGuests()
    {
        const QString path = m_dir.filePath(u"sifirdan.fr3"_s);
        auto d = makeDesigner({}, path);
        DesignDocument *doc = d->document();
        doc->addBand(ReportBand::Kind::ReportTitle);
        doc->addDataField(u"Fr_Firma"_s, u"UNVANI"_s);
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s, data);
        doc->addDataField(u"Fr_Rapor"_s, u"SOYADI"_s, data);
        doc->addBand(ReportBand::Kind::PageFooter);
        d->insertSystemText(u"Sayfa [Page#] / [TotalPages#]"_s);
        QVERIFY(d->save());
        QVERIFY(QFile::exists(path));

        ReportTemplate loaded;
        QCOMPARE(TemplateFile::load(path, loaded).status, TemplateFile::LoadStatus::Loaded);
        ReportPreparer preparer(m_sources);
        QStringList texts;
        for (const PagePrimitive &p : preparer.prepare(loaded).pages.value(0).items) {
            if (p.kind == PagePrimitive::Kind::Text)
                texts << p.text;
        }
        QCOMPARE(texts, (QStringList{u"Deniz Otel"_s, u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, u"İLKNUR"_s,
                                     u"ÖZGÜL"_s, u"JOHN"_s, u"SMITH"_s, u"Sayfa 1 / 1"_s}));
    }

    void previewFromInsideShowsPreparedPages()
    {
        auto d = makeDesigner();
        d->document()->addBand(ReportBand::Kind::MasterData);
        d->document()->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        int shown = 0;
        d->runModal = [&](QDialog &dialog) {
            ++shown;
            QVERIFY(dialog.findChild<QWidget *>());
        };
        d->action(u"preview"_s)->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(d->prepare().pages.size(), 1);
    }

    // A press and release that moves nothing on a template made elsewhere only selects: no
    // step to undo, no change to save, no question at closing.
    // Three objects of one band lined up from the menu: each arrangement is one step that
    // undo takes back and redo brings again, and it survives saving the template
    void arrangeSelection_data()
    {
        QTest::addColumn<QString>("action");
        // Expected left,top,width,height of the three objects after the arrangement
        QTest::addColumn<QList<QRectF>>("expected");
        const QRectF a(10, 4, 60, 20), b(100, 20, 40, 10), c(300, 12, 80, 30);
        QTest::newRow("left") << u"left"_s << QList<QRectF>{a, {10, 20, 40, 10}, {10, 12, 80, 30}};
        QTest::newRow("right") << u"right"_s << QList<QRectF>{a, {30, 20, 40, 10}, {0, 12, 80, 30}};
        QTest::newRow("top") << u"top"_s << QList<QRectF>{a, {100, 4, 40, 10}, {300, 4, 80, 30}};
        QTest::newRow("bottom") << u"bottom"_s
                                << QList<QRectF>{a, {100, 14, 40, 10}, {300, 0, 80, 30}};
        QTest::newRow("centres across")
            << u"hcentre"_s << QList<QRectF>{a, {20, 20, 40, 10}, {0, 12, 80, 30}};
        QTest::newRow("centres down")
            << u"vcentre"_s << QList<QRectF>{a, {100, 9, 40, 10}, {300, 0, 80, 30}};
        QTest::newRow("same width")
            << u"sameWidth"_s << QList<QRectF>{a, {100, 20, 60, 10}, {300, 12, 60, 30}};
        QTest::newRow("same height")
            << u"sameHeight"_s << QList<QRectF>{a, {100, 20, 40, 20}, {300, 12, 80, 20}};
        // Span 10..380 holds 180 of objects: gaps of 95
        QTest::newRow("equal spacing")
            << u"spaceAcross"_s << QList<QRectF>{a, {165, 20, 40, 10}, c};
    }
    void arrangeSelection()
    {
        QFETCH(QString, action);
        QFETCH(QList<QRectF>, expected);
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        doc->setBandHeight(data, 60);
        QList<ObjectRef> refs;
        for (const QRectF &r :
             {QRectF(10, 4, 60, 20), QRectF(100, 20, 40, 10), QRectF(300, 12, 80, 30)}) {
            ReportObject o = DesignDocument::makeObject(ReportObject::Kind::Memo);
            o.left = r.left();
            o.top = r.top();
            o.width = r.width();
            o.height = r.height();
            refs.append(doc->addObject(o, data, true));
        }
        doc->select(refs);
        const ReportTemplate before = doc->report();
        const int steps = doc->undoStack()->count();
        d->action(u"arrange."_s + action)->trigger();
        auto rects = [&](const ReportTemplate &t) {
            QList<QRectF> out;
            for (const ReportObject &o : t.pages[0].bands[data].objects)
                out.append(QRectF(o.left, o.top, o.width, o.height));
            return out;
        };
        QCOMPARE(rects(doc->report()), expected);
        QCOMPARE(doc->undoStack()->count(), steps + 1);

        const QString file = m_dir.filePath(u"hizala.fr3"_s);
        QVERIFY(TemplateFile::save(doc->report(), file, nullptr));
        ReportTemplate reread;
        QCOMPARE(TemplateFile::load(file, reread).status, TemplateFile::LoadStatus::Loaded);
        QCOMPARE(rects(reread), expected);

        doc->undoStack()->undo();
        QVERIFY(doc->report() == before);
        doc->undoStack()->redo();
        QCOMPARE(rects(doc->report()), expected);
    }

    void frontAndBackChangeTheDrawingOrder()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        const ObjectRef a = doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        doc->addDataField(u"Fr_Rapor"_s, u"SOYADI"_s);
        const QString name = doc->object(a)->name;
        doc->select({a});
        d->action(u"arrange.toFront"_s)->trigger();
        QCOMPARE(doc->page().bands[data].objects.last().name, name);
        QCOMPARE(doc->selection(), (QList<ObjectRef>{{0, data, 1}}));
        d->action(u"arrange.toBack"_s)->trigger();
        QCOMPARE(doc->page().bands[data].objects.first().name, name);
        doc->undoStack()->undo();
        QCOMPARE(doc->page().bands[data].objects.last().name, name);
        // Already in front: nothing to undo is added
        const int steps = doc->undoStack()->count();
        doc->select({{0, data, 1}});
        d->action(u"arrange.toFront"_s)->trigger();
        QCOMPARE(doc->undoStack()->count(), steps);
    }

    // A frame drawn on the empty paper selects what it touches; with Shift it adds. The
    // right-click menu offers the clipboard and the arrangements; the grid size is the
    // step of a drag.
    void frameSelectionMenuAndGridSize()
    {
        auto d = makeDesigner();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        doc->setBandHeight(data, 80);
        const ObjectRef a = doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        const ObjectRef b = doc->addDataField(u"Fr_Rapor"_s, u"SOYADI"_s);
        const ObjectRef c = doc->addDataField(u"Fr_Rapor"_s, u"ODANO"_s);
        doc->select({});
        DesignCanvas *canvas = d->canvas();
        const QRectF ra = canvas->objectRect(a), rb = canvas->objectRect(b);
        const QPoint start = (ra.bottomLeft() + QPointF(-3, 10)).toPoint();
        const QPoint end = (rb.center() + QPointF(0, -2)).toPoint();
        const int steps = doc->undoStack()->count();
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QTest::mouseMove(canvas, end);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
        QCOMPARE(doc->selection(), (QList<ObjectRef>{a, b}));
        QCOMPARE(doc->undoStack()->count(), steps);
        const QRectF rc = canvas->objectRect(c);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier,
                          (rc.bottomRight() + QPointF(3, 10)).toPoint());
        QTest::mouseMove(canvas, rc.center().toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, rc.center().toPoint());
        QCOMPARE(doc->selection(), (QList<ObjectRef>{a, b, c}));

        QStringList menu;
        for (QAction *action : canvas->actions())
            if (!action->isSeparator())
                menu << action->objectName();
        QVERIFY(menu.contains(u"copy"_s) && menu.contains(u"arrange.left"_s) &&
                menu.contains(u"arrange.toBack"_s));
        QCOMPARE(canvas->contextMenuPolicy(), Qt::ActionsContextMenu);
        // A right click on an object outside the selection makes it the selection
        doc->select({a});
        QTest::mousePress(canvas, Qt::RightButton, {}, rc.center().toPoint());
        QCOMPARE(doc->selection(), QList<ObjectRef>{c});

        auto *grid = d->findChild<QDoubleSpinBox *>(u"gridSize"_s);
        QVERIFY(grid);
        grid->setValue(5);
        QCOMPARE(doc->gridStep(), ReportUnits::fromMm(5));
        const double left = doc->object(c)->left;
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Right);
        QVERIFY(qAbs(doc->object(c)->left - (left + ReportUnits::fromMm(5))) < 0.01);
    }

    // Every switch preparation honours is in the inspector of the bands it applies to; a
    // toggle is one step and is kept in the saved layout
    void bandSwitchesInTheInspector_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("visible") << int(ReportBand::Kind::ReportTitle) << u"visible"_s;
        QTest::newRow("first page") << int(ReportBand::Kind::PageHeader) << u"printOnFirstPage"_s;
        QTest::newRow("last page") << int(ReportBand::Kind::PageFooter) << u"printOnLastPage"_s;
        QTest::newRow("reprint") << int(ReportBand::Kind::GroupHeader) << u"reprintOnNewPage"_s;
        QTest::newRow("empty detail")
            << int(ReportBand::Kind::MasterData) << u"printIfDetailEmpty"_s;
    }
    void bandSwitchesInTheInspector()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int band = doc->addBand(ReportBand::Kind(kind));
        doc->selectBand(band);
        auto *box = qobject_cast<QCheckBox *>(d->inspector()->editor(key));
        QVERIFY(box);
        const ReportBand before = *doc->band(band);
        box->toggle();
        const ReportBand after = *doc->band(band);
        QVERIFY(!(after == before));
        const QString file = m_dir.filePath(u"bant.fr3"_s);
        QVERIFY(TemplateFile::save(doc->report(), file, nullptr));
        ReportTemplate reread;
        QCOMPARE(TemplateFile::load(file, reread).status, TemplateFile::LoadStatus::Loaded);
        QVERIFY(reread.pages[0].bands[band] == after);
        doc->undoStack()->undo();
        QVERIFY(*doc->band(band) == before);
        doc->undoStack()->redo();
        QVERIFY(*doc->band(band) == after);
    }

    void rowCountOfADataBandWithoutData()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int band = doc->addBand(ReportBand::Kind::MasterData);
        doc->setBandDataSet(band, QString());
        doc->selectBand(band);
        auto *rows = qobject_cast<QSpinBox *>(d->inspector()->editor(u"rowCount"_s));
        QVERIFY(rows);
        rows->setValue(3);
        emit rows->editingFinished();
        QCOMPARE(doc->band(band)->rowCount, 3);
        doc->undoStack()->undo();
        QCOMPARE(doc->band(band)->rowCount, 0);
    }

    // With several objects selected the inspector edits what they share, for all at once
    void sharedPropertiesOfSeveralObjects()
    {
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        const int data = doc->addBand(ReportBand::Kind::MasterData);
        const ObjectRef a = doc->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        const ObjectRef b = doc->addDataField(u"Fr_Rapor"_s, u"SOYADI"_s);
        doc->select({a, b});
        QCOMPARE(d->inspector()->heading(), u"2 nesne seçili"_s);
        QVERIFY(!d->inspector()->editor(u"name"_s));
        QVERIFY(!d->inspector()->editor(u"text"_s));
        auto *bold = qobject_cast<QCheckBox *>(d->inspector()->editor(u"font.bold"_s));
        QVERIFY(bold);
        const int steps = doc->undoStack()->count();
        bold->setChecked(true);
        QVERIFY(doc->object(a)->font.bold && doc->object(b)->font.bold);
        QCOMPARE(doc->undoStack()->count(), steps + 1);
        auto *top = qobject_cast<QDoubleSpinBox *>(d->inspector()->editor(u"top"_s));
        QVERIFY(top);
        top->setValue(3);
        emit top->editingFinished();
        QCOMPARE(doc->object(a)->top, doc->object(b)->top);
        QVERIFY(doc->object(a)->top > 0);

        const QString file = m_dir.filePath(u"ortak.fr3"_s);
        QVERIFY(TemplateFile::save(doc->report(), file, nullptr));
        ReportTemplate reread;
        QCOMPARE(TemplateFile::load(file, reread).status, TemplateFile::LoadStatus::Loaded);
        QVERIFY(reread.pages[0].bands[data].objects[1].font.bold);

        doc->undoStack()->undo();
        doc->undoStack()->undo();
        QVERIFY(!doc->object(a)->font.bold && !doc->object(b)->font.bold);
    }

    // Every editor of an object writes its own property, and only it, as one named step that
    // undo takes back
    void everyObjectEditorWritesItsPropertyAsOneStep()
    {
        using K = ReportObject::Kind;
        using O = ReportObject;
        const struct
        {
            K kind;
            const char *key;
            const char *step;
            void (*copy)(O &to, const O &from); // the property alone
        } cases[] = {
            {K::Memo, "name", "Ad", [](O &t, const O &f) { t.name = f.name; }},
            {K::Memo, "left", "Konum", [](O &t, const O &f) { t.left = f.left; }},
            {K::Memo, "top", "Konum", [](O &t, const O &f) { t.top = f.top; }},
            {K::Memo, "width", "Boyut", [](O &t, const O &f) { t.width = f.width; }},
            {K::Memo, "height", "Boyut", [](O &t, const O &f) { t.height = f.height; }},
            {K::Memo, "visible", "Görünür", [](O &t, const O &f) { t.visible = f.visible; }},
            {K::Memo, "text", "Metin", [](O &t, const O &f) { t.text = f.text; }},
            {K::Memo, "font.family", "Yazı tipi",
             [](O &t, const O &f) { t.font.family = f.font.family; }},
            {K::Memo, "font.size", "Yazı boyutu",
             [](O &t, const O &f) { t.font.pixelSize = f.font.pixelSize; }},
            {K::Memo, "font.bold", "Kalın", [](O &t, const O &f) { t.font.bold = f.font.bold; }},
            {K::SysMemo, "font.italic", "İtalik",
             [](O &t, const O &f) { t.font.italic = f.font.italic; }},
            {K::Memo, "font.underline", "Altı çizili",
             [](O &t, const O &f) { t.font.underline = f.font.underline; }},
            {K::Memo, "hAlign", "Hizalama", [](O &t, const O &f) { t.hAlign = f.hAlign; }},
            {K::Memo, "vAlign", "Hizalama", [](O &t, const O &f) { t.vAlign = f.vAlign; }},
            {K::Memo, "wordWrap", "Sözcük kaydır",
             [](O &t, const O &f) { t.wordWrap = f.wordWrap; }},
            {K::Memo, "stretchMode", "Uzama",
             [](O &t, const O &f) { t.stretchMode = f.stretchMode; }},
            {K::Memo, "frame.left", "Çerçeve", [](O &t, const O &f) { t.frame = f.frame; }},
            {K::Memo, "frame.bottom", "Çerçeve", [](O &t, const O &f) { t.frame = f.frame; }},
            {K::Memo, "frame.width", "Çerçeve", [](O &t, const O &f) { t.frame = f.frame; }},
            {K::Shape, "shape", "Şekil", [](O &t, const O &f) { t.shape = f.shape; }},
            {K::Picture, "keepAspectRatio", "Resim",
             [](O &t, const O &f) { t.keepAspectRatio = f.keepAspectRatio; }},
            {K::Picture, "stretched", "Resim", [](O &t, const O &f) { t.stretched = f.stretched; }},
            {K::Picture, "center", "Resim", [](O &t, const O &f) { t.center = f.center; }},
            {K::CheckBox, "checked", "Onay kutusu",
             [](O &t, const O &f) { t.checked = f.checked; }},
            {K::CheckBox, "checkStyle", "Onay kutusu",
             [](O &t, const O &f) { t.checkStyle = f.checkStyle; }},
            {K::CheckBox, "expression", "İfade",
             [](O &t, const O &f) { t.expression = f.expression; }},
            {K::Barcode, "text", "Metin", [](O &t, const O &f) { t.text = f.text; }},
            {K::Barcode, "barType", "Barkod", [](O &t, const O &f) { t.barType = f.barType; }},
            {K::Barcode, "showText", "Barkod", [](O &t, const O &f) { t.showText = f.showText; }},
            {K::Gradient, "gradientStyle", "Renk geçişi",
             [](O &t, const O &f) { t.gradientStyle = f.gradientStyle; }},
            {K::Chart, "dataSet", "Veri kümesi",
             [](O &t, const O &f) { t.dataSetName = f.dataSetName; }},
            {K::Chart, "chartKind", "Grafik", [](O &t, const O &f) { t.chartKind = f.chartKind; }},
            {K::Chart, "categoryField", "Alan",
             [](O &t, const O &f) { t.categoryField = f.categoryField; }},
            {K::Chart, "valueField", "Alan", [](O &t, const O &f) { t.valueField = f.valueField; }},
            {K::Chart, "text", "Başlık", [](O &t, const O &f) { t.text = f.text; }},
            {K::CrossTab, "rowField", "Alan", [](O &t, const O &f) { t.rowField = f.rowField; }},
            {K::CrossTab, "columnField", "Alan",
             [](O &t, const O &f) { t.columnField = f.columnField; }},
            {K::CrossTab, "cellField", "Alan", [](O &t, const O &f) { t.cellField = f.cellField; }},
        };
        auto d = makeDesigner();
        d->show();
        DesignDocument *doc = d->document();
        doc->addBand(ReportBand::Kind::MasterData);
        for (const auto &c : cases) {
            const QString key = QString::fromUtf8(c.key);
            const QByteArray where = QByteArray::number(int(c.kind)) + ' ' + c.key;
            ReportObject object;
            object.kind = c.kind;
            object.name = u"Nesne"_s;
            object.width = object.height = 100;
            const ObjectRef ref = doc->addObject(object);
            const ReportObject before = *doc->object(ref);
            QWidget *editor = d->inspector()->editor(key);
            QVERIFY2(editor, where.constData());
            const int steps = doc->undoStack()->count();
            if (auto *box = qobject_cast<QCheckBox *>(editor)) {
                box->toggle();
            } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
                spin->setValue(spin->value() + 1);
                emit spin->editingFinished();
            } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
                if (combo->isEditable())
                    combo->setCurrentText(combo->currentText() + u"X"_s);
                else
                    combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
                emit combo->activated(combo->currentIndex());
            } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
                line->setText(line->text() + u"X"_s);
                emit line->editingFinished();
            } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
                lines->setPlainText(lines->toPlainText() + u"X"_s);
                QFocusEvent out(QEvent::FocusOut);
                QApplication::sendEvent(lines, &out);
            } else {
                QFAIL(where.constData());
            }
            QVERIFY2(doc->undoStack()->count() == steps + 1, where.constData());
            QCOMPARE(doc->undoStack()->undoText(), QString::fromUtf8(c.step));
            ReportObject after = *doc->object(ref);
            QVERIFY2(!(after == before), where.constData());
            c.copy(after, before);
            QVERIFY2(after == before, where.constData());
            doc->undoStack()->undo();
            QVERIFY2(*doc->object(ref) == before, where.constData());
        }
    }

    void clickThatMovesNothingChangesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("object") << u"object"_s;
        QTest::newRow("resize handle") << u"handle"_s;
        QTest::newRow("band edge") << u"edge"_s;
    }
    void clickThatMovesNothingChangesNothing()
    {
        QFETCH(QString, where);
        ReportTemplate loaded;
        const QString file =
            qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/Egm.fr3"_s;
        QCOMPARE(TemplateFile::load(file, loaded).status, TemplateFile::LoadStatus::Loaded);
        auto d = makeDesigner(loaded, m_dir.filePath(u"egm.fr3"_s));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        DesignDocument *doc = d->document();
        DesignCanvas *canvas = d->canvas();
        const int band = doc->bandOrder().first();
        const ObjectRef ref{0, band, 0};
        QVERIFY(doc->object(ref));
        doc->select({ref});
        QPoint at = canvas->objectRect(ref).center().toPoint();
        if (where == u"handle"_s)
            at = canvas->objectRect(ref).bottomRight().toPoint();
        if (where == u"edge"_s) {
            // The band's lower edge, below its first object
            const QRectF r = canvas->objectRect(ref);
            const double below = doc->page().bands[band].height - doc->object(ref)->top;
            at = QPoint(int(r.left()) + 2, qRound(r.top() + below * canvas->zoom()));
        }
        const ReportTemplate before = doc->report();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(doc->undoStack()->count(), 0);
        QVERIFY(!doc->isModified());
        QVERIFY(doc->report() == before);
        QVERIFY(!d->windowTitle().endsWith(u" *"_s));
        Messages::ScriptedAnswers answers;
        QVERIFY(d->close());
        QVERIFY(answers.shown().isEmpty());
    }

    // "Sayfa Ayarları" in the designer's preview starts from the template's page and makes
    // the chosen paper and margins a change of the design, shown prepared at once.
    void previewPageSetupChangesTheDesign()
    {
        ReportTemplate t = DesignDocument::newTemplate();
        t.pages[0].leftMargin = 25;
        t.pages[0].topMargin = 20;
        auto d = makeDesigner(t);
        d->document()->addBand(ReportBand::Kind::MasterData);
        d->document()->addDataField(u"Fr_Rapor"_s, u"ADI"_s);
        const int steps = d->document()->undoStack()->count();
        QPageLayout offered;
        PreparedReport after;
        d->runModal = [&](QDialog &dialog) {
            ReportPreviewWidget *preview = static_cast<ReportPreviewDialog &>(dialog).preview();
            offered = preview->pageLayout();
            preview->applyPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                 QMarginsF(12, 14, 16, 18),
                                                 QPageLayout::Millimeter));
            after = preview->report();
        };
        d->action(u"preview"_s)->trigger();
        QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(25, 20, 10, 10));
        QCOMPARE(offered.orientation(), QPageLayout::Portrait);
        QCOMPARE(offered.pageSize().id(), QPageSize::A4);
        const ReportPage &page = d->document()->page();
        QCOMPARE(page.paperWidth, 210.0);
        QCOMPARE(page.paperHeight, 148.0);
        QVERIFY(page.landscape);
        QCOMPARE(page.leftMargin, 12.0);
        QCOMPARE(page.bottomMargin, 18.0);
        QVERIFY(after.pages.value(0).width > after.pages.value(0).height);
        QCOMPARE(d->document()->undoStack()->count(), steps + 1);
        d->document()->undoStack()->undo();
        QCOMPARE(d->document()->page().leftMargin, 25.0);
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("save") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("discard") << int(QMessageBox::No) << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        const QString path = m_dir.filePath(u"kapat%1.fr3"_s.arg(answer));
        auto d = makeDesigner({}, path);
        d->show();
        d->document()->addBand(ReportBand::Kind::MasterData);
        Messages::ScriptedAnswers answers;
        answers.push(QMessageBox::StandardButton(answer));
        d->close();
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown()[0].text, u"Şablondaki değişiklikler kaydedilsin mi?"_s);
        QCOMPARE(d->isVisible(), !closed);
        QCOMPARE(QFile::exists(path), written);
    }

    void savesOverTheFileItCameFrom()
    {
        const QString path = m_dir.filePath(u"mevcut.fr3"_s);
        ReportTemplate t = DesignDocument::newTemplate();
        QVERIFY(TemplateFile::save(t, path, nullptr));
        ReportTemplate loaded;
        TemplateFile::load(path, loaded);
        auto d = makeDesigner(loaded, path);
        QSignalSpy saved(d.get(), &ReportDesignerDialog::saved);
        d->document()->addBand(ReportBand::Kind::PageHeader);
        QVERIFY(d->windowTitle().endsWith(u"mevcut.fr3 *"_s));
        QVERIFY(d->save());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0][0].toString(), path);
        QVERIFY(d->windowTitle().endsWith(u"mevcut.fr3"_s));
        TemplateFile::load(path, loaded);
        QCOMPARE(loaded.pages[0].bands.size(), 1);
    }

    // ARDEMO_SCREENSHOT_DIR=folder: the designer on Egm.fr3 with an object selected
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("ARDEMO_SCREENSHOT_DIR not set");
        const QString egm =
            QDir(qEnvironmentVariable("ARDEMO_SOURCE_DIR")).filePath(u"resources/Rapor/Egm.fr3"_s);
        ReportTemplate t;
        QCOMPARE(TemplateFile::load(egm, t).status, TemplateFile::LoadStatus::Loaded);
        auto d = makeDesigner(t, egm);
        d->resize(1366, 768);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        DesignDocument *doc = d->document();
        for (int b = 0; b < doc->page().bands.size(); ++b) {
            if (doc->page().bands[b].kind == ReportBand::Kind::MasterData &&
                !doc->page().bands[b].objects.isEmpty()) {
                doc->select({ObjectRef{0, b, 1}});
                break;
            }
        }
        QTest::qWait(50);
        QVERIFY(d->grab().save(QDir(folder).filePath(u"designer_egm.png"_s)));

        // The richer objects on a template of their own, and its preview
        auto r = makeDesigner();
        r->resize(1366, 768);
        r->show();
        DesignDocument *rd = r->document();
        rd->addBand(ReportBand::Kind::ReportTitle);
        rd->setBandHeight(0, 80);
        r->insertObject(ReportObject::Kind::Gradient);
        r->insertObject(ReportObject::Kind::Barcode);
        r->insertObject(ReportObject::Kind::CheckBox);
        const int data = rd->addBand(ReportBand::Kind::MasterData);
        rd->addDataField(u"Fr_Rapor"_s, u"ADI"_s, data);
        r->insertObject(ReportObject::Kind::RichText);
        const int summary = rd->addBand(ReportBand::Kind::ReportSummary);
        rd->selectBand(summary);
        const ObjectRef chart = r->insertObject(ReportObject::Kind::Chart);
        rd->changeObject(
            chart,
            [](ReportObject &o) {
                o.categoryField = u"ODANO"_s;
                o.text = u"Odalara göre"_s;
            },
            u"x"_s);
        const ObjectRef cross = r->insertObject(ReportObject::Kind::CrossTab);
        rd->changeObject(
            cross,
            [](ReportObject &o) {
                o.rowField = u"UYRUK"_s;
                o.columnField = u"ODANO"_s;
                o.top = 230;
            },
            u"x"_s);
        QTest::qWait(50);
        QVERIFY(r->grab().save(QDir(folder).filePath(u"designer_rich.png"_s)));
        r->runModal = [&](QDialog &dialog) {
            dialog.resize(1000, 760);
            dialog.show();
            QTest::qWait(50);
            dialog.grab().save(QDir(folder).filePath(u"designer_rich_preview.png"_s));
        };
        r->preview();
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
