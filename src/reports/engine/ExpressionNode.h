#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// A parsed expression of a memo: literals, data fields, system variables, operators and
// function calls (aggregates included).
struct ExpressionNode
{
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call };

    Kind kind = Kind::Literal;
    QVariant value; // literal
    QString name;   // data set (field), variable, operator or function name
    QString field;  // field: column name
    std::vector<std::unique_ptr<ExpressionNode>> children;
};

using ExpressionPtr = std::shared_ptr<const ExpressionNode>;
