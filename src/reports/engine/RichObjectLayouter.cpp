#include "RichObjectLayouter.h"

#include "ChartPainter.h"
#include "ReportDataSources.h"
#include "ReportLimits.h"
#include "RichTextDocument.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ChartPainting {

namespace {
ChartPainter &installed()
{
    static ChartPainter p;
    return p;
}
} // namespace

void install(ChartPainter painter)
{
    installed() = std::move(painter);
}

const ChartPainter &painter()
{
    return installed();
}

} // namespace ChartPainting

namespace {

void addText(const QRectF &rect, const QString &text, const ReportFont &font, int alignment,
             QList<PagePrimitive> &items)
{
    PagePrimitive p;
    p.kind = PagePrimitive::Kind::Text;
    p.rect = rect;
    p.text = text;
    p.font = font;
    p.alignment = alignment;
    items.append(p);
}

void addFrameRect(const QRectF &rect, const QColor &pen, const QColor &fill,
                  QList<PagePrimitive> &items)
{
    PagePrimitive p;
    p.kind = PagePrimitive::Kind::Rect;
    p.rect = rect;
    p.penColor = pen;
    p.penWidth = pen.isValid() ? 1 : 0;
    p.fillColor = fill;
    items.append(p);
}

void addPicture(const QRectF &rect, const QImage &image, QList<PagePrimitive> &items)
{
    PagePrimitive p;
    p.kind = PagePrimitive::Kind::Picture;
    p.rect = rect;
    p.image = image;
    p.keepAspectRatio = false;
    p.stretched = true;
    items.append(p);
}

// Rows of a data set grouped by one column, with the sum (or count) of another
struct Grouped
{
    QStringList keys;
    QMap<QString, double> sums;
};

double numberOf(const QVariant &v, bool *ok)
{
    bool good = false;
    double d = v.toDouble(&good);
    if (!good)
        d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

QString keyOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Pictures the engine paints itself: twice the layout's resolution, smooth on paper and
// small in files, but never more pixels than the bound, however large the object
QSize paintedSize(const QSizeF &size)
{
    constexpr double side = 1e6;
    double w = qBound(1.0, size.width() * 2, side), h = qBound(1.0, size.height() * 2, side);
    if (w * h > ReportLimits::paintedPixels) {
        const double f = std::sqrt(ReportLimits::paintedPixels / (w * h));
        w = qMax(1.0, w * f);
        h = qMax(1.0, h * f);
    }
    return QSize(int(w), int(h));
}

} // namespace

void RichObjectLayouter::layout(const ReportObject &o, const QRectF &rect, const QString &value,
                                const ReportDataSources *sources, QList<PagePrimitive> &items,
                                QStringList &warnings)
{
    switch (o.kind) {
    case ReportObject::Kind::CheckBox: {
        const QString v = value.trimmed().toLower();
        const bool checked =
            o.expression.isEmpty()
                ? o.checked
                : (v == QLatin1String("true") || v == QLatin1String("evet") || (v.toDouble() != 0));
        checkBox(o, rect, checked, items);
        break;
    }
    case ReportObject::Kind::Barcode: {
        QString error;
        if (!barcode(o, rect, value, items, &error)) {
            warnings.append(QStringLiteral("Barkod çizilemedi (%1): %2").arg(o.name, error));
            PagePrimitive w;
            w.kind = PagePrimitive::Kind::Warning;
            w.rect = rect;
            w.text = QStringLiteral("Barkod: %1").arg(error);
            items.append(w);
        }
        break;
    }
    case ReportObject::Kind::RichText: {
        RichTextDocument parsed;
        parsed.load(value);
        for (const QString &skipped : parsed.skipped())
            warnings.append(QStringLiteral("Zengin metinde atlandı (%1): %2").arg(o.name, skipped));
        if (o.fillColor.isValid())
            addFrameRect(rect, QColor(), o.fillColor, items);
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::RichText;
        p.rect = rect.adjusted(o.gapX, o.gapY, -o.gapX, -o.gapY);
        p.text = value;
        p.font = o.font;
        items.append(p);
        break;
    }
    case ReportObject::Kind::Gradient:
        addPicture(rect, gradient(o, rect.size()), items);
        break;
    case ReportObject::Kind::Chart: {
        QString error;
        const QImage image = chart(o, rect.size(), sources, &error);
        if (image.isNull()) {
            warnings.append(QStringLiteral("Grafik çizilemedi (%1): %2").arg(o.name, error));
            PagePrimitive w;
            w.kind = PagePrimitive::Kind::Warning;
            w.rect = rect;
            w.text = QStringLiteral("Grafik: %1").arg(error);
            items.append(w);
        } else {
            addPicture(rect, image, items);
        }
        break;
    }
    case ReportObject::Kind::CrossTab:
        crossTab(o, rect, sources, items, warnings);
        break;
    default:
        break;
    }
}

void RichObjectLayouter::checkBox(const ReportObject &o, const QRectF &rect, bool checked,
                                  QList<PagePrimitive> &items)
{
    addFrameRect(rect, o.frame.sides ? o.frame.color : QColor(), o.fillColor, items);
    if (!checked)
        return;
    const QRectF r = rect.adjusted(rect.width() * 0.2, rect.height() * 0.2, -rect.width() * 0.2,
                                   -rect.height() * 0.2);
    auto line = [&](QPointF a, QPointF b) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Line;
        p.line = QLineF(a, b);
        p.penColor = o.checkColor;
        p.penWidth = qMax(1.0, qMin(rect.width(), rect.height()) / 9);
        items.append(p);
    };
    if (o.checkStyle == ReportObject::CheckStyle::Cross) {
        line(r.topLeft(), r.bottomRight());
        line(r.bottomLeft(), r.topRight());
    } else {
        const QPointF low(r.left() + r.width() * 0.4, r.bottom());
        line(QPointF(r.left(), r.top() + r.height() * 0.55), low);
        line(low, r.topRight());
    }
}

