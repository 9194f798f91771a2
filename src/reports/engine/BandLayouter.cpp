#include "BandLayouter.h"

#include "MemoMarkup.h"
#include "MemoTextExpander.h"
#include "PictureDecoder.h"
#include "RichObjectLayouter.h"

namespace {

bool isText(const ReportObject &o)
{
    return o.kind == ReportObject::Kind::Memo || o.kind == ReportObject::Kind::SysMemo;
}

// Objects whose text holds [expressions] to expand before drawing
bool hasText(const ReportObject &o)
{
    return isText(o) || o.kind == ReportObject::Kind::Barcode ||
           o.kind == ReportObject::Kind::RichText;
}

int alignmentOf(const ReportObject &o)
{
    int a = 0;
    switch (o.hAlign) {
    case ReportObject::HAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case ReportObject::HAlign::Right:
        a |= Qt::AlignRight;
        break;
    case ReportObject::HAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    case ReportObject::HAlign::Block:
        a |= Qt::AlignJustify;
        break;
    }
    switch (o.vAlign) {
    case ReportObject::VAlign::Top:
        a |= Qt::AlignTop;
        break;
    case ReportObject::VAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    case ReportObject::VAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    }
    return a;
}

constexpr double epsilon = 0.01;

} // namespace

double BandLayouter::measureTextHeight(const ReportObject &memo, const QString &tagged)
{
    const QString text = memo.allowHtmlTags && MemoMarkup::hasMarkup(tagged)
                             ? MemoMarkup::plainText(tagged)
                             : tagged;
    if (text.isEmpty())
        return 0;
    auto it = m_metrics.find(&memo);
    if (it == m_metrics.end())
        it = m_metrics.insert(&memo, std::make_shared<QFontMetricsF>(memo.font.toQFont()));
    const QFontMetricsF &metrics = **it;
    const double width = qMax(1.0, memo.width - 2 * memo.gapX);
    // Most cells hold one short line: measuring its advance is much cheaper than wrapping
    if (!text.contains(QLatin1Char('\n')) &&
        (!memo.wordWrap || metrics.horizontalAdvance(text) <= width))
        return metrics.height() + 2 * memo.gapY;
    int flags = alignmentOf(memo);
    if (memo.wordWrap)
        flags |= Qt::TextWordWrap;
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text).height() + 2 * memo.gapY;
}

BandInstance BandLayouter::layout(const ReportBand &band)
{
    BandInstance instance;
    instance.height = band.height;
    const int n = int(band.objects.size());
    QList<QString> texts(n);
    QList<double> heights(n);
    QList<double> growth(n, 0.0);

    for (int i = 0; i < n; ++i) {
        const ReportObject &o = band.objects[i];
        heights[i] = o.height;
        if (!o.visible || !hasText(o))
            continue;
        texts[i] = expandText(o);
        if (isText(o) && band.stretched &&
            o.stretchMode != ReportObject::StretchMode::DontStretch) {
            heights[i] = qMax(o.height, measureTextHeight(o, texts[i]));
            growth[i] = heights[i] - o.height;
        }
    }

    // Objects below a grown memo move down with it
    QList<double> shift(n, 0.0);
    if (band.stretched) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (growth[j] > 0 && j != i &&
                    band.objects[i].top >= band.objects[j].top + band.objects[j].height - epsilon)
                    shift[i] = qMax(shift[i], growth[j]);
            }
        }
        for (int i = 0; i < n; ++i) {
            if (band.objects[i].visible)
                instance.height =
                    qMax(instance.height, band.objects[i].top + shift[i] + heights[i]);
        }
        for (int i = 0; i < n; ++i) {
            const ReportObject &o = band.objects[i];
            if (isText(o) && o.stretchMode == ReportObject::StretchMode::MaxHeight)
                heights[i] = qMax(heights[i], instance.height - o.top - shift[i]);
        }
    }

    for (int i = 0; i < n; ++i) {
        const ReportObject &o = band.objects[i];
        if (!o.visible)
            continue;
        addObject(o, QRectF(o.left, o.top + shift[i], o.width, heights[i]), texts[i],
                  instance.items);
    }
    return instance;
}

QList<PagePrimitive> BandLayouter::primitivesFor(const ReportObject &object, const QRectF &rect,
                                                 const QString &text)
{
    QList<PagePrimitive> items;
    m_designing = true;
    addObject(object, rect, text, items);
    m_designing = false;
    return items;
}

QList<PagePrimitive> BandLayouter::layoutObjects(const QList<ReportObject> &objects)
{
    QList<PagePrimitive> items;
    for (const ReportObject &o : objects) {
        if (!o.visible)
            continue;
        addObject(o, QRectF(o.left, o.top, o.width, o.height),
                  hasText(o) ? expandText(o) : QString(), items);
    }
    return items;
}

