/*
 * Runs the report designer as a modal window around a DesignDocument: file and insert tool bars on
 * top, a data-field tree and an object tree on the left, the ruled, scrolled canvas with page tabs
 * in the middle and the object inspector on the right. Edits go through the document, whose undo
 * stack drives the undo and redo actions and the modified mark in the title, and whose signals
 * keep the page tabs in step. Templates are loaded and written through TemplateFile, with a save
 * prompt first when the document is modified; preview prepares the report from the sources given
 * to setDataSources. Closing by the window or by reject passes confirmClose once, then m_closing
 * stops the prompt from coming back.
 */
#include "ReportDesignerDialog.h"

#include "ReportUnits.h"

#include "DataFieldTree.h"
#include "DesignCanvas.h"
#include "DesignRuler.h"
#include "DesignerTexts.h"
#include "MemoEditorDialog.h"
#include "ObjectInspector.h"
#include "ObjectTree.h"
#include "PageSetup.h"
#include "PictureDecoder.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TemplateFile.h"
#include "messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The format copy writes and paste accepts; clipboard content without it is ignored by paste.
const char *const kClipboardMime = "application/x-ardemo-report-objects";
// The data sets offered in the field tree, the inspector and the memo editor; setDataSources looks
// up only these names.
const QStringList kDataSets{QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Firma")};
} // namespace

ReportDesignerDialog::ReportDesignerDialog(QWidget *parent)
    : QDialog(parent), m_doc(new DesignDocument(this))
{
    // Nested dialogs (preview, memo editor) are shown through runModal, which calls exec() unless
    // replaced.
    runModal = [](QDialog &d) { d.exec(); };
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);
    buildUi();
    resize(1280, 720);
    // The title gains or loses its " *" whenever the stack moves off or back onto its saved state.
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this,
            &ReportDesignerDialog::updateTitle);
    updateTitle();
}

ReportDesignerDialog::~ReportDesignerDialog()
{
    // The stack announces a last clean state while it goes; the window is gone by then
    disconnect(m_doc->undoStack(), nullptr, this, nullptr);
}

QAction *ReportDesignerDialog::action(const QString &name) const
{
    // Actions are found by object name among the children, so names set in buildUi must stay
    // unique; updatePageTabs depends on "pageLeft" and "pageRight" being found.
    return findChild<QAction *>(name);
}

