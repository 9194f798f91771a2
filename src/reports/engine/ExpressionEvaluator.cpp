#include "ExpressionEvaluator.h"

#include "DisplayFormatter.h"
#include "ExpressionContext.h"
#include "IntegerArithmetic.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace {

bool isInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

// A date moved by a number of days; days beyond any calendar give an invalid date
QDate movedDate(const QDate &date, double days)
{
    constexpr double span = 1e12;
    if (!(days > -span && days < span))
        return {};
    return date.addDays(IntegerArithmetic::saturate(days));
}

} // namespace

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

QString ExpressionEvaluator::shortText(const QVariant &v)
{
    constexpr int longest = 40;
    const QString t = toText(v);
    return t.size() <= longest ? t : t.left(longest) + QStringLiteral("…");
}

void ExpressionEvaluator::warn(const QString &text)
{
    m_context.warn(text);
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
        result = node.name == QLatin1String("not") ? QVariant(!v.toBool()) : negated(v);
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

    if (op == QLatin1String("+")) {
        if (a.typeId() == QMetaType::QDate && isNumeric(b))
            return movedDate(a.toDate(), toNumber(b));
        if (isNumeric(a) && isNumeric(b))
            return arithmetic(op, a, b);
        return toText(a) + toText(b);
    }
    if (op == QLatin1String("-")) {
        if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
            return b.toDate().daysTo(a.toDate());
        if (a.typeId() == QMetaType::QDate && isNumeric(b))
            return movedDate(a.toDate(), -toNumber(b));
        return arithmetic(op, a, b);
    }
    if (op == QLatin1String("*"))
        return arithmetic(op, a, b);
    if (op == QLatin1String("/")) {
        const double d = toNumber(b);
        if (d == 0.0) {
            warn(QStringLiteral("Sıfıra bölme: %1 / %2; sonuç boş bırakıldı.")
                     .arg(shortText(a), shortText(b)));
            return {};
        }
        return toNumber(a) / d;
    }
    if (op == QLatin1String("div") || op == QLatin1String("mod"))
        return integerDivision(op, a, b);
    return {};
}

QVariant ExpressionEvaluator::negated(const QVariant &v)
{
    if (isInteger(v)) {
        if (const auto r = IntegerArithmetic::negate(v.toLongLong()))
            return *r;
        warn(QStringLiteral("Tamsayı taşması: -(%1); sonuç ondalıklı sayı olarak hesaplandı.")
                 .arg(shortText(v)));
    }
    return -toNumber(v);
}

QVariant ExpressionEvaluator::arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    const bool plus = op == QLatin1String("+"), minus = op == QLatin1String("-");
    if (isInteger(a) && isInteger(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        const auto r = plus    ? IntegerArithmetic::add(x, y)
                       : minus ? IntegerArithmetic::subtract(x, y)
                               : IntegerArithmetic::multiply(x, y);
        if (r)
            return *r;
        warn(QStringLiteral("Tamsayı taşması: %1 %2 %3; sonuç ondalıklı sayı olarak hesaplandı.")
                 .arg(shortText(a), op, shortText(b)));
    }
    const double x = toNumber(a), y = toNumber(b);
    return plus ? x + y : minus ? x - y : x * y;
}

QVariant ExpressionEvaluator::integerDivision(const QString &op, const QVariant &a,
                                              const QVariant &b)
{
    // div and mod work on integers: other operands are truncated, as the layout's scripts do
    auto integerOf = [](const QVariant &v) {
        return isInteger(v) ? std::optional<qint64>(v.toLongLong())
                            : IntegerArithmetic::fromDouble(toNumber(v));
    };
    const std::optional<qint64> x = integerOf(a), y = integerOf(b);
    const bool div = op == QLatin1String("div");
    if (y ? *y == 0 : toNumber(b) == 0.0) {
        warn(QStringLiteral("Sıfıra bölme: %1 %2 %3; sonuç boş bırakıldı.")
                 .arg(shortText(a), op, shortText(b)));
        return {};
    }
    if (x && y) {
        if (!div)
            return IntegerArithmetic::remainder(*x, *y);
        if (const auto q = IntegerArithmetic::divide(*x, *y))
            return *q;
    }
    warn(QStringLiteral("Tamsayı sınırı aşıldı: %1 %2 %3; sonuç ondalıklı sayı olarak hesaplandı.")
             .arg(shortText(a), op, shortText(b)));
    const double dx = toNumber(a), dy = toNumber(b);
    return div ? std::trunc(dx / dy) : std::fmod(dx, dy);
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
        const qlonglong from = qMax<qlonglong>(1, IntegerArithmetic::saturate(toNumber(arg(1))));
        const qlonglong count = qMax<qlonglong>(0, IntegerArithmetic::saturate(toNumber(arg(2))));
        return s.mid(qsizetype(qMin<qlonglong>(from - 1, s.size())),
                     qsizetype(qMin<qlonglong>(count, s.size())));
    }
    if (f == QLatin1String("INTTOSTR") || f == QLatin1String("STR")) {
        if (isInteger(arg(0)))
            return QString::number(arg(0).toLongLong());
        const double rounded = std::round(toNumber(arg(0)));
        if (const auto i = IntegerArithmetic::fromDouble(rounded))
            return QString::number(*i);
        return std::isfinite(rounded) ? QString::number(rounded, 'f', 0) : QString();
    }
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