bool RichObjectLayouter::barcode(const ReportObject &o, const QRectF &rect, const QString &data,
                                 QList<PagePrimitive> &items, QString *error)
{
    const QString type = o.barType.toLower();
    const int symbology = type == QLatin1String("bccodeean13")            ? BARCODE_EANX
                          : type == QLatin1String("bccodeqr")             ? BARCODE_QRCODE
                          : type == QLatin1String("bccode128")            ? BARCODE_CODE128
                          : type == QLatin1String("bccode128a")           ? BARCODE_CODE128
                          : type == QLatin1String("bccode128b")           ? BARCODE_CODE128B
                          : type == QLatin1String("bccode39")             ? BARCODE_CODE39
                          : type == QLatin1String("bccodeean8")           ? BARCODE_EANX
                          : type == QLatin1String("bccode2_5interleaved") ? BARCODE_C25INTER
                                                                          : BARCODE_CODE128;
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("boş veri");
        return false;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                 ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = o.showText ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()),
        0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
        return false;
    }
    const zint_vector *v = symbol->vector;
    double sx = rect.width() / qMax(1.0f, v->width);
    double sy = rect.height() / qMax(1.0f, v->height);
    QPointF origin = rect.topLeft();
    if (symbology == BARCODE_QRCODE) {
        // Square symbols stay square, centred in the object
        sx = sy = qMin(sx, sy);
        origin += QPointF((rect.width() - v->width * sx) / 2, (rect.height() - v->height * sy) / 2);
    }
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::Rect;
        p.rect =
            QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy);
        p.fillColor = r->colour == 8 ? QColor(Qt::white) : QColor(Qt::black);
        items.append(p);
    }
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        ReportFont font = o.font;
        font.pixelSize = qMax(4.0, s->fsize * sy);
        const double width = (s->width > 0 ? s->width : v->width) * sx;
        const double x = origin.x() + s->x * sx;
        // Strings are placed by their baseline
        const QRectF box(x - width / 2, origin.y() + s->y * sy - font.pixelSize, width,
                         font.pixelSize * 1.3);
        addText(box, QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length), font,
                Qt::AlignHCenter | Qt::AlignTop, items);
    }
    return true;
}