void ReportDesignerDialog::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fileBar = new QToolBar(this);
    auto *insertBar = new QToolBar(this);
    fileBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    insertBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(fileBar);
    layout->addWidget(insertBar);

    // Window-wide shortcut context lets a key work whichever child has focus; the action is
    // returned so callers can make it checkable, disable it or add a tooltip.
    auto add = [this](QToolBar *bar, const QString &name, const QString &text,
                      const QKeySequence &keys, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    add(fileBar, QStringLiteral("new"), QStringLiteral("Yeni"), QKeySequence::New,
        [this] { newTemplate(); });
    add(fileBar, QStringLiteral("open"), QStringLiteral("Aç..."), QKeySequence::Open,
        [this] { openFile(); });
    add(fileBar, QStringLiteral("save"), QStringLiteral("Kaydet"), QKeySequence::Save,
        [this] { save(); });
    add(fileBar, QStringLiteral("saveAs"), QStringLiteral("Farklı Kaydet..."), QKeySequence(),
        [this] { saveAs(); });
    add(fileBar, QStringLiteral("preview"), QStringLiteral("Önizleme"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [this] { preview(); });
    fileBar->addSeparator();
    // Own actions with fixed captions: the stack's would carry each step's name
    QAction *undo = add(fileBar, QStringLiteral("undo"), QStringLiteral("Geri Al"),
                        QKeySequence::Undo, [this] { m_doc->undoStack()->undo(); });
    QAction *redo = add(fileBar, QStringLiteral("redo"), QStringLiteral("Yinele"),
                        QKeySequence::Redo, [this] { m_doc->undoStack()->redo(); });
    // The stack signals only when its state changes, so both start disabled until the first step
    // is pushed.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_doc->undoStack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_doc->undoStack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    fileBar->addSeparator();
    add(fileBar, QStringLiteral("cut"), QStringLiteral("Kes"), QKeySequence::Cut,
        [this] { cut(); });
    add(fileBar, QStringLiteral("copy"), QStringLiteral("Kopyala"), QKeySequence::Copy,
        [this] { copy(); });
    add(fileBar, QStringLiteral("paste"), QStringLiteral("Yapıştır"), QKeySequence::Paste,
        [this] { paste(); });
    add(fileBar, QStringLiteral("delete"), QStringLiteral("Sil"), QKeySequence(),
        [this] { m_doc->deleteSelection(); });
    fileBar->addSeparator();
    // A checkable action hands its checked state to the slot; the canvas is repainted so the grid
    // change shows at once.
    QAction *grid = add(fileBar, QStringLiteral("grid"), QStringLiteral("Izgaraya Hizala"),
                        QKeySequence(), [this](bool on) {
                            m_doc->setGridAlign(on);
                            m_canvas->update();
                        });
    grid->setCheckable(true);
    grid->setChecked(m_doc->gridAlign());
    // Each step multiplies or divides by 1.25: 1.0 becomes 1.25, then 1.5625, and zoom out divides
    // back.
    add(fileBar, QStringLiteral("zoomIn"), QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn,
        [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    add(fileBar, QStringLiteral("zoomOut"), QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut,
        [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    fileBar->addSeparator();
    add(fileBar, QStringLiteral("close"), QStringLiteral("Kapat"), QKeySequence(),
        [this] { close(); });

    // Bands: one menu entry per kind the engine prints
    auto *bandButton = new QToolButton(insertBar);
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    // This list sets the menu order; each entry is named "band." followed by the kind's number.
    for (ReportBand::Kind k :
         {ReportBand::Kind::ReportTitle, ReportBand::Kind::PageHeader,
          ReportBand::Kind::ColumnHeader, ReportBand::Kind::Header, ReportBand::Kind::GroupHeader,
          ReportBand::Kind::MasterData, ReportBand::Kind::GroupFooter, ReportBand::Kind::Footer,
          ReportBand::Kind::ColumnFooter, ReportBand::Kind::ReportSummary,
          ReportBand::Kind::PageFooter}) {
        QAction *a = bandMenu->addAction(DesignerTexts::bandKindName(k));
        a->setObjectName(QStringLiteral("band.%1").arg(int(k)));
        connect(a, &QAction::triggered, this, [this, k] { m_doc->addBand(k); });
    }
    bandButton->setMenu(bandMenu);
    insertBar->addWidget(bandButton);
    add(insertBar, QStringLiteral("removeBand"), QStringLiteral("Bandı Sil"), QKeySequence(),
        [this] { m_doc->removeBand(m_doc->selectedBand()); });
    insertBar->addSeparator();

    // Captures add and insertBar by reference, which holds because it is only called below, inside
    // buildUi.
    auto insert = [&](ReportObject::Kind kind, const QString &name) {
        add(insertBar, QStringLiteral("insert.%1").arg(name), DesignerTexts::objectKindName(kind),
            QKeySequence(), [this, kind] { insertObject(kind); });
    };
    insert(ReportObject::Kind::Memo, QStringLiteral("memo"));

    auto *sysButton = new QToolButton(insertBar);
    sysButton->setText(DesignerTexts::objectKindName(ReportObject::Kind::SysMemo));
    sysButton->setPopupMode(QToolButton::InstantPopup);
    auto *sysMenu = new QMenu(sysButton);
    // Each pair is a menu caption and the text the new system-text object starts with.
    const QList<QPair<QString, QString>> sysTexts{
        {QStringLiteral("Sayfa numarası"), QStringLiteral("[Page#]")},
        {QStringLiteral("Toplam sayfa"), QStringLiteral("[TotalPages#]")},
        {QStringLiteral("Sayfa x / y"), QStringLiteral("Sayfa [Page#] / [TotalPages#]")},
        {QStringLiteral("Tarih"), QStringLiteral("[Date]")},
        {QStringLiteral("Saat"), QStringLiteral("[Time]")},
        {QStringLiteral("Satır numarası"), QStringLiteral("[Line#]")}};
    for (const auto &[label, text] : sysTexts) {
        // A copy is taken because a lambda cannot capture a structured binding before C++20; the
        // same holds for h further down.
        const QString t = text;
        connect(sysMenu->addAction(label), &QAction::triggered, this,
                [this, t] { insertSystemText(t); });
    }
    sysButton->setMenu(sysMenu);
    insertBar->addWidget(sysButton);

    insert(ReportObject::Kind::Line, QStringLiteral("line"));
    insert(ReportObject::Kind::Shape, QStringLiteral("shape"));
    // A cancelled file dialog gives an empty path and nothing is inserted.
    add(insertBar, QStringLiteral("insert.picture"),
        DesignerTexts::objectKindName(ReportObject::Kind::Picture), QKeySequence(), [this] {
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("Resim seç"), QString(), DesignerTexts::pictureFilter());
            if (!path.isEmpty())
                insertPicture(path);
        });
    insert(ReportObject::Kind::CheckBox, QStringLiteral("checkBox"));
    insert(ReportObject::Kind::Barcode, QStringLiteral("barcode"));
    insert(ReportObject::Kind::RichText, QStringLiteral("richText"));
    insert(ReportObject::Kind::Gradient, QStringLiteral("gradient"));
    insert(ReportObject::Kind::Chart, QStringLiteral("chart"));
    insert(ReportObject::Kind::CrossTab, QStringLiteral("crossTab"));

    // The splitter's children in order are the trees, the page area and the inspector; the stretch
    // factors below rely on this order.
    auto *splitter = new QSplitter(this);
    auto *trees = new QSplitter(Qt::Vertical, splitter);
    m_fields = new DataFieldTree(trees);
    m_objects = new ObjectTree(m_doc, trees);
    for (const QString &ds : kDataSets)
        m_fields->setDataSet(ds, {});
    // buildPageArea creates m_canvas, m_scroll and both rulers, which the code below uses, so it
    // has to run first.
    splitter->addWidget(buildPageArea(splitter));

    // Lining up: a menu on the tool bar, and the same on the canvas's right-click menu
    // together with the clipboard
    insertBar->addSeparator();
    auto *arrangeButton = new QToolButton(insertBar);
    arrangeButton->setText(QStringLiteral("Düzenle"));
    arrangeButton->setPopupMode(QToolButton::InstantPopup);
    auto *arrangeMenu = new QMenu(arrangeButton);
    using Arrange = DesignDocument::Arrange;
    const QList<std::tuple<Arrange, QString, QString>> arrangements{
        {Arrange::Left, QStringLiteral("left"), QStringLiteral("Sola Hizala")},
        {Arrange::Right, QStringLiteral("right"), QStringLiteral("Sağa Hizala")},
        {Arrange::Top, QStringLiteral("top"), QStringLiteral("Üste Hizala")},
        {Arrange::Bottom, QStringLiteral("bottom"), QStringLiteral("Alta Hizala")},
        {Arrange::HorizontalCentre, QStringLiteral("hcentre"), QStringLiteral("Yatay Ortala")},
        {Arrange::VerticalCentre, QStringLiteral("vcentre"), QStringLiteral("Dikey Ortala")},
        {Arrange::SameWidth, QStringLiteral("sameWidth"), QStringLiteral("Aynı Genişlik")},
        {Arrange::SameHeight, QStringLiteral("sameHeight"), QStringLiteral("Aynı Yükseklik")},
        {Arrange::SpaceAcross, QStringLiteral("spaceAcross"), QStringLiteral("Yatay Eşit Aralık")},
        {Arrange::SpaceDown, QStringLiteral("spaceDown"), QStringLiteral("Dikey Eşit Aralık")},
        {Arrange::ToFront, QStringLiteral("toFront"), QStringLiteral("Öne Getir")},
        {Arrange::ToBack, QStringLiteral("toBack"), QStringLiteral("Arkaya Gönder")}};
    QList<QAction *> arrangeActions;
    for (const auto &[how, name, text] : arrangements) {
        // Separators split the menu into edges and centres, sizes, spacing and stacking order.
        if (how == Arrange::SameWidth || how == Arrange::SpaceAcross || how == Arrange::ToFront)
            arrangeMenu->addSeparator();
        QAction *a = arrangeMenu->addAction(text);
        a->setObjectName(QStringLiteral("arrange.") + name);
        const Arrange h = how;
        connect(a, &QAction::triggered, this, [this, h] { m_doc->arrangeSelection(h); });
        arrangeActions.append(a);
    }
    arrangeButton->setMenu(arrangeMenu);
    insertBar->addWidget(arrangeButton);
    insertBar->addWidget(new QLabel(QStringLiteral(" Izgara (mm): "), insertBar));
    auto *gridSize = new QDoubleSpinBox(insertBar);
    gridSize->setObjectName(QStringLiteral("gridSize"));
    // The box works in millimetres while the document keeps its grid step in report units,
    // converted through ReportUnits in both directions.
    gridSize->setRange(0.5, 20);
    gridSize->setSingleStep(0.5);
    gridSize->setDecimals(1);
    gridSize->setValue(ReportUnits::toMm(m_doc->gridStep()));
    connect(gridSize, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        m_doc->setGridStep(ReportUnits::fromMm(mm));
        m_canvas->update();
    });
    insertBar->addWidget(gridSize);
    insertBar->addWidget(new QLabel(QStringLiteral(" Cetvel: "), insertBar));
    auto *unit = new QComboBox(insertBar);
    unit->setObjectName(QStringLiteral("rulerUnit"));
    // Each item keeps the unit's enum value as data; the box starts on the top ruler's unit and
    // changes both rulers together.
    for (DesignRuler::Unit u :
         {DesignRuler::Unit::Millimetre, DesignRuler::Unit::Centimetre, DesignRuler::Unit::Inch})
        unit->addItem(DesignRuler::unitName(u), int(u));
    unit->setCurrentIndex(unit->findData(int(m_topRuler->unit())));
    connect(unit, &QComboBox::currentIndexChanged, this, [this, unit] {
        const auto u = DesignRuler::Unit(unit->currentData().toInt());
        m_topRuler->setUnit(u);
        m_leftRuler->setUnit(u);
    });
    insertBar->addWidget(unit);

    // Right-clicking the canvas shows its actions in the order added: edit text, the four
    // clipboard actions, a separator, then the arrange actions.
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *editText = new QAction(QStringLiteral("Metni Düzenle..."), this);
    editText->setObjectName(QStringLiteral("editMemo"));
    connect(editText, &QAction::triggered, this, [this] { editMemo(); });
    // Offered only where it can open: one text object selected
    editText->setEnabled(false);
    connect(m_doc, &DesignDocument::selectionChanged, editText,
            [this, editText] { editText->setEnabled(selectedText() != nullptr); });
    m_canvas->addAction(editText);
    // The tool bar's own action objects, so their shortcuts and enabled state are shared.
    for (const char *name : {"cut", "copy", "paste", "delete"})
        m_canvas->addAction(action(QString::fromLatin1(name)));
    auto *separator = new QAction(m_canvas);
    separator->setSeparator(true);
    m_canvas->addAction(separator);
    m_canvas->addActions(arrangeActions);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_inspector = new ObjectInspector(m_doc, splitter);
    // Only the canvas area grows when the window is resized; the columns start at 200, 780 and 300
    // pixels.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({200, 780, 300});
    layout->addWidget(splitter, 1);

    connect(m_fields, &DataFieldTree::fieldActivated, this,
            [this](const QString &ds, const QString &f) { m_doc->addDataField(ds, f); });
    connect(m_inspector, &ObjectInspector::memoEditorRequested, this, [this] { editMemo(); });
    // A text chosen in the object tree opens in the memo editor on a double click
    connect(m_objects, &QTreeWidget::itemDoubleClicked, this, [this] { editMemo(); });
    // The expression is put in brackets; a system expression becomes a system-text object, any
    // other a memo with a fixed width placed where addObject puts it.
    connect(m_fields, &DataFieldTree::expressionActivated, this,
            [this](const QString &expression, bool system) {
                const QString text = QLatin1Char('[') + expression + QLatin1Char(']');
                if (system) {
                    insertSystemText(text);
                    return;
                }
                ReportObject o = DesignDocument::makeObject(ReportObject::Kind::Memo);
                o.text = text;
                o.width = 188.976;
                m_doc->addObject(o);
            });
    // The text takes the form [set."field"]. The drop point is made relative to the band's body
    // and snapped, then held inside the band: with a band 50 high and an object 20 high, a drop 45
    // below the body top gives a top of 30. With no band under the point, the position is kept as
    // dropped and band -1 is passed.
    connect(m_canvas, &DesignCanvas::dataFieldDropped, this,
            [this](const QString &ds, const QString &f, int band, const QPointF &at) {
                // Dropped where the mouse let go, inside the band under it
                ReportObject o = DesignDocument::makeObject(ReportObject::Kind::Memo);
                o.text = QStringLiteral("[%1.\"%2\"]").arg(ds, f);
                const ReportBand *b = m_doc->band(band);
                const double bandTop = b ? m_doc->bandBodyTop(band) : 0;
                o.left = m_doc->snap(qMax(0.0, at.x()));
                o.top = qMax(0.0, m_doc->snap(at.y() - bandTop));
                if (b)
                    o.top = qMin(o.top, qMax(0.0, b->height - o.height));
                m_doc->addObject(o, b ? band : -1, true);
            });
    // The canvas gets key presses from the start.
    m_canvas->setFocus();
}

QWidget *ReportDesignerDialog::buildPageArea(QWidget *parent)
{
    // A grid of three rows: the page bar across both columns, then the corner and the top ruler,
    // then the left ruler and the scrolled canvas.
    auto *area = new QWidget(parent);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // The template's pages as tabs: a drag reorders them, the menu adds and removes
    auto *pageBar = new QHBoxLayout;
    pageBar->setSpacing(2);
    m_pageTabs = new QTabBar(area);
    m_pageTabs->setObjectName(QStringLiteral("pages"));
    m_pageTabs->setMovable(true);
    m_pageTabs->setExpanding(false);
    m_pageTabs->setDocumentMode(true);
    pageBar->addWidget(m_pageTabs, 1);
    // Each page action appears both as a flat button beside the tabs and in the tab bar's
    // right-click menu.
    auto pageButton = [&](const QString &name, const QString &text, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        auto *b = new QToolButton(area);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        pageBar->addWidget(b);
        m_pageTabs->addAction(a);
        return a;
    };
    pageButton(QStringLiteral("addPage"), QStringLiteral("Sayfa Ekle"),
               [this] { m_doc->addPage(); });
    pageButton(QStringLiteral("removePage"), QStringLiteral("Sayfayı Sil"), [this] {
        // The last page cannot be removed; a warning is shown instead.
        if (m_doc->report().pages.size() < 2) {
            Messages::warning(this, DesignerTexts::lastPage());
            return;
        }
        if (Messages::ask(this, DesignerTexts::askRemovePage(m_doc->page().name)))
            m_doc->removePage(m_doc->currentPage());
    });
    // Moving before the first page or after the last is not offered, since updatePageTabs disables
    // these arrows at the ends.
    pageButton(QStringLiteral("pageLeft"), QStringLiteral("◀"), [this] {
        m_doc->movePage(m_doc->currentPage(), m_doc->currentPage() - 1);
    })->setToolTip(QStringLiteral("Sayfayı öne al"));
    pageButton(QStringLiteral("pageRight"), QStringLiteral("▶"), [this] {
        m_doc->movePage(m_doc->currentPage(), m_doc->currentPage() + 1);
    })->setToolTip(QStringLiteral("Sayfayı arkaya al"));
    m_pageTabs->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addLayout(pageBar, 0, 0, 1, 2);

    m_scroll = new QScrollArea(area);
    m_canvas = new DesignCanvas(m_doc, m_scroll);
    m_scroll->setWidget(m_canvas);
    m_topRuler = new DesignRuler(Qt::Horizontal, m_canvas, area);
    m_topRuler->setObjectName(QStringLiteral("topRuler"));
    m_leftRuler = new DesignRuler(Qt::Vertical, m_canvas, area);
    m_leftRuler->setObjectName(QStringLiteral("leftRuler"));
    auto *corner = new QWidget(area);
    corner->setFixedSize(DesignRuler::kThickness, DesignRuler::kThickness);
    grid->addWidget(corner, 1, 0);
    grid->addWidget(m_topRuler, 1, 1);
    grid->addWidget(m_leftRuler, 2, 0);
    grid->addWidget(m_scroll, 2, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    // The rulers are repainted whenever the canvas reports a change of zoom or scroll.
    connect(m_canvas, &DesignCanvas::viewChanged, this, [this] {
        m_topRuler->update();
        m_leftRuler->update();
    });

    connect(m_doc, &DesignDocument::changed, this, &ReportDesignerDialog::updatePageTabs);
    connect(m_doc, &DesignDocument::currentPageChanged, this,
            &ReportDesignerDialog::updatePageTabs);
    // Tabs changed by updatePageTabs raise this signal too; m_updatingTabs keeps them from being
    // sent back to the document.
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_updatingTabs)
            m_doc->setCurrentPage(i);
    });
    connect(m_pageTabs, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (m_updatingTabs)
            return;
        // The bar moved its tab already; the document's step puts it back as it redraws
        m_doc->movePage(from, to, m_tabDrag);
    });
    m_pageTabs->installEventFilter(this);
    updatePageTabs();
    return area;
}

