#include "ExpressionParser.h"

namespace {
constexpr int maxDepth = 200;

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

// Messages quote the source, but a memo may be megabytes long
QString quoted(const QString &source)
{
    constexpr int longest = 80;
    return source.size() <= longest ? source : source.left(longest) + QStringLiteral("…");
}
} // namespace

ExpressionPtr ExpressionParser::parse(const QString &text, QString *error)
{
    ExpressionParser p(text);
    auto node = p.parseOr();
    if (node && !p.atEnd())
        node = p.fail(QStringLiteral("beklenmeyen karakter: '%1'").arg(p.m_text.mid(p.m_pos, 10)));
    if (!node) {
        if (error)
            *error = QStringLiteral("İfade çözümlenemedi: %1 (%2)").arg(quoted(text), p.m_error);
        return nullptr;
    }
    return ExpressionPtr(node.release());
}

std::unique_ptr<ExpressionNode> ExpressionParser::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return nullptr;
}

void ExpressionParser::skipSpace()
{
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
        ++m_pos;
}

bool ExpressionParser::acceptSymbol(const QString &symbol)
{
    skipSpace();
    if (m_text.mid(m_pos, symbol.size()) == symbol) {
        m_pos += int(symbol.size());
        return true;
    }
    return false;
}

bool ExpressionParser::acceptKeyword(const QString &keyword)
{
    skipSpace();
    const int end = m_pos + int(keyword.size());
    if (m_text.mid(m_pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
        return false;
    if (end < m_text.size() && isIdentifierPart(m_text[end]))
        return false;
    m_pos = end;
    return true;
}

QString ExpressionParser::readIdentifier()
{
    skipSpace();
    const int start = m_pos;
    if (m_pos < m_text.size() && isIdentifierStart(m_text[m_pos])) {
        while (m_pos < m_text.size() && isIdentifierPart(m_text[m_pos]))
            ++m_pos;
    }
    return m_text.mid(start, m_pos - start);
}

QString ExpressionParser::readQuoted(QChar quote)
{
    // The opening quote is consumed; a doubled quote stands for one
    QString out;
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos++];
        if (c == quote) {
            if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                out += quote;
                ++m_pos;
                continue;
            }
            return out;
        }
        out += c;
    }
    m_error = QStringLiteral("kapanmayan tırnak");
    return out;
}

