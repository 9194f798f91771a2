#pragma once

#include "ExpressionNode.h"

// Parses the expression language of the layout's memos (Pascal-like): numbers, 'strings',
// Alias."Field" and <Alias."Field"> references, <Variable>, Page#, operators
// (+ - * / div mod = <> < > <= >= and or not) and function calls.
class ExpressionParser
{
public:
    static ExpressionPtr parse(const QString &text, QString *error);

private:
    explicit ExpressionParser(const QString &text) : m_text(text) {}

    std::unique_ptr<ExpressionNode> parseOr();
    std::unique_ptr<ExpressionNode> parseAnd();
    std::unique_ptr<ExpressionNode> parseNot();
    std::unique_ptr<ExpressionNode> parseComparison();
    std::unique_ptr<ExpressionNode> parseAdditive();
    std::unique_ptr<ExpressionNode> parseMultiplicative();
    std::unique_ptr<ExpressionNode> parseUnary();
    std::unique_ptr<ExpressionNode> parsePrimary();
    std::unique_ptr<ExpressionNode> parseReference(const QString &inner);
    std::unique_ptr<ExpressionNode> parseIdentifierTail(const QString &identifier);

    void skipSpace();
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    bool acceptSymbol(const QString &symbol);
    bool acceptKeyword(const QString &keyword);
    QString readIdentifier();
    QString readQuoted(QChar quote);
    std::unique_ptr<ExpressionNode> fail(const QString &message);
    static std::unique_ptr<ExpressionNode> binary(const QString &op,
                                                  std::unique_ptr<ExpressionNode> left,
                                                  std::unique_ptr<ExpressionNode> right);

    QString m_text;
    int m_pos = 0;
    int m_depth = 0;
    QString m_error;
};