// Reuses the tabs it has: with three tabs and two pages, the last tab is removed and the other two
// renamed; with more pages than tabs, tabs are appended. The arrows are enabled only where a move
// is possible: with three pages and the third current, only the left one.
void ReportDesignerDialog::updatePageTabs()
{
    m_updatingTabs = true;
    const QList<ReportPage> &pages = m_doc->report().pages;
    while (m_pageTabs->count() > pages.size())
        m_pageTabs->removeTab(m_pageTabs->count() - 1);
    for (int i = 0; i < pages.size(); ++i) {
        if (i < m_pageTabs->count())
            m_pageTabs->setTabText(i, pages[i].name);
        else
            m_pageTabs->addTab(pages[i].name);
    }
    m_pageTabs->setCurrentIndex(m_doc->currentPage());
    m_updatingTabs = false;
    const bool several = pages.size() > 1;
    action(QStringLiteral("pageLeft"))->setEnabled(several && m_doc->currentPage() > 0);
    action(QStringLiteral("pageRight"))
        ->setEnabled(several && m_doc->currentPage() < pages.size() - 1);
}

// The pointer is kept for prepare, so the sources must stay valid while previews can run. Without
// sources, or with a set not found, that set gets an empty column list.
void ReportDesignerDialog::setDataSources(const ReportDataSources *sources)
{
    m_sources = sources;
    QHash<QString, QStringList> columns;
    for (const QString &ds : kDataSets) {
        const ReportDataSource *source = sources ? sources->find(ds) : nullptr;
        columns.insert(ds, source ? source->columnNames() : QStringList());
        m_fields->setDataSet(ds, columns.value(ds));
    }
    m_inspector->setDataSets(columns);
}

