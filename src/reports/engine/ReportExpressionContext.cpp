#include "ReportExpressionContext.h"

#include "AggregateCalculator.h"
#include "ExpressionEvaluator.h"
#include "ReportDataSources.h"

ReportExpressionContext::ReportExpressionContext(const ReportDataSources &sources)
    : m_sources(sources), m_now(QDateTime::currentDateTime())
{}

void ReportExpressionContext::setRow(ReportDataSource *source, int row)
{
    if (source)
        m_rows.insert(source, row);
}

int ReportExpressionContext::row(ReportDataSource *source) const
{
    return m_rows.value(source, source ? source->currentRow() : 0);
}

void ReportExpressionContext::setVariable(const QString &name, ExpressionPtr expression)
{
    m_variables.insert(name.trimmed().toLower(), std::move(expression));
}

void ReportExpressionContext::setAggregateRanges(const QHash<QString, AggregateRange> &ranges,
                                                 const QString &defaultBand)
{
    m_ranges = ranges;
    m_defaultBand = defaultBand.toLower();
}

QVariant ReportExpressionContext::fieldValue(const ExpressionNode &node)
{
    // Parsed expressions live as long as the preparation, so the node identifies the column
    auto it = m_columns.find(&node);
    if (it == m_columns.end()) {
        const QString &dataSet = node.name;
        const QString &field = node.field;
        Column c;
        c.source = m_sources.find(dataSet);
        if (!c.source) {
            if (!m_sources.isUnconnected(dataSet))
                warnOnce(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(dataSet));
        } else {
            c.index = c.source->columnIndex(field);
            if (c.index < 0)
                warnOnce(QStringLiteral("Bilinmeyen alan: %1.\"%2\"").arg(dataSet, field));
        }
        it = m_columns.insert(&node, c);
    }
    if (!it->source || it->index < 0)
        return {};
    const int r = row(it->source);
    if (r < 0 || r >= it->source->rowCount())
        return {};
    return it->source->value(r, it->index);
}

QVariant ReportExpressionContext::variableValue(const QString &name, bool *known)
{
    *known = true;
    const QString n = name.toLower();
    if (n == QLatin1String("page#") || n == QLatin1String("page"))
        return qlonglong(m_page);
    if (n == QLatin1String("totalpages#") || n == QLatin1String("totalpages"))
        return qlonglong(m_totalPages);
    if (n == QLatin1String("line#") || n == QLatin1String("line"))
        return qlonglong(m_line);
    if (n == QLatin1String("date"))
        return m_now.date();
    if (n == QLatin1String("time"))
        return m_now.time();
    if (n == QLatin1String("now"))
        return m_now;
    const auto v = m_variables.constFind(n);
    if (v != m_variables.constEnd() && *v && !m_evaluatingVariables.contains(n)) {
        // A variable that refers to itself yields nothing rather than recursing forever
        m_evaluatingVariables.insert(n);
        ExpressionEvaluator evaluator(*this);
        const QVariant value = evaluator.evaluate(**v);
        m_evaluatingVariables.remove(n);
        return value;
    }
    *known = false;
    warnOnce(QStringLiteral("Bilinmeyen değişken: %1").arg(name));
    return {};
}

QVariant ReportExpressionContext::aggregate(const QString &function, const ExpressionNode *argument,
                                            const QString &bandName, ExpressionEvaluator &evaluator)
{
    const QString band = bandName.isEmpty() ? m_defaultBand : bandName.toLower();
    const auto it = m_ranges.constFind(band);
    if (it == m_ranges.constEnd()) {
        if (!bandName.isEmpty())
            warnOnce(QStringLiteral("Toplam için bilinmeyen bant: %1").arg(bandName));
        return function == QLatin1String("COUNT") || function == QLatin1String("SUM")
                   ? QVariant(qlonglong(0))
                   : QVariant();
    }
    const AggregateRange range = *it;
    const int saved = row(range.source);
    const QVariant result = AggregateCalculator::compute(function, argument, range, evaluator,
                                                         [&](int r) { setRow(range.source, r); });
    setRow(range.source, saved);
    return result;
}

void ReportExpressionContext::warnOnce(const QString &text)
{
    if (!m_warned.contains(text)) {
        m_warned.insert(text);
        m_warnings.append(text);
    }
}

QStringList ReportExpressionContext::takeWarnings()
{
    QStringList w;
    w.swap(m_warnings);
    return w;
}
