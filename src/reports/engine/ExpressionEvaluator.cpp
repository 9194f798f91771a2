#include "ExpressionEvaluator.h"

#include "DisplayFormatter.h"
#include "ExpressionContext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

bool ExpressionEvaluator::isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

double ExpressionEvaluator::toNumber(const QVariant &v)
{
    if (isNumeric(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

QString ExpressionEvaluator::toText(const QVariant &v)
{
    return DisplayFormatter::defaultText(v);
}

int ExpressionEvaluator::compare(const QVariant &a, const QVariant &b)
{
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    return toText(a).compare(toText(b));
}

bool ExpressionEvaluator::isAggregateFunction(const QString &upperName)
{
    return upperName == QLatin1String("SUM") || upperName == QLatin1String("COUNT") ||
           upperName == QLatin1String("MIN") || upperName == QLatin1String("MAX") ||
           upperName == QLatin1String("AVG");
}

QVariant ExpressionEvaluator::evaluate(const ExpressionNode &node)
{
    if (m_depth > 400)
        return {};
    ++m_depth;
    QVariant result;
    switch (node.kind) {
    case ExpressionNode::Kind::Literal:
        result = node.value;
        break;
    case ExpressionNode::Kind::Field:
        result = m_context.fieldValue(node);
        break;
    case ExpressionNode::Kind::Variable: {
        bool known = false;
        result = m_context.variableValue(node.name, &known);
        break;
    }
    case ExpressionNode::Kind::Unary: {
        const QVariant v = evaluate(*node.children[0]);
        if (node.name == QLatin1String("not"))
            result = !v.toBool();
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            result = -v.toLongLong();
        else
            result = -toNumber(v);
        break;
    }
    case ExpressionNode::Kind::Binary:
        result = evaluateBinary(node);
        break;
    case ExpressionNode::Kind::Call:
        result = evaluateCall(node);
        break;
    }
    --m_depth;
    return result;
}

QVariant ExpressionEvaluator::evaluateBinary(const ExpressionNode &node)
{
    const QString &op = node.name;
    const QVariant a = evaluate(*node.children[0]);
    if (op == QLatin1String("and") && !a.toBool())
        return false;
    if (op == QLatin1String("or") && a.toBool())
        return true;
    const QVariant b = evaluate(*node.children[1]);

    if (op == QLatin1String("and") || op == QLatin1String("or"))
        return b.toBool();
    if (op == QLatin1String("xor"))
        return a.toBool() != b.toBool();
    if (op == QLatin1String("="))
        return compare(a, b) == 0;
    if (op == QLatin1String("<>"))
        return compare(a, b) != 0;
    if (op == QLatin1String("<"))
        return compare(a, b) < 0;
    if (op == QLatin1String(">"))
        return compare(a, b) > 0;
    if (op == QLatin1String("<="))
        return compare(a, b) <= 0;
    if (op == QLatin1String(">="))
        return compare(a, b) >= 0;

    const bool integers = (a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int) &&
                          (b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int);
    if (op == QLatin1String("+")) {
        if (a.typeId() == QMetaType::QDate && isNumeric(b))
            return a.toDate().addDays(qint64(toNumber(b)));
        if (isNumeric(a) && isNumeric(b))
            return integers ? QVariant(a.toLongLong() + b.toLongLong())
                            : QVariant(a.toDouble() + b.toDouble());
        return toText(a) + toText(b);
    }
    if (op == QLatin1String("-")) {
        if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
            return b.toDate().daysTo(a.toDate());
        if (a.typeId() == QMetaType::QDate && isNumeric(b))
            return a.toDate().addDays(-qint64(toNumber(b)));
        return integers ? QVariant(a.toLongLong() - b.toLongLong())
                        : QVariant(toNumber(a) - toNumber(b));
    }
    if (op == QLatin1String("*"))
        return integers ? QVariant(a.toLongLong() * b.toLongLong())
                        : QVariant(toNumber(a) * toNumber(b));
    if (op == QLatin1String("/")) {
        const double d = toNumber(b);
        return d == 0.0 ? QVariant() : QVariant(toNumber(a) / d);
    }
    const qlonglong x = qlonglong(toNumber(a)), y = qlonglong(toNumber(b));
    if (y == 0)
        return {};
    if (op == QLatin1String("div"))
        return x / y;
    if (op == QLatin1String("mod"))
        return x % y;
    return {};
}

QVariant ExpressionEvaluator::evaluateCall(const ExpressionNode &node)
{
    const QString &f = node.name;
    const auto argCount = node.children.size();
    if (isAggregateFunction(f)) {
        const ExpressionNode *argument = nullptr;
        QString band;
        // COUNT(Band) names only the band; the others take (expression[, Band[, flags]])
        if (f == QLatin1String("COUNT") && argCount >= 1 &&
            node.children[0]->kind == ExpressionNode::Kind::Variable) {
            band = node.children[0]->name;
        } else {
            if (argCount >= 1)
                argument = node.children[0].get();
            if (argCount >= 2 && node.children[1]->kind == ExpressionNode::Kind::Variable)
                band = node.children[1]->name;
        }
        return m_context.aggregate(f, argument, band, *this);
    }

    QVariantList args;
    for (const auto &child : node.children)
        args.append(evaluate(*child));
    auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };

    if (f == QLatin1String("IIF"))
        return argCount >= 3 ? (arg(0).toBool() ? arg(1) : arg(2)) : QVariant();
    // Turkish letter case: i and İ, ı and I are pairs
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (f == QLatin1String("UPPERCASE"))
        return turkish.toUpper(toText(arg(0)));
    if (f == QLatin1String("LOWERCASE"))
        return turkish.toLower(toText(arg(0)));
    if (f == QLatin1String("TRIM"))
        return toText(arg(0)).trimmed();
    if (f == QLatin1String("LENGTH"))
        return qlonglong(toText(arg(0)).size());
    if (f == QLatin1String("COPY")) {
        const QString s = toText(arg(0));
        const qlonglong from = qMax<qlonglong>(1, qlonglong(toNumber(arg(1))));
        const qlonglong count = qMax<qlonglong>(0, qlonglong(toNumber(arg(2))));
        return s.mid(qsizetype(qMin<qlonglong>(from - 1, s.size())),
                     qsizetype(qMin<qlonglong>(count, s.size())));
    }
    if (f == QLatin1String("INTTOSTR") || f == QLatin1String("STR"))
        return QString::number(qlonglong(std::llround(toNumber(arg(0)))));
    if (f == QLatin1String("FLOATTOSTR"))
        return QString::number(toNumber(arg(0)), 'g', 15);
    if (f == QLatin1String("DATETOSTR"))
        return arg(0).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (f == QLatin1String("TIMETOSTR"))
        return arg(0).toTime().toString(QStringLiteral("HH:mm:ss"));
    if (f == QLatin1String("FORMATDATETIME")) {
        DisplayFormat format;
        format.kind = DisplayFormat::Kind::DateTime;
        format.formatString = toText(arg(0));
        return DisplayFormatter::format(arg(1), format);
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        DisplayFormat format;
        format.kind = DisplayFormat::Kind::Numeric;
        format.formatString = toText(arg(0));
        return DisplayFormatter::format(arg(1), format);
    }
    return {};
}