// Replaces the document without asking; callers that must keep unsaved work call confirmClose
// first.
void ReportDesignerDialog::openTemplate(const ReportTemplate &report, const QString &fileName)
{
    m_fileName = fileName;
    m_doc->setTemplate(report);
    updateTitle();
}

void ReportDesignerDialog::updateTitle()
{
    // A name holding '*' is a folder mask from newTemplate and is shown as untitled.
    const QString name = m_fileName.isEmpty() || m_fileName.contains(QLatin1Char('*'))
                             ? DesignerTexts::untitled()
                             : QFileInfo(m_fileName).fileName();
    setWindowTitle(QStringLiteral("%1 - %2%3")
                       .arg(DesignerTexts::title(), name,
                            m_doc->isModified() ? QStringLiteral(" *") : QString()));
}

// Also works for a mask such as a folder followed by "*.fr3", whose path is that folder.
QString ReportDesignerDialog::folder() const
{
    const QFileInfo info(m_fileName);
    return m_fileName.isEmpty() ? QString() : info.absolutePath();
}

bool ReportDesignerDialog::newTemplate()
{
    // False when the save prompt is cancelled or its save fails, and the current template stays.
    if (!confirmClose())
        return false;
    // The mask names the folder for the first save, as the templates window does
    openTemplate({},
                 folder().isEmpty() ? QString() : QDir(folder()).filePath(QStringLiteral("*.fr3")));
    return true;
}

