#pragma once

#include "ExpressionNode.h"

#include <QHash>
#include <QStringList>

struct ReportObject;
class ExpressionEvaluator;

// Replaces the [expression] parts of a memo's text by their formatted values. Memo texts
// are split and parsed once per preparation; a part that does not parse stays as written.
class MemoTextExpander
{
public:
    struct Segment
    {
        QString literal;
        ExpressionPtr expression;
    };

    explicit MemoTextExpander(ExpressionEvaluator &evaluator) : m_evaluator(evaluator) {}

    QString expand(const ReportObject &memo);
    const QList<Segment> &segments(const ReportObject &memo);
    QStringList takeWarnings();

    static QList<Segment> split(const QString &text, const QString &delimiters,
                                QStringList *warnings);

private:
    ExpressionEvaluator &m_evaluator;
    QHash<const ReportObject *, QList<Segment>> m_cache;
    QStringList m_warnings;
};
