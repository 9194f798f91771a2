#include "DesignCanvas.h"

#include "BandLayouter.h"
#include "DesignerTexts.h"
#include "ExpressionEvaluator.h"
#include "MemoTextExpander.h"
#include "ReportDataSources.h"
#include "ReportExpressionContext.h"
#include "ReportPainter.h"
#include "ReportUnits.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRubberBand>
#include <cmath>

namespace {
constexpr double kPageMargin = 20; // pixels around the paper
constexpr double kHandle = 6;
const char *const kFieldMime = "application/x-ardemo-data-field";
} // namespace

// Objects are drawn through the engine's own primitives, so they look as they print
struct DesignCanvas::Engine
{
    ReportDataSources sources;
    ReportExpressionContext context{sources};
    ExpressionEvaluator evaluator{context};
    MemoTextExpander expander{evaluator};
};

DesignCanvas::DesignCanvas(DesignDocument *doc, QWidget *parent)
    : QWidget(parent), m_doc(doc), m_engine(std::make_unique<Engine>())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9A, 0xA3, 0xAD));
    setPalette(pal);
    connect(doc, &DesignDocument::changed, this, [this] {
        updateGeometry();
        resize(sizeHint());
        update();
    });
    connect(doc, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    // A page shown or a step undone under the editor: the text typed so far is dropped
    connect(doc, &DesignDocument::currentPageChanged, this, [this] { finishInPlace(false); });
}

DesignCanvas::~DesignCanvas()
{
    if (m_inPlace)
        m_inPlace->removeEventFilter(this);
}

void DesignCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    resize(sizeHint());
    update();
    emit viewChanged();
}

void DesignCanvas::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    emit viewChanged();
}

void DesignCanvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    emit viewChanged();
}

QRectF DesignCanvas::pageRect() const
{
    const ReportPage &p = m_doc->page();
    // The page grows in the designer when its bands need more room than the paper has
    double height = ReportUnits::fromMm(p.paperHeight);
    const double printableTop = ReportUnits::fromMm(p.topMargin);
    const double needed =
        printableTop + m_doc->bandBodyTop(-1) + ReportUnits::fromMm(p.bottomMargin);
    height = qMax(height, needed);
    return QRectF(kPageMargin, kPageMargin, ReportUnits::fromMm(p.paperWidth) * m_zoom,
                  height * m_zoom);
}

QRectF DesignCanvas::printableRect() const
{
    const ReportPage &p = m_doc->page();
    const QRectF page = pageRect();
    return QRectF(page.left() + ReportUnits::fromMm(p.leftMargin) * m_zoom,
                  page.top() + ReportUnits::fromMm(p.topMargin) * m_zoom,
                  ReportUnits::fromMm(p.paperWidth - p.leftMargin - p.rightMargin) * m_zoom,
                  page.height() - ReportUnits::fromMm(p.topMargin + p.bottomMargin) * m_zoom);
}

QSize DesignCanvas::sizeHint() const
{
    const QRectF page = pageRect();
    return QSize(int(page.right() + kPageMargin), int(page.bottom() + kPageMargin));
}

QPointF DesignCanvas::toWidget(const QPointF &layout) const
{
    return printableRect().topLeft() + layout * m_zoom;
}

QPointF DesignCanvas::toLayout(const QPointF &widget) const
{
    return (widget - printableRect().topLeft()) / m_zoom;
}

QRectF DesignCanvas::objectRect(const ObjectRef &ref) const
{
    const ReportObject *o = m_doc->object(ref);
    if (!o)
        return {};
    const double top = ref.band >= 0 ? m_doc->bandBodyTop(ref.band) : 0;
    return QRectF(toWidget(QPointF(o->left, top + o->top)),
                  QSizeF(o->width * m_zoom, o->height * m_zoom));
}

