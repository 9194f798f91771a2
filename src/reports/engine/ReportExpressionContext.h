#pragma once

#include "AggregateRange.h"
#include "ExpressionContext.h"
#include "ExpressionNode.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

class ReportDataSources;
class ReportDataSource;

// The expression context during preparation: data set cursors, page and line numbers,
// the time of the run, report variables, and the row ranges aggregates cover.
class ReportExpressionContext : public ExpressionContext
{
public:
    explicit ReportExpressionContext(const ReportDataSources &sources);

    struct SystemVariable
    {
        QString name;
        QString description;
    };
    // Page#, TotalPages#, Line#, Date, Time, Now
    static const QList<SystemVariable> &systemVariables();

    void setRow(ReportDataSource *source, int row);
    int row(ReportDataSource *source) const;
    void setPageNumber(int page) { m_page = page; }
    void setTotalPages(int total) { m_totalPages = total; }
    void setLineNumber(int line) { m_line = line; }
    void setNow(const QDateTime &now) { m_now = now; }
    void setVariable(const QString &name, ExpressionPtr expression);

    // Aggregates without a band name use `defaultBand`; band names ignore letter case
    void setAggregateRanges(const QHash<QString, AggregateRange> &ranges,
                            const QString &defaultBand);

    QVariant fieldValue(const ExpressionNode &field) override;
    QVariant variableValue(const QString &name, bool *known) override;
    QVariant aggregate(const QString &function, const ExpressionNode *argument,
                       const QString &bandName, ExpressionEvaluator &evaluator) override;
    void warn(const QString &text) override { warnOnce(text); }

    QStringList takeWarnings();

private:
    struct Column
    {
        ReportDataSource *source = nullptr;
        int index = -1;
    };
    void warnOnce(const QString &text);

    const ReportDataSources &m_sources;
    QHash<ReportDataSource *, int> m_rows;
    QHash<const ExpressionNode *, Column> m_columns;
    QHash<QString, ExpressionPtr> m_variables;
    QSet<QString> m_evaluatingVariables;
    QHash<QString, AggregateRange> m_ranges;
    QString m_defaultBand;
    int m_page = 1;
    int m_totalPages = 0;
    int m_line = 0;
    QDateTime m_now;
    QSet<QString> m_warned;
    QStringList m_warnings;
};
