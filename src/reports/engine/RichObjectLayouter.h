#pragma once

#include "PagePrimitive.h"
#include "ReportObject.h"

#include <QList>
#include <QStringList>

class ReportDataSources;

// Primitives of the richer objects: check boxes, barcodes (libzint), rich text, gradients,
// charts (Qt Charts) and cross tables. `value` is the object's text or expression already
// evaluated; charts and cross tables read their data set's rows.
class RichObjectLayouter
{
public:
    static void layout(const ReportObject &object, const QRectF &rect, const QString &value,
                       const ReportDataSources *sources, QList<PagePrimitive> &items,
                       QStringList &warnings);

    static void checkBox(const ReportObject &object, const QRectF &rect, bool checked,
                         QList<PagePrimitive> &items);
    static bool barcode(const ReportObject &object, const QRectF &rect, const QString &data,
                        QList<PagePrimitive> &items, QString *error);
    static QImage gradient(const ReportObject &object, const QSizeF &size);
    static QImage chart(const ReportObject &object, const QSizeF &size,
                        const ReportDataSources *sources, QString *error);
    static void crossTab(const ReportObject &object, const QRectF &rect,
                         const ReportDataSources *sources, QList<PagePrimitive> &items,
                         QStringList &warnings);
};
