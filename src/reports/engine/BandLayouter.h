#pragma once

#include "BandInstance.h"
#include "ReportBand.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>

class MemoTextExpander;
class ReportDataSources;

// Lays out one band for the current data: expands memo texts, grows stretching memos and
// the band with them, shifts objects below, and turns objects into primitives.
class BandLayouter
{
public:
    explicit BandLayouter(MemoTextExpander &expander) : m_expander(expander) {}

    // Charts and cross tables read their rows here
    void setDataSources(const ReportDataSources *sources) { m_sources = sources; }

    // The height a memo may take on a page: no more of its text than fits there is laid out
    void setPageContentHeight(double height) { m_pageContentHeight = height; }

    BandInstance layout(const ReportBand &band);
    QList<PagePrimitive> layoutObjects(const QList<ReportObject> &objects);
    QStringList takeWarnings();
    // The primitives of one object at `rect` showing `text` as it stands (the designer)
    QList<PagePrimitive> primitivesFor(const ReportObject &object, const QRectF &rect,
                                       const QString &text);

    double measureTextHeight(const ReportObject &memo, const QString &text);

private:
    void addObject(const ReportObject &object, const QRectF &rect, const QString &text,
                   QList<PagePrimitive> &items);
    void addMemo(const ReportObject &object, const QRectF &rect, const QString &text,
                 QList<PagePrimitive> &items);
    void addFrame(const ReportFrame &frame, const QRectF &rect, QList<PagePrimitive> &items);
    void addShape(const ReportObject &object, const QRectF &rect, QList<PagePrimitive> &items);
    void addPicture(const ReportObject &object, const QRectF &rect, QList<PagePrimitive> &items);
    void addRichObject(const ReportObject &object, const QRectF &rect, const QString &text,
                       QList<PagePrimitive> &items);
    void addWarning(const QRectF &rect, const QString &text, QList<PagePrimitive> &items);
    void warnOnce(const ReportObject &object, const QString &text);

    QString valueOf(const ReportObject &object, const QString &text);
    QString expandText(const ReportObject &object);

    MemoTextExpander &m_expander;
    const ReportDataSources *m_sources = nullptr;
    bool m_designing = false;
    double m_pageContentHeight = 1123;
    // Expressions of check boxes and barcodes, as memos the expander can evaluate
    QHash<const ReportObject *, ReportObject> m_expressions;
    QHash<const ReportObject *, QImage> m_pictures;
    QHash<const ReportObject *, std::shared_ptr<QFontMetricsF>> m_metrics;
    QSet<const ReportObject *> m_warned;
    QStringList m_warnings;
};
