#include "PreparedReportDumper.h"

namespace {

QString n(double v)
{
    const QString s = QString::number(v, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('"'), QLatin1String("\\\""));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString color(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

QString rect(const QRectF &r)
{
    return n(r.x()) + QLatin1Char(',') + n(r.y()) + QLatin1Char(' ') + n(r.width()) +
           QLatin1Char('x') + n(r.height());
}

QString alignment(int a)
{
    QString h = (a & Qt::AlignRight)     ? QStringLiteral("right")
                : (a & Qt::AlignHCenter) ? QStringLiteral("center")
                : (a & Qt::AlignJustify) ? QStringLiteral("block")
                                         : QStringLiteral("left");
    QString v = (a & Qt::AlignBottom)    ? QStringLiteral("bottom")
                : (a & Qt::AlignVCenter) ? QStringLiteral("center")
                                         : QStringLiteral("top");
    return h + QLatin1Char(',') + v;
}

QString pen(const PagePrimitive &p)
{
    return QStringLiteral("pen %1 %2 style %3")
        .arg(color(p.penColor), n(p.penWidth))
        .arg(int(p.penStyle));
}

} // namespace

void PreparedReportDumper::dumpItem(const PagePrimitive &p, QTextStream &out)
{
    switch (p.kind) {
    case PagePrimitive::Kind::Text: {
        QString style;
        style += p.font.bold ? QLatin1Char('b') : QLatin1Char('-');
        style += p.font.italic ? QLatin1Char('i') : QLatin1Char('-');
        style += p.font.underline ? QLatin1Char('u') : QLatin1Char('-');
        style += p.font.strikeOut ? QLatin1Char('s') : QLatin1Char('-');
        out << "  text " << rect(p.rect) << " font " << quoted(p.font.family) << ' '
            << n(p.font.pixelSize) << ' ' << style << ' ' << color(p.font.color) << " align "
            << alignment(p.alignment) << (p.wordWrap ? " wrap " : " nowrap ") << quoted(p.text)
            << '\n';
        break;
    }
    case PagePrimitive::Kind::Line:
        out << "  line " << n(p.line.x1()) << ',' << n(p.line.y1()) << " -> " << n(p.line.x2())
            << ',' << n(p.line.y2()) << ' ' << pen(p) << '\n';
        break;
    case PagePrimitive::Kind::Rect:
        out << "  rect " << rect(p.rect) << ' ' << pen(p) << " fill " << color(p.fillColor)
            << " radius " << n(p.cornerRadius) << '\n';
        break;
    case PagePrimitive::Kind::Ellipse:
        out << "  ellipse " << rect(p.rect) << ' ' << pen(p) << " fill " << color(p.fillColor)
            << '\n';
        break;
    case PagePrimitive::Kind::Polygon: {
        out << "  polygon";
        for (const QPointF &pt : p.polygon)
            out << ' ' << n(pt.x()) << ',' << n(pt.y());
        out << ' ' << pen(p) << " fill " << color(p.fillColor) << '\n';
        break;
    }
    case PagePrimitive::Kind::Picture:
        out << "  picture " << rect(p.rect) << " image " << p.image.width() << 'x'
            << p.image.height() << (p.keepAspectRatio ? " keep-aspect" : "")
            << (p.stretched ? " stretched" : "") << (p.center ? " center" : "") << '\n';
        break;
    case PagePrimitive::Kind::Warning:
        out << "  warning " << rect(p.rect) << ' ' << quoted(p.text) << '\n';
        break;
    case PagePrimitive::Kind::RichText:
        out << "  richtext " << rect(p.rect) << ' ' << quoted(p.text) << '\n';
        break;
    }
}

void PreparedReportDumper::dump(const PreparedReport &report, QTextStream &out)
{
    if (!report.ok())
        out << "error " << quoted(report.error) << '\n';
    out << "pages " << report.pages.size() << '\n';
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        out << "page " << (i + 1) << " size " << n(page.width) << 'x' << n(page.height) << '\n';
        for (const PagePrimitive &item : page.items)
            dumpItem(item, out);
    }
    for (const QString &w : report.warnings)
        out << "warning " << quoted(w) << '\n';
}

QString PreparedReportDumper::dumpToString(const PreparedReport &report)
{
    QString s;
    QTextStream out(&s);
    dump(report, out);
    out.flush();
    return s;
}