void DesignCanvas::paintObject(QPainter &painter, const ReportObject &o, const QRectF &rect)
{
    ReportPainter::Options options;
    options.showWarnings = true;
    // A layouter per drawing: it caches by object address, and objects move between paints
    BandLayouter layouter(m_engine->expander);
    for (const PagePrimitive &item : layouter.primitivesFor(o, rect, o.text))
        ReportPainter::paintItem(painter, item, options);
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF page = pageRect();
    painter.fillRect(page.translated(3, 3), QColor(0x60, 0x66, 0x6E));
    painter.fillRect(page, Qt::white);
    const QRectF printable = printableRect();

    // Grid dots inside the printable area
    if (m_doc->gridAlign() && m_zoom >= 0.75) {
        painter.setPen(QColor(0xD0, 0xD4, 0xDA));
        const double step = m_doc->gridStep() * m_zoom;
        for (double x = printable.left(); x < printable.right(); x += step * 4)
            painter.drawLine(QPointF(x, printable.top()), QPointF(x, printable.bottom()));
    }
    painter.setPen(QPen(QColor(0xB0, 0xB8, 0xC0), 1, Qt::DashLine));
    painter.drawRect(printable);

    QFont captionFont = font();
    captionFont.setPixelSize(11);
    for (int b : m_doc->bandOrder()) {
        const ReportBand &band = m_doc->page().bands[b];
        const double bodyTop = m_doc->bandBodyTop(b);
        const QRectF caption(toWidget(QPointF(0, bodyTop - DesignDocument::kBandCaption)),
                             QSizeF(printable.width(), DesignDocument::kBandCaption * m_zoom));
        const QRectF body(toWidget(QPointF(0, bodyTop)),
                          QSizeF(printable.width(), band.height * m_zoom));
        const bool selected = m_doc->selection().isEmpty() && m_doc->selectedBand() == b;
        painter.fillRect(caption, selected ? QColor(0xF5, 0xC2, 0x42) : QColor(0xE3, 0xE8, 0xEF));
        painter.setPen(QColor(0x33, 0x3A, 0x44));
        painter.setFont(captionFont);
        QString label = DesignerTexts::bandKindName(band.kind) + QStringLiteral(": ") + band.name;
        if (!band.dataSetName.isEmpty())
            label += QStringLiteral(" (%1)").arg(band.dataSetName);
        if (!band.condition.isEmpty())
            label += QStringLiteral(" [%1]").arg(band.condition);
        painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        painter.fillRect(body, QColor(0xFB, 0xFC, 0xFE));
        painter.setPen(QPen(QColor(0xC8, 0xCE, 0xD6), 1));
        painter.drawLine(body.bottomLeft(), body.bottomRight());

        painter.save();
        painter.translate(body.topLeft());
        painter.scale(m_zoom, m_zoom);
        for (const ReportObject &o : band.objects)
            paintObject(painter, o, QRectF(o.left, o.top, o.width, o.height));
        painter.restore();
    }
    painter.save();
    painter.translate(printable.topLeft());
    painter.scale(m_zoom, m_zoom);
    for (const ReportObject &o : m_doc->page().objects)
        paintObject(painter, o, QRectF(o.left, o.top, o.width, o.height));
    painter.restore();

    // Selection marks
    painter.setBrush(Qt::NoBrush);
    for (const ObjectRef &r : m_doc->selection()) {
        const QRectF rect = objectRect(r).adjusted(-1, -1, 1, 1);
        painter.setPen(QPen(QColor(0x1A, 0x73, 0xE8), 1, Qt::DashLine));
        painter.drawRect(rect);
    }
    if (m_doc->selection().size() == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1A, 0x73, 0xE8));
        painter.drawRect(handleRect());
    }
}

QRectF DesignCanvas::handleRect() const
{
    if (m_doc->selection().size() != 1)
        return {};
    const QRectF r = objectRect(m_doc->selection().first());
    return QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle);
}

std::optional<ObjectRef> DesignCanvas::objectAt(const QPointF &pos) const
{
    // Topmost first: page objects, then bands from the last object drawn
    const ReportPage &p = m_doc->page();
    for (int i = int(p.objects.size()) - 1; i >= 0; --i) {
        const ObjectRef r{m_doc->currentPage(), -1, i};
        if (objectRect(r).adjusted(-2, -2, 2, 2).contains(pos))
            return r;
    }
    for (int b = int(p.bands.size()) - 1; b >= 0; --b) {
        for (int i = int(p.bands[b].objects.size()) - 1; i >= 0; --i) {
            const ObjectRef r{m_doc->currentPage(), b, i};
            if (objectRect(r).adjusted(-2, -2, 2, 2).contains(pos))
                return r;
        }
    }
    return std::nullopt;
}