QImage RichObjectLayouter::gradient(const ReportObject &o, const QSizeF &size)
{
    const QSize px = paintedSize(size);
    QImage image(px, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF r(QPointF(0, 0), QSizeF(px));
    using G = ReportObject::GradientStyle;
    QGradient g;
    switch (o.gradientStyle) {
    case G::Horizontal:
        g = QLinearGradient(r.topLeft(), r.topRight());
        break;
    case G::Vertical:
        g = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    case G::Elliptic:
    case G::Rectangle:
        g = QRadialGradient(r.center(), qMax(r.width(), r.height()) / 2);
        break;
    case G::VertCenter:
        g = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    case G::HorizCenter:
        g = QLinearGradient(r.topLeft(), r.topRight());
        break;
    }
    if (o.gradientStyle == G::VertCenter || o.gradientStyle == G::HorizCenter) {
        g.setColorAt(0, o.gradientBegin);
        g.setColorAt(0.5, o.gradientEnd);
        g.setColorAt(1, o.gradientBegin);
    } else if (o.gradientStyle == G::Elliptic || o.gradientStyle == G::Rectangle) {
        g.setColorAt(0, o.gradientEnd);
        g.setColorAt(1, o.gradientBegin);
    } else {
        g.setColorAt(0, o.gradientBegin);
        g.setColorAt(1, o.gradientEnd);
    }
    painter.fillRect(r, g);
    return image;
}

static Grouped group(const ReportDataSource *source, const QString &keyField,
                     const QString &valueField)
{
    Grouped out;
    const int key = source->columnIndex(keyField);
    const int value = source->columnIndex(valueField);
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString k = keyOf(source->value(row, key));
        if (!out.sums.contains(k))
            out.keys.append(k);
        bool ok = false;
        const double n = value >= 0 ? numberOf(source->value(row, value), &ok) : 0;
        out.sums[k] += ok ? n : 1;
    }
    return out;
}

QImage RichObjectLayouter::chart(const ReportObject &o, const QSizeF &size,
                                 const ReportDataSources *sources, QString *error)
{
    const QString noWindows = QStringLiteral("grafik için pencere sistemi gerekiyor");
    const ChartPainter &paint = ChartPainting::painter();
    if (!paint) {
        if (error)
            *error = noWindows;
        return {};
    }
    const ReportDataSource *source = sources ? sources->find(o.dataSetName) : nullptr;
    if (!source || source->columnIndex(o.categoryField) < 0) {
        if (error)
            *error = QStringLiteral("veri kümesi veya kategori alanı bulunamadı");
        return {};
    }
    const Grouped grouped = group(source, o.categoryField, o.valueField);
    ChartData data;
    data.kind = o.chartKind;
    data.title = o.text;
    data.titleFont = o.font;
    data.valueName = o.valueField;
    data.keys = grouped.keys;
    for (const QString &k : grouped.keys)
        data.values.append(grouped.sums.value(k));
    data.pixels = paintedSize(size);
    const QImage image = paint(data);
    if (image.isNull() && error)
        *error = noWindows;
    return image;
}

