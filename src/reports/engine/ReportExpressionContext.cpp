#include "ReportExpressionContext.h"

#include "AggregateCalculator.h"
#include "ExpressionEvaluator.h"
#include "ReportDataSources.h"

namespace {
enum class System { Page, TotalPages, Line, Date, Time, Now };
struct SystemVariableEntry
{
    const char *name;
    const char *alias; // lower case; the older spelling without '#'
    const char *description;
    System which;
};
// The variables every report sees; the designer lists them from here
const SystemVariableEntry systemVariableTable[] = {
    {"Page#", "page", "Sayfa numarası", System::Page},
    {"TotalPages#", "totalpages", "Toplam sayfa sayısı", System::TotalPages},
    {"Line#", "line", "Veri bandındaki satır numarası", System::Line},
    {"Date", nullptr, "Raporun hazırlandığı tarih", System::Date},
    {"Time", nullptr, "Raporun hazırlandığı saat", System::Time},
    {"Now", nullptr, "Raporun hazırlandığı tarih ve saat", System::Now},
};
} // namespace

const QList<ReportExpressionContext::SystemVariable> &ReportExpressionContext::systemVariables()
{
    static const QList<SystemVariable> list = [] {
        QList<SystemVariable> l;
        for (const SystemVariableEntry &e : systemVariableTable)
            l.append({QLatin1String(e.name), QString::fromUtf8(e.description)});
        return l;
    }();
    return list;
}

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
    for (const SystemVariableEntry &sv : systemVariableTable) {
        if (n.compare(QLatin1String(sv.name), Qt::CaseInsensitive) != 0 &&
            !(sv.alias && n == QLatin1String(sv.alias)))
            continue;
        switch (sv.which) {
        case System::Page:
            return qlonglong(m_page);
        case System::TotalPages:
            return qlonglong(m_totalPages);
        case System::Line:
            return qlonglong(m_line);
        case System::Date:
            return m_now.date();
        case System::Time:
            return m_now.time();
        case System::Now:
            return m_now;
        }
    }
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