int DesignCanvas::bandEdgeAt(const QPointF &pos) const
{
    const QPointF l = toLayout(pos);
    for (int b : m_doc->bandOrder()) {
        const double bottom = m_doc->bandBodyTop(b) + m_doc->page().bands[b].height;
        if (qAbs(l.y() - bottom) * m_zoom <= 3 && l.x() >= 0)
            return b;
    }
    return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    const QPointF pos = e->position();
    if (e->button() == Qt::RightButton) {
        // The menu acts on what was clicked, keeping a selection that includes it
        const auto hit = objectAt(pos);
        if (hit && !m_doc->selection().contains(*hit))
            m_doc->select({*hit});
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_pressLayout = toLayout(pos);
    m_applied = QPointF();
    if (handleRect().adjusted(-2, -2, 2, 2).contains(pos)) {
        m_drag = Drag::Resize;
        m_doc->beginLiveChange();
        return;
    }
    const int edge = bandEdgeAt(pos);
    if (edge >= 0 && !objectAt(pos)) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge;
        m_bandStartHeight = m_doc->page().bands[edge].height;
        m_doc->beginLiveChange();
        return;
    }
    const auto hit = objectAt(pos);
    const bool adding = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (hit) {
        if (adding) {
            m_doc->toggleSelected(*hit);
        } else {
            if (!m_doc->selection().contains(*hit))
                m_doc->select({*hit});
            m_drag = Drag::Move;
            m_doc->beginLiveChange();
        }
        return;
    }
    // On empty paper a drag draws a frame that selects what it touches
    m_drag = Drag::Rubber;
    m_rubberAdds = adding;
    m_pressWidget = pos.toPoint();
    if (!m_rubber)
        m_rubber = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubber->setGeometry(QRect(m_pressWidget, QSize()));
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (m_drag == Drag::None) {
        if (handleRect().adjusted(-2, -2, 2, 2).contains(pos))
            setCursor(Qt::SizeFDiagCursor);
        else if (bandEdgeAt(pos) >= 0 && !objectAt(pos))
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(objectAt(pos) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    if (m_drag == Drag::Rubber) {
        m_rubber->setGeometry(QRect(m_pressWidget, pos.toPoint()).normalized());
        m_rubber->show();
        return;
    }
    const QPointF delta = toLayout(pos) - m_pressLayout;
    ReportTemplate &live = m_doc->liveReport();
    ReportPage &page = live.pages[m_doc->currentPage()];
    if (m_drag == Drag::BandHeight) {
        page.bands[m_dragBand].height = qMax(0.0, m_doc->snap(m_bandStartHeight + delta.y()));
        emit m_doc->changed();
        return;
    }
    // Whole grid steps only, so objects stay on the grid they started on
    const QPointF step(m_doc->snap(delta.x()), m_doc->snap(delta.y()));
    const QPointF change = step - m_applied;
    if (change.isNull())
        return;
    m_applied = step;
    for (const ObjectRef &r : m_doc->selection()) {
        ReportObject &o = r.band >= 0 ? page.bands[r.band].objects[r.index] : page.objects[r.index];
        if (m_drag == Drag::Move) {
            o.left += change.x();
            o.top += change.y();
        } else {
            o.width = qMax(0.0, o.width + change.x());
            o.height = qMax(0.0, o.height + change.y());
        }
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Rubber) {
        finishRubberBand();
        return;
    }
    // A click only selects: tidying the positions of a template made elsewhere is no change
    // of the clerk's, and must not leave a step to undo or a question at closing.
    const bool moved = drag == Drag::BandHeight
                           ? m_doc->page().bands[m_dragBand].height != m_bandStartHeight
                           : !m_applied.isNull();
    if (!moved) {
        m_doc->cancelLiveChange();
        return;
    }
    // Nothing may sit left of or above its band
    ReportPage &page = m_doc->liveReport().pages[m_doc->currentPage()];
    for (const ObjectRef &r : m_doc->selection()) {
        ReportObject &o = r.band >= 0 ? page.bands[r.band].objects[r.index] : page.objects[r.index];
        o.left = DesignDocument::tidy(qMax(0.0, o.left));
        o.top = DesignDocument::tidy(qMax(0.0, o.top));
        o.width = DesignDocument::tidy(o.width);
        o.height = DesignDocument::tidy(o.height);
    }
    m_doc->endLiveChange(drag == Drag::Move         ? QStringLiteral("Taşı")
                         : drag == Drag::BandHeight ? QStringLiteral("Bant yüksekliği")
                                                    : QStringLiteral("Boyutlandır"));
}

void DesignCanvas::finishRubberBand()
{
    const QRect frame = m_rubber->geometry();
    m_rubber->hide();
    if (frame.width() < 3 && frame.height() < 3) {
        // A plain click on the paper selects the band under it
        if (!m_rubberAdds)
            m_doc->selectBand(m_doc->bandAt(m_pressLayout.y()));
        return;
    }
    QList<ObjectRef> chosen = m_rubberAdds ? m_doc->selection() : QList<ObjectRef>();
    const ReportPage &p = m_doc->page();
    auto consider = [&](const ObjectRef &r) {
        if (objectRect(r).intersects(QRectF(frame)) && !chosen.contains(r))
            chosen.append(r);
    };
    for (int i = 0; i < p.objects.size(); ++i)
        consider(ObjectRef{m_doc->currentPage(), -1, i});
    for (int b : m_doc->bandOrder())
        for (int i = 0; i < p.bands[b].objects.size(); ++i)
            consider(ObjectRef{m_doc->currentPage(), b, i});
    if (chosen.isEmpty())
        m_doc->selectBand(m_doc->bandAt(m_pressLayout.y()));
    else
        m_doc->select(chosen);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const auto hit = objectAt(e->position());
    if (!hit)
        return;
    m_doc->select({*hit});
    // Texts are edited where they sit; other objects in the inspector
    editInPlace(*hit);
}

bool DesignCanvas::editInPlace(const ObjectRef &ref)
{
    const ReportObject *o = m_doc->object(ref);
    if (!o || (o->kind != ReportObject::Kind::Memo && o->kind != ReportObject::Kind::SysMemo))
        return false;
    finishInPlace(true);
    m_inPlaceRef = ref;
    m_inPlace = new QPlainTextEdit(this);
    m_inPlace->setObjectName(QStringLiteral("inPlaceEditor"));
    m_inPlace->setPlainText(o->text);
    m_inPlace->setFrameShape(QFrame::Box);
    QFont f = font();
    if (!o->font.family.isEmpty())
        f.setFamily(o->font.family);
    f.setPixelSize(qMax(8, int(std::lround(qMax(1.0, o->font.pixelSize) * m_zoom))));
    m_inPlace->setFont(f);
    // Small objects get room enough to see what is typed
    QRect r = objectRect(ref).toAlignedRect();
    r.setWidth(qMax(r.width(), 160));
    r.setHeight(qMax(r.height(), 48));
    m_inPlace->setGeometry(r);
    m_inPlace->selectAll();
    m_inPlace->installEventFilter(this);
    m_inPlace->show();
    m_inPlace->setFocus();
    return true;
}

void DesignCanvas::finishInPlace(bool keep)
{
    if (!m_inPlace)
        return;
    QPlainTextEdit *editor = m_inPlace;
    m_inPlace = nullptr;
    editor->removeEventFilter(this);
    const QString text = editor->toPlainText();
    editor->hide();
    editor->deleteLater();
    if (keep && m_doc->object(m_inPlaceRef))
        m_doc->changeObject(
            m_inPlaceRef, [&text](ReportObject &o) { o.text = text; }, QStringLiteral("Metin"));
    setFocus();
}

bool DesignCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inPlace) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                finishInPlace(false);
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & Qt::ShiftModifier)) {
                finishInPlace(true);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            finishInPlace(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    const double step = m_doc->gridAlign() ? m_doc->gridStep() : 1.0;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        m_doc->deleteSelection();
        return;
    case Qt::Key_F2:
        if (m_doc->selection().size() == 1)
            editInPlace(m_doc->selection().first());
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier)
        m_doc->resizeSelection(dx, dy);
    else
        m_doc->moveSelection(dx, dy);
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)))
        e->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent *e)
{
    const QStringList parts =
        QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFieldMime)))
            .split(QLatin1Char('\t'));
    if (parts.size() != 2)
        return;
    const QPointF l = toLayout(e->position());
    emit dataFieldDropped(parts[0], parts[1], m_doc->bandAt(l.y()), l);
    e->acceptProposedAction();
}
