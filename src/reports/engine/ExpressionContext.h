#pragma once

#include <QString>
#include <QVariant>

struct ExpressionNode;
class ExpressionEvaluator;

// What an expression can see while a report prepares: data fields, system variables and
// aggregates over the rows of a band.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    // `field` is a Field node: its name is the data set, its field the column
    virtual QVariant fieldValue(const ExpressionNode &field) = 0;
    // `known` is false for a name that is neither a system variable nor a report variable
    virtual QVariant variableValue(const QString &name, bool *known) = 0;
    // function: SUM, COUNT, MIN, MAX or AVG; argument may be null (COUNT); bandName may be empty
    virtual QVariant aggregate(const QString &function, const ExpressionNode *argument,
                               const QString &bandName, ExpressionEvaluator &evaluator) = 0;
    // A computation that could not be done as written (overflow, division by zero)
    virtual void warn(const QString &text) { Q_UNUSED(text) }
};