bool ReportDesignerDialog::openFile(const QString &path)
{
    if (!confirmClose())
        return false;
    QString chosen = path;
    if (chosen.isEmpty()) {
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Şablon Aç"), folder(),
                                              DesignerTexts::templateFilter());
        if (chosen.isEmpty())
            return false;
    }
    // When the loader gives no error text, the file-missing text is shown.
    ReportTemplate loaded;
    const TemplateFile::LoadResult result = TemplateFile::load(chosen, loaded);
    if (result.status != TemplateFile::LoadStatus::Loaded) {
        Messages::error(this, DesignerTexts::openFailed(QFileInfo(chosen).fileName()),
                        result.error.isEmpty() ? DesignerTexts::fileMissing() : result.error);
        return false;
    }
    openTemplate(loaded, chosen);
    return true;
}

bool ReportDesignerDialog::save()
{
    const QFileInfo info(m_fileName);
    // A name with a mask, or a folder, names no file to write: ask for one
    if (m_fileName.isEmpty() || m_fileName.contains(QLatin1Char('*')) ||
        m_fileName.contains(QLatin1Char('?')) || info.isDir())
        return saveAs();
    // For example a name ending in "*.fr3" goes to the file dialog, a full file name is written in
    // place.
    return saveAs(m_fileName);
}