std::unique_ptr<ExpressionNode> ExpressionParser::binary(const QString &op,
                                                         std::unique_ptr<ExpressionNode> left,
                                                         std::unique_ptr<ExpressionNode> right)
{
    auto node = std::make_unique<ExpressionNode>();
    node->kind = ExpressionNode::Kind::Binary;
    node->name = op;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseOr()
{
    if (++m_depth > maxDepth)
        return fail(QStringLiteral("ifade çok derin"));
    auto left = parseAnd();
    while (left) {
        QString op;
        if (acceptKeyword(QStringLiteral("or")))
            op = QStringLiteral("or");
        else if (acceptKeyword(QStringLiteral("xor")))
            op = QStringLiteral("xor");
        else
            break;
        auto right = parseAnd();
        if (!right)
            return nullptr;
        left = binary(op, std::move(left), std::move(right));
    }
    --m_depth;
    return left;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseAnd()
{
    auto left = parseNot();
    while (left && acceptKeyword(QStringLiteral("and"))) {
        auto right = parseNot();
        if (!right)
            return nullptr;
        left = binary(QStringLiteral("and"), std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseNot()
{
    if (acceptKeyword(QStringLiteral("not"))) {
        if (++m_depth > maxDepth)
            return fail(QStringLiteral("ifade çok derin"));
        auto operand = parseNot();
        --m_depth;
        if (!operand)
            return nullptr;
        auto node = std::make_unique<ExpressionNode>();
        node->kind = ExpressionNode::Kind::Unary;
        node->name = QStringLiteral("not");
        node->children.push_back(std::move(operand));
        return node;
    }
    return parseComparison();
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseComparison()
{
    auto left = parseAdditive();
    if (!left)
        return nullptr;
    for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
        const QString symbol = QString::fromLatin1(op);
        if (acceptSymbol(symbol)) {
            auto right = parseAdditive();
            if (!right)
                return nullptr;
            return binary(symbol, std::move(left), std::move(right));
        }
    }
    return left;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseAdditive()
{
    auto left = parseMultiplicative();
    while (left) {
        QString op;
        if (acceptSymbol(QStringLiteral("+")))
            op = QStringLiteral("+");
        else if (acceptSymbol(QStringLiteral("-")))
            op = QStringLiteral("-");
        else
            break;
        auto right = parseMultiplicative();
        if (!right)
            return nullptr;
        left = binary(op, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseMultiplicative()
{
    auto left = parseUnary();
    while (left) {
        QString op;
        if (acceptSymbol(QStringLiteral("*")))
            op = QStringLiteral("*");
        else if (acceptSymbol(QStringLiteral("/")))
            op = QStringLiteral("/");
        else if (acceptKeyword(QStringLiteral("div")))
            op = QStringLiteral("div");
        else if (acceptKeyword(QStringLiteral("mod")))
            op = QStringLiteral("mod");
        else
            break;
        auto right = parseUnary();
        if (!right)
            return nullptr;
        left = binary(op, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseUnary()
{
    if (acceptSymbol(QStringLiteral("-"))) {
        if (++m_depth > maxDepth)
            return fail(QStringLiteral("ifade çok derin"));
        auto operand = parseUnary();
        --m_depth;
        if (!operand)
            return nullptr;
        auto node = std::make_unique<ExpressionNode>();
        node->kind = ExpressionNode::Kind::Unary;
        node->name = QStringLiteral("-");
        node->children.push_back(std::move(operand));
        return node;
    }
    acceptSymbol(QStringLiteral("+"));
    return parsePrimary();
}

std::unique_ptr<ExpressionNode> ExpressionParser::parsePrimary()
{
    skipSpace();
    if (m_pos >= m_text.size())
        return fail(QStringLiteral("ifade eksik"));
    const QChar c = m_text[m_pos];
    if (c.isDigit()) {
        const int start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        auto node = std::make_unique<ExpressionNode>();
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        const qlonglong integer = digits.toLongLong(&ok);
        node->value = ok ? QVariant(integer) : QVariant(digits.toDouble());
        return node;
    }
    if (c == QLatin1Char('\'')) {
        ++m_pos;
        auto node = std::make_unique<ExpressionNode>();
        node->value = readQuoted(QLatin1Char('\''));
        if (!m_error.isEmpty())
            return nullptr;
        return node;
    }
    if (c == QLatin1Char('(')) {
        ++m_pos;
        auto inner = parseOr();
        if (!inner)
            return nullptr;
        if (!acceptSymbol(QStringLiteral(")")))
            return fail(QStringLiteral("')' bekleniyor"));
        return inner;
    }
    if (c == QLatin1Char('<')) {
        // In operand position '<' can only open a reference such as <Fr_Rapor."ADI">
        ++m_pos;
        QString inner;
        while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('>')) {
            if (m_text[m_pos] == QLatin1Char('"')) {
                ++m_pos;
                inner += QLatin1Char('"') + readQuoted(QLatin1Char('"')) + QLatin1Char('"');
                continue;
            }
            inner += m_text[m_pos++];
        }
        if (m_pos >= m_text.size())
            return fail(QStringLiteral("'>' bekleniyor"));
        ++m_pos;
        return parseReference(inner.trimmed());
    }
    if (isIdentifierStart(c)) {
        const QString identifier = readIdentifier();
        return parseIdentifierTail(identifier);
    }
    return fail(QStringLiteral("beklenmeyen karakter: '%1'").arg(c));
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseReference(const QString &inner)
{
    ExpressionParser sub(inner);
    const QString identifier = sub.readIdentifier();
    if (identifier.isEmpty())
        return fail(QStringLiteral("geçersiz başvuru <%1>").arg(quoted(inner)));
    auto node = sub.parseIdentifierTail(identifier);
    if (!node || !sub.atEnd() || node->kind == ExpressionNode::Kind::Call)
        return fail(QStringLiteral("geçersiz başvuru <%1>").arg(quoted(inner)));
    return node;
}

std::unique_ptr<ExpressionNode> ExpressionParser::parseIdentifierTail(const QString &identifier)
{
    skipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('.')) {
        ++m_pos;
        skipSpace();
        auto node = std::make_unique<ExpressionNode>();
        node->kind = ExpressionNode::Kind::Field;
        node->name = identifier;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"')) {
            ++m_pos;
            node->field = readQuoted(QLatin1Char('"'));
            if (!m_error.isEmpty())
                return nullptr;
        } else {
            node->field = readIdentifier();
        }
        if (node->field.isEmpty())
            return fail(QStringLiteral("alan adı bekleniyor"));
        return node;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('(')) {
        ++m_pos;
        auto node = std::make_unique<ExpressionNode>();
        node->kind = ExpressionNode::Kind::Call;
        node->name = identifier.toUpper();
        if (!acceptSymbol(QStringLiteral(")"))) {
            do {
                auto argument = parseOr();
                if (!argument)
                    return nullptr;
                node->children.push_back(std::move(argument));
            } while (acceptSymbol(QStringLiteral(",")));
            if (!acceptSymbol(QStringLiteral(")")))
                return fail(QStringLiteral("')' bekleniyor"));
        }
        return node;
    }
    auto node = std::make_unique<ExpressionNode>();
    node->kind = ExpressionNode::Kind::Variable;
    node->name = identifier;
    if (identifier.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        node->kind = ExpressionNode::Kind::Literal;
        node->value = true;
    } else if (identifier.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        node->kind = ExpressionNode::Kind::Literal;
        node->value = false;
    }
    return node;
}
