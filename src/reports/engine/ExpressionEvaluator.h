#pragma once

#include "ExpressionNode.h"

class ExpressionContext;

// Evaluates parsed expressions against a context. Errors never throw: an expression
// that cannot be computed yields a null value.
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

private:
    QVariant evaluateBinary(const ExpressionNode &node);
    QVariant evaluateCall(const ExpressionNode &node);

    ExpressionContext &m_context;
    int m_depth = 0;
};