bool ReportDesignerDialog::saveAs(const QString &path)
{
    // Text still being typed on the canvas is taken into the document before it is written.
    m_canvas->finishInPlace(true);
    QString target = path;
    if (target.isEmpty()) {
        QString folder = QFileInfo(m_fileName).absolutePath();
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Farklı Kaydet"), folder,
                                              DesignerTexts::templateFilter());
        if (target.isEmpty())
            return false;
        // A name without a suffix gets ".fr3": "sales" is saved as "sales.fr3".
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".fr3");
    }
    QString error;
    if (!TemplateFile::save(m_doc->report(), target, &error)) {
        Messages::error(this, DesignerTexts::saveFailed(), error);
        return false;
    }
    // Only after a successful write: the document is marked saved, the title drops its " *" and
    // saved reports the path.
    m_fileName = target;
    m_doc->setSaved();
    updateTitle();
    emit saved(target);
    return true;
}

PreparedReport ReportDesignerDialog::prepare() const
{
    // Without sources a static empty set is used, so preparation still runs.
    static const ReportDataSources none;
    ReportPreparer preparer(m_sources ? *m_sources : none);
    return preparer.prepare(m_doc->report());
}

void ReportDesignerDialog::preview()
{
    // Text being typed on the canvas is kept first, so the preview shows it.
    m_canvas->finishInPlace(true);
    const PreparedReport prepared = prepare();
    if (!prepared.ok()) {
        Messages::warning(this, prepared.error);
        return;
    }
    ReportPreviewDialog dialog(this);
    const QString title = QFileInfo(m_fileName).completeBaseName();
    dialog.preview()->setReport(prepared, title);
    dialog.preview()->setPageLayout(PageSetup::layoutOf(m_doc->page()));
    // Paper and margins chosen in the preview are a change of the design, undone like any
    connect(dialog.preview(), &ReportPreviewWidget::pageLayoutChosen, &dialog,
            [this, &dialog, title](const QPageLayout &layout) {
                // Applied through changePages as one undoable step named as page setup, then the
                // report is prepared again and shown in the same preview.
                m_doc->changePages([&layout](ReportPage &page) { PageSetup::apply(layout, page); },
                                   DesignerTexts::pageSetup());
                const PreparedReport again = prepare();
                if (!again.ok()) {
                    Messages::warning(&dialog, again.error);
                    return;
                }
                dialog.preview()->setReport(again, title);
            });
    // The connection belongs to the dialog, so it ends when the preview closes.
    runModal(dialog);
}

