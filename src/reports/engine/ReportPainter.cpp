#include "ReportPainter.h"

#include "MemoMarkup.h"
#include "RichTextDocument.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace {

QPen penFor(const PagePrimitive &p)
{
    if (!p.penColor.isValid() || p.penWidth <= 0)
        return Qt::NoPen;
    QPen pen(p.penColor, p.penWidth);
    switch (p.penStyle) {
    case ReportFrame::Style::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case ReportFrame::Style::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case ReportFrame::Style::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case ReportFrame::Style::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case ReportFrame::Style::Solid:
    case ReportFrame::Style::Double:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QBrush brushFor(const PagePrimitive &p)
{
    return p.fillColor.isValid() ? QBrush(p.fillColor) : QBrush(Qt::NoBrush);
}

} // namespace

void ReportPainter::paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target,
                              const Options &options)
{
    if (page.width <= 0 || page.height <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.width, target.height() / page.height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PagePrimitive &item : page.items)
        paintItem(painter, item, options);
    painter.restore();
}

void ReportPainter::paintItem(QPainter &painter, const PagePrimitive &p, const Options &options)
{
    switch (p.kind) {
    case PagePrimitive::Kind::Text: {
        if (!p.markup.isEmpty()) {
            paintMarkup(painter, p);
            break;
        }
        painter.save();
        painter.setFont(p.font.toQFont());
        painter.setPen(p.font.color.isValid() ? p.font.color : QColor(Qt::black));
        // Text stays inside its object, as on the designed page
        painter.setClipRect(p.rect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
        int flags = p.alignment;
        if (p.wordWrap)
            flags |= Qt::TextWordWrap;
        painter.drawText(p.rect, flags, p.text);
        painter.restore();
        break;
    }
    case PagePrimitive::Kind::RichText: {
        painter.save();
        painter.setClipRect(p.rect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
        painter.translate(p.rect.topLeft());
        RichTextDocument doc;
        doc.setDefaultFont(p.font.toQFont());
        doc.setDocumentMargin(0);
        doc.setTextWidth(p.rect.width());
        doc.load(p.text);
        doc.drawContents(&painter, QRectF(QPointF(0, 0), p.rect.size()));
        painter.restore();
        break;
    }
    case PagePrimitive::Kind::Line:
        painter.setPen(penFor(p));
        painter.drawLine(p.line);
        break;
    case PagePrimitive::Kind::Rect:
        painter.setPen(penFor(p));
        painter.setBrush(brushFor(p));
        if (p.cornerRadius > 0)
            painter.drawRoundedRect(p.rect, p.cornerRadius, p.cornerRadius);
        else
            painter.drawRect(p.rect);
        painter.setBrush(Qt::NoBrush);
        break;
    case PagePrimitive::Kind::Ellipse:
        painter.setPen(penFor(p));
        painter.setBrush(brushFor(p));
        painter.drawEllipse(p.rect);
        painter.setBrush(Qt::NoBrush);
        break;
    case PagePrimitive::Kind::Polygon:
        painter.setPen(penFor(p));
        painter.setBrush(brushFor(p));
        painter.drawPolygon(p.polygon);
        painter.setBrush(Qt::NoBrush);
        break;
    case PagePrimitive::Kind::Picture:
        paintPicture(painter, p);
        break;
    case PagePrimitive::Kind::Warning:
        if (options.showWarnings) {
            painter.save();
            painter.setPen(QPen(QColor(0xC0, 0x10, 0x10), 1, Qt::DashLine));
            painter.setBrush(QColor(0xFF, 0xF4, 0xC0));
            painter.drawRect(p.rect);
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(10);
            painter.setFont(f);
            painter.setPen(QColor(0xC0, 0x10, 0x10));
            painter.setClipRect(p.rect);
            painter.drawText(p.rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap,
                             QStringLiteral("⚠ ") + p.text);
            painter.restore();
        }
        break;
    }
}

void ReportPainter::paintMarkup(QPainter &painter, const PagePrimitive &p)
{
    QTextDocument doc;
    MemoMarkup::fill(doc, p.markup, p.font, p.alignment, p.wordWrap, p.rect.width());
    const QSizeF size = doc.size();
    QPointF origin = p.rect.topLeft();
    if (p.alignment & Qt::AlignBottom)
        origin.ry() += p.rect.height() - size.height();
    else if (p.alignment & Qt::AlignVCenter)
        origin.ry() += (p.rect.height() - size.height()) / 2;
    if (!p.wordWrap) {
        // Unwrapped lines are placed by the object's alignment, as plain text is
        if (p.alignment & Qt::AlignRight)
            origin.rx() += p.rect.width() - size.width();
        else if (p.alignment & Qt::AlignHCenter)
            origin.rx() += (p.rect.width() - size.width()) / 2;
    }
    painter.save();
    painter.setClipRect(p.rect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    painter.translate(origin);
    doc.drawContents(&painter);
    painter.restore();
}

void ReportPainter::paintPicture(QPainter &painter, const PagePrimitive &p)
{
    if (p.image.isNull())
        return;
    QRectF target = p.rect;
    const QSizeF natural(p.image.width(), p.image.height());
    if (!p.stretched) {
        target.setSize(natural);
    } else if (p.keepAspectRatio) {
        const QSizeF fitted = natural.scaled(p.rect.size(), Qt::KeepAspectRatio);
        target.setSize(fitted);
    }
    if (p.center)
        target.moveCenter(p.rect.center());
    painter.save();
    painter.setClipRect(p.rect, Qt::IntersectClip);
    painter.drawImage(target, p.image);
    painter.restore();
}