void RichObjectLayouter::crossTab(const ReportObject &o, const QRectF &rect,
                                  const ReportDataSources *sources, QList<PagePrimitive> &items,
                                  QStringList &warnings)
{
    const ReportDataSource *source = sources ? sources->find(o.dataSetName) : nullptr;
    const int rowCol = source ? source->columnIndex(o.rowField) : -1;
    const int colCol = source ? source->columnIndex(o.columnField) : -1;
    if (rowCol < 0 || colCol < 0) {
        // In the designer, or with fields the data set lacks: the layout of an empty table
        warnings.append(QStringLiteral("Çapraz tablonun alanları bulunamadı: %1").arg(o.name));
        addFrameRect(rect, o.frame.color, o.fillColor, items);
        addText(rect.adjusted(2, 1, -2, -1),
                QStringLiteral("%1 × %2 → Σ %3").arg(o.rowField, o.columnField, o.cellField),
                o.font, Qt::AlignCenter, items);
        return;
    }
    const int cellCol = source->columnIndex(o.cellField);
    // Keys are numbered as met and a cell is kept only where data falls: work and memory
    // grow with the data rows, never with rows × columns
    QHash<QString, int> rowIndex, colIndex;
    QHash<QPair<int, int>, double> sums;
    auto indexOf = [](QHash<QString, int> &index, const QString &key) {
        auto it = index.constFind(key);
        if (it == index.constEnd())
            it = index.insert(key, int(index.size()));
        return *it;
    };
    for (int r = 0; r < source->rowCount(); ++r) {
        const int ri = indexOf(rowIndex, keyOf(source->value(r, rowCol)));
        const int ci = indexOf(colIndex, keyOf(source->value(r, colCol)));
        bool ok = false;
        const double n = cellCol >= 0 ? numberOf(source->value(r, cellCol), &ok) : 0;
        sums[{ri, ci}] += ok ? n : 1;
    }
    QStringList rows = rowIndex.keys(), cols = colIndex.keys();
    rows.sort();
    cols.sort();
    if (rows.size() > ReportLimits::crossTabRows || cols.size() > ReportLimits::crossTabColumns) {
        warnings.append(QStringLiteral("Çapraz tablo %1 çok büyük (%2 satır × %3 sütun): yalnız "
                                       "ilk %4 satır ve %5 sütun gösterildi, toplamlar "
                                       "gösterilenlerin toplamıdır.")
                            .arg(o.name)
                            .arg(rows.size())
                            .arg(cols.size())
                            .arg(qMin<qsizetype>(rows.size(), ReportLimits::crossTabRows))
                            .arg(qMin<qsizetype>(cols.size(), ReportLimits::crossTabColumns)));
        rows.resize(qMin<qsizetype>(rows.size(), ReportLimits::crossTabRows));
        cols.resize(qMin<qsizetype>(cols.size(), ReportLimits::crossTabColumns));
    }
    // Where each key is shown, -1 for a key cut off
    QList<int> rowAt(rowIndex.size(), -1), colAt(colIndex.size(), -1);
    for (int i = 0; i < rows.size(); ++i)
        rowAt[rowIndex.value(rows[i])] = i;
    for (int i = 0; i < cols.size(); ++i)
        colAt[colIndex.value(cols[i])] = i;
    QList<QList<QPair<int, double>>> filled(rows.size());
    QList<double> rowTotals(rows.size(), 0), columnTotals(cols.size(), 0);
    double all = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const int r = rowAt[it.key().first], c = colAt[it.key().second];
        if (r < 0 || c < 0)
            continue;
        filled[r].append({c, it.value()});
        rowTotals[r] += it.value();
        columnTotals[c] += it.value();
        all += it.value();
    }

    const double rowHeight = o.font.pixelSize * 1.15 + 4;
    const double cellWidth = qMax(30.0, rect.width() / (cols.size() + 2));
    const int gridRows = int(rows.size()) + 2, gridColumns = int(cols.size()) + 2;
    const QRectF whole(rect.topLeft(), QSizeF(cellWidth * gridColumns, rowHeight * gridRows));
    // Fills and rules of the whole grid at once: a few primitives, however many cells
    const QColor headerFill(0xE8, 0xEC, 0xF2);
    addFrameRect(QRectF(whole.topLeft(), QSizeF(whole.width(), rowHeight)), QColor(), headerFill,
                 items);
    addFrameRect(
        QRectF(whole.left(), whole.top() + rowHeight, cellWidth, whole.height() - rowHeight),
        QColor(), headerFill, items);
    if (o.fillColor.isValid())
        addFrameRect(whole.adjusted(cellWidth, rowHeight, 0, 0), QColor(), o.fillColor, items);
    if (o.frame.color.isValid()) {
        auto rule = [&](const QLineF &line) {
            PagePrimitive p;
            p.kind = PagePrimitive::Kind::Line;
            p.line = line;
            p.penColor = o.frame.color;
            p.penWidth = 1;
            items.append(p);
        };
        for (int r = 0; r <= gridRows; ++r) {
            const double y = whole.top() + r * rowHeight;
            rule(QLineF(whole.left(), y, whole.right(), y));
        }
        for (int c = 0; c <= gridColumns; ++c) {
            const double x = whole.left() + c * cellWidth;
            rule(QLineF(x, whole.top(), x, whole.bottom()));
        }
    }
    auto cell = [&](int r, int c, const QString &text, bool header) {
        if (text.isEmpty())
            return;
        const QRectF box(rect.left() + c * cellWidth, rect.top() + r * rowHeight, cellWidth,
                         rowHeight);
        ReportFont f = o.font;
        f.bold = header;
        addText(box.adjusted(2, 1, -2, -1), text, f,
                (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, items);
    };
    auto number = [](double v) {
        return QLocale(QLocale::Turkish).toString(v, 'f', std::trunc(v) == v ? 0 : 2);
    };
    for (int c = 0; c < cols.size(); ++c)
        cell(0, c + 1, cols[c], true);
    cell(0, gridColumns - 1, QStringLiteral("Toplam"), true);
    for (int r = 0; r < rows.size(); ++r) {
        cell(r + 1, 0, rows[r], true);
        std::sort(filled[r].begin(), filled[r].end());
        for (const auto &[c, v] : filled[r])
            cell(r + 1, c + 1, number(v), false);
        cell(r + 1, gridColumns - 1, number(rowTotals[r]), false);
    }
    const int last = gridRows - 1;
    cell(last, 0, QStringLiteral("Toplam"), true);
    for (int c = 0; c < cols.size(); ++c)
        cell(last, c + 1, number(columnTotals[c]), false);
    cell(last, gridColumns - 1, number(all), false);
}