ObjectRef ReportDesignerDialog::insertObject(ReportObject::Kind kind)
{
    return m_doc->addObject(DesignDocument::makeObject(kind));
}

// Texts over ten characters get a wider width: "[Page#]" keeps the default, "Sayfa [Page#] /
// [TotalPages#]" is widened.
ObjectRef ReportDesignerDialog::insertSystemText(const QString &text)
{
    ReportObject o = DesignDocument::makeObject(ReportObject::Kind::SysMemo);
    o.text = text;
    if (text.size() > 10)
        o.width = 151.181;
    return m_doc->addObject(o);
}

// The image is kept as PNG data. The height follows the image's proportions at the default width
// but never exceeds the default height: with width 100, a 400 × 200 image gives height 50; qMax
// guards a zero width.
bool ReportDesignerDialog::insertPicture(const QString &imagePath)
{
    QImageReader reader(imagePath);
    const QImage image = reader.read();
    if (image.isNull()) {
        Messages::warning(this, QStringLiteral("Resim okunamadı: %1").arg(reader.errorString()));
        return false;
    }
    ReportObject o = DesignDocument::makeObject(ReportObject::Kind::Picture);
    o.pictureData = PictureDecoder::encodePng(image);
    o.height = qMin(o.height, o.width * image.height() / qMax(1, image.width()));
    m_doc->addObject(o);
    return true;
}

