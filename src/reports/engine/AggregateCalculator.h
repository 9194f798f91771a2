#pragma once

#include "AggregateRange.h"

#include <QVariant>
#include <functional>

struct ExpressionNode;
class ExpressionEvaluator;

// SUM, COUNT, MIN, MAX and AVG over a range of rows: the argument is evaluated with the
// band's data set positioned on each row in turn. Null values are left out.
class AggregateCalculator
{
public:
    using RowSetter = std::function<void(int row)>;

    static QVariant compute(const QString &function, const ExpressionNode *argument,
                            const AggregateRange &range, ExpressionEvaluator &evaluator,
                            const RowSetter &setRow);
};