void BandLayouter::addObject(const ReportObject &object, const QRectF &rect, const QString &text,
                             QList<PagePrimitive> &items)
{
    switch (object.kind) {
    case ReportObject::Kind::Memo:
    case ReportObject::Kind::SysMemo:
        addMemo(object, rect, text, items);
        break;
    case ReportObject::Kind::Line: {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Line;
        p.line =
            QLineF(rect.left(), rect.top(), rect.left() + object.width, rect.top() + object.height);
        p.penColor = object.frame.color;
        p.penWidth = object.frame.width;
        p.penStyle = object.frame.style;
        items.append(p);
        break;
    }
    case ReportObject::Kind::Shape:
        addShape(object, rect, items);
        break;
    case ReportObject::Kind::Picture:
        addPicture(object, rect, items);
        break;
    case ReportObject::Kind::CheckBox:
    case ReportObject::Kind::Barcode:
    case ReportObject::Kind::RichText:
    case ReportObject::Kind::Gradient:
    case ReportObject::Kind::Chart:
    case ReportObject::Kind::CrossTab:
        addRichObject(object, rect, text, items);
        break;
    case ReportObject::Kind::Unsupported:
        warnOnce(
            object,
            QStringLiteral("Desteklenmeyen nesne: %1 (%2)").arg(object.className, object.name));
        addWarning(rect, QStringLiteral("Desteklenmeyen nesne: %1").arg(object.className), items);
        break;
    }
}

void BandLayouter::addMemo(const ReportObject &object, const QRectF &rect, const QString &text,
                           QList<PagePrimitive> &items)
{
    // A full solid frame and the fill make one rectangle: far fewer items on long lists
    const ReportFrame &frame = object.frame;
    const bool boxed = frame.sides == ReportFrame::All && frame.width > 0 &&
                       frame.style == ReportFrame::Style::Solid;
    if (object.fillColor.isValid() || boxed) {
        PagePrimitive box;
        box.kind = PagePrimitive::Kind::Rect;
        box.rect = rect;
        box.fillColor = object.fillColor;
        if (boxed) {
            box.penColor = frame.color;
            box.penWidth = frame.width;
        }
        items.append(box);
    }
    if (!text.isEmpty()) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Text;
        p.rect = rect.adjusted(object.gapX, object.gapY, -object.gapX, -object.gapY);
        p.text = text;
        if (object.allowHtmlTags && MemoMarkup::hasMarkup(text)) {
            p.markup = text;
            p.text = MemoMarkup::plainText(text);
        }
        p.font = object.font;
        p.alignment = alignmentOf(object);
        p.wordWrap = object.wordWrap;
        items.append(p);
    }
    if (!boxed)
        addFrame(frame, rect, items);
}

void BandLayouter::addFrame(const ReportFrame &frame, const QRectF &r, QList<PagePrimitive> &items)
{
    if (frame.sides == 0 || frame.width <= 0)
        return;
    auto edge = [&](const QLineF &line) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Line;
        p.line = line;
        p.penColor = frame.color;
        p.penWidth = frame.width;
        p.penStyle = frame.style;
        items.append(p);
    };
    if (frame.sides & ReportFrame::Top)
        edge(QLineF(r.topLeft(), r.topRight()));
    if (frame.sides & ReportFrame::Bottom)
        edge(QLineF(r.bottomLeft(), r.bottomRight()));
    if (frame.sides & ReportFrame::Left)
        edge(QLineF(r.topLeft(), r.bottomLeft()));
    if (frame.sides & ReportFrame::Right)
        edge(QLineF(r.topRight(), r.bottomRight()));
}

void BandLayouter::addShape(const ReportObject &object, const QRectF &r,
                            QList<PagePrimitive> &items)
{
    PagePrimitive p;
    p.penColor = object.frame.color;
    p.penWidth = object.frame.width;
    p.penStyle = object.frame.style;
    p.fillColor = object.fillColor;
    p.rect = r;
    switch (object.shape) {
    case ReportObject::ShapeKind::Rectangle:
        p.kind = PagePrimitive::Kind::Rect;
        break;
    case ReportObject::ShapeKind::RoundRectangle:
        p.kind = PagePrimitive::Kind::Rect;
        p.cornerRadius = qMin(r.width(), r.height()) / 4;
        break;
    case ReportObject::ShapeKind::Ellipse:
        p.kind = PagePrimitive::Kind::Ellipse;
        break;
    case ReportObject::ShapeKind::Triangle:
        p.kind = PagePrimitive::Kind::Polygon;
        p.polygon << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
        break;
    case ReportObject::ShapeKind::Diamond:
        p.kind = PagePrimitive::Kind::Polygon;
        p.polygon << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
                  << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
        break;
    case ReportObject::ShapeKind::Diagonal1:
        p.kind = PagePrimitive::Kind::Line;
        p.line = QLineF(r.bottomLeft(), r.topRight());
        break;
    case ReportObject::ShapeKind::Diagonal2:
        p.kind = PagePrimitive::Kind::Line;
        p.line = QLineF(r.topLeft(), r.bottomRight());
        break;
    }
    items.append(p);
}