// Exactly one selected object, and only a memo or system text; anything else gives nullptr.
const ReportObject *ReportDesignerDialog::selectedText() const
{
    if (m_doc->selection().size() != 1)
        return nullptr;
    const ReportObject *o = m_doc->object(m_doc->selection().first());
    if (!o || (o->kind != ReportObject::Kind::Memo && o->kind != ReportObject::Kind::SysMemo))
        return nullptr;
    return o;
}

bool ReportDesignerDialog::editMemo()
{
    const ReportObject *o = selectedText();
    if (!o)
        return false;
    // Cancelling, or closing with the text unchanged, leaves the document untouched and returns
    // false; otherwise the new text is written as one undoable step.
    const ObjectRef ref = m_doc->selection().first();
    QHash<QString, QStringList> columns;
    for (const QString &ds : kDataSets)
        columns.insert(ds, m_fields->columns(ds));
    MemoEditorDialog editor(m_doc->report(), columns, this);
    editor.setText(o->text, o->expressionDelimiters);
    runModal(editor);
    if (editor.result() != QDialog::Accepted || editor.text() == o->text)
        return false;
    const QString text = editor.text();
    m_doc->changeObject(
        ref, [&text](ReportObject &x) { x.text = text; }, QStringLiteral("Metin"));
    return true;
}

void ReportDesignerDialog::copy()
{
    // An empty result means nothing to copy, and the clipboard keeps what it had; the clipboard
    // takes ownership of the new mime data.
    const QByteArray copied = m_doc->copySelection();
    if (copied.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kClipboardMime), copied);
    QApplication::clipboard()->setMimeData(mime);
}

void ReportDesignerDialog::cut()
{
    // Copies to the clipboard before the selection is deleted.
    copy();
    m_doc->deleteSelection();
}

void ReportDesignerDialog::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(QString::fromLatin1(kClipboardMime)))
        m_doc->paste(mime->data(QString::fromLatin1(kClipboardMime)));
}

bool ReportDesignerDialog::confirmClose()
{
    // Text typed in place and not yet kept is a change like any other
    m_canvas->finishInPlace(true);
    // Yes returns what save returns, so a cancelled file dialog keeps the window open; No goes on
    // and drops the changes.
    if (!m_doc->isModified())
        return true;
    const auto answer = Messages::show(
        this, DesignerTexts::askSave(), DesignerTexts::title(), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return save();
    return true;
}

bool ReportDesignerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Each press on the tab bar gets a new number from m_tabDrags, so all tab moves of one drag
    // share it and the next drag gets another; release sets it back to 0. The event is always
    // passed on.
    if (watched == m_pageTabs) {
        if (event->type() == QEvent::MouseButtonPress)
            m_tabDrag = ++m_tabDrags;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_tabDrag = 0;
    }
    return QDialog::eventFilter(watched, event);
}

void ReportDesignerDialog::closeEvent(QCloseEvent *e)
{
    // Once confirmed, m_closing is set so a later close or reject does not ask again;
    // QDialog::reject ends the dialog as rejected. A refused prompt ignores the event and the
    // window stays.
    if (m_closing || confirmClose()) {
        m_closing = true;
        e->accept();
        QDialog::reject();
    } else {
        e->ignore();
    }
}

void ReportDesignerDialog::reject()
{
    // Escape and other rejections go through the same prompt as closing the window.
    if (m_closing || confirmClose()) {
        m_closing = true;
        QDialog::reject();
    }
}
