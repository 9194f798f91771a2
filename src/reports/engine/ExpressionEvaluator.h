#pragma once

#include "ExpressionNode.h"

#include <QList>

class ExpressionContext;

// Evaluates parsed expressions against a context. Errors never throw or trap: an integer
// result that overflows is computed in floating point, a division by zero yields a null
// value, and both are reported to the context as warnings.
class ExpressionEvaluator
{
public:
    explicit ExpressionEvaluator(ExpressionContext &context) : m_context(context) {}

    QVariant evaluate(const ExpressionNode &node);

    static bool isNumeric(const QVariant &v);
    static double toNumber(const QVariant &v);
    static QString toText(const QVariant &v);
    static int compare(const QVariant &a, const QVariant &b);
    static bool isAggregateFunction(const QString &upperName);
    static bool isKnownFunction(const QString &upperName);

    // The functions expressions may call, aggregates first, with how a call is written
    struct FunctionInfo
    {
        QString name; // upper case, as calls are matched
        QString usage;
        bool aggregate = false;
    };
    static const QList<FunctionInfo> &functions();
    // Operands as a warning shows them: short, whatever their length
    static QString shortText(const QVariant &v);

    void warn(const QString &text);

private:
    QVariant evaluateBinary(const ExpressionNode &node);
    QVariant evaluateCall(const ExpressionNode &node);
    QVariant arithmetic(const QString &op, const QVariant &a, const QVariant &b);
    QVariant integerDivision(const QString &op, const QVariant &a, const QVariant &b);
    QVariant negated(const QVariant &v);

    ExpressionContext &m_context;
    int m_depth = 0;
};