void BandLayouter::addPicture(const ReportObject &object, const QRectF &rect,
                              QList<PagePrimitive> &items)
{
    auto it = m_pictures.find(&object);
    QString refusal;
    if (it == m_pictures.end())
        it = m_pictures.insert(&object, PictureDecoder::decode(object.pictureData, &refusal));
    if (object.fillColor.isValid()) {
        PagePrimitive fill;
        fill.kind = PagePrimitive::Kind::Rect;
        fill.rect = rect;
        fill.fillColor = object.fillColor;
        items.append(fill);
    }
    if (!it->isNull()) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Picture;
        p.rect = rect;
        p.image = *it;
        p.keepAspectRatio = object.keepAspectRatio;
        p.stretched = object.stretched;
        p.center = object.center;
        items.append(p);
    } else if (!object.pictureData.isEmpty()) {
        warnOnce(object, refusal.isEmpty()
                             ? QStringLiteral("Resim okunamadı: %1").arg(object.name)
                             : QStringLiteral("Resim çizilmedi: %1, %2").arg(object.name, refusal));
        addWarning(rect, QStringLiteral("Resim okunamadı"), items);
    }
    addFrame(object.frame, rect, items);
}

void BandLayouter::addWarning(const QRectF &rect, const QString &text, QList<PagePrimitive> &items)
{
    PagePrimitive p;
    p.kind = PagePrimitive::Kind::Warning;
    p.rect = rect;
    p.text = text;
    items.append(p);
}

void BandLayouter::warnOnce(const ReportObject &object, const QString &text)
{
    if (!m_warned.contains(&object)) {
        m_warned.insert(&object);
        m_warnings.append(text);
    }
}

QStringList BandLayouter::takeWarnings()
{
    QStringList w = m_expander.takeWarnings();
    w += m_warnings;
    m_warnings.clear();
    return w;
}

QString BandLayouter::expandText(const ReportObject &object)
{
    QString text = m_expander.expand(object);
    if (!isText(object))
        return text;
    // A page shows so many lines of so many characters; laying out megabytes beyond them
    // would only cost time. No glyph is narrower than a fifth of the font's size.
    const double size = qMax(1.0, object.font.pixelSize);
    const double lines = m_pageContentHeight / size + 1;
    const double perLine = qMax(1.0, object.width) / (0.2 * size) + 1;
    qsizetype shown = qsizetype(qMin(lines * (perLine + 1), 1e9));
    if (text.size() > shown) {
        warnOnce(object, QStringLiteral("\"%1\" metni çok uzun (%2 karakter): sayfaya "
                                        "sığabilecek ilk %3 karakteri basıldı.")
                             .arg(object.name)
                             .arg(text.size())
                             .arg(shown));
        if (text[shown - 1].isHighSurrogate())
            --shown;
        // A copy, not a truncation: the page keeps the short text, not the long one's memory
        text = text.left(shown);
    }
    return text;
}

QString BandLayouter::valueOf(const ReportObject &object, const QString &text)
{
    if (object.expression.isEmpty() || m_designing)
        return text;
    auto it = m_expressions.find(&object);
    if (it == m_expressions.end()) {
        ReportObject memo;
        memo.kind = ReportObject::Kind::Memo;
        memo.name = object.name;
        memo.text = QLatin1Char('[') + object.expression + QLatin1Char(']');
        it = m_expressions.insert(&object, memo);
    }
    return m_expander.expand(*it);
}

void BandLayouter::addRichObject(const ReportObject &object, const QRectF &rect,
                                 const QString &text, QList<PagePrimitive> &items)
{
    QStringList warnings;
    if (m_designing && object.kind == ReportObject::Kind::CheckBox) {
        RichObjectLayouter::checkBox(object, rect, object.checked, items);
    } else if (m_designing && object.kind == ReportObject::Kind::Chart) {
        // No rows while designing: the chart's place and what it will show
        PagePrimitive box;
        box.kind = PagePrimitive::Kind::Rect;
        box.rect = rect;
        box.penColor = QColor(0x90, 0x98, 0xA4);
        box.fillColor = QColor(0xF2, 0xF5, 0xF9);
        items.append(box);
        PagePrimitive label;
        label.kind = PagePrimitive::Kind::Text;
        label.rect = rect.adjusted(4, 4, -4, -4);
        label.text = QStringLiteral("Grafik: %1\n%2 / %3")
                         .arg(object.text, object.categoryField, object.valueField);
        label.font = object.font;
        label.alignment = Qt::AlignCenter;
        label.wordWrap = true;
        items.append(label);
    } else {
        RichObjectLayouter::layout(object, rect, valueOf(object, text), m_sources, items, warnings);
    }
    for (const QString &w : warnings)
        warnOnce(object, w);
    if (object.kind != ReportObject::Kind::CheckBox && object.kind != ReportObject::Kind::CrossTab)
        addFrame(object.frame, rect, items);
}
