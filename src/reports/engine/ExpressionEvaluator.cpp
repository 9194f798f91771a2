#include "ExpressionEvaluator.h"

#include "DisplayFormatter.h"
#include "ExpressionContext.h"
#include "IntegerArithmetic.h"
#include "formats.h"
#include "numericvariant.h"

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

QVariant argAt(const QVariantList &args, int i)
{
    return i < args.size() ? args[i] : QVariant();
}

QString textAt(const QVariantList &args, int i)
{
    return ExpressionEvaluator::toText(argAt(args, i));
}

// Aggregates are computed by the context over a band's rows
struct Aggregate
{
    const char *name;
    const char *usage;
};
const Aggregate aggregates[] = {
    {"SUM", "SUM(ifade[, Bant])"}, {"COUNT", "COUNT(Bant)"},      {"MIN", "MIN(ifade[, Bant])"},
    {"MAX", "MAX(ifade[, Bant])"}, {"AVG", "AVG(ifade[, Bant])"},
};

// The other functions, computed from their evaluated arguments; the designer lists them
// from here
struct Builtin
{
    const char *name;
    const char *usage;
    QVariant (*call)(const QVariantList &args);
};

// Turkish letter case: i and İ, ı and I are pairs
const QLocale &turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QVariant intToStr(const QVariantList &a)
{
    const QVariant v = argAt(a, 0);
    if (isInteger(v))
        return QString::number(v.toLongLong());
    const double rounded = std::round(ExpressionEvaluator::toNumber(v));
    if (const auto i = IntegerArithmetic::fromDouble(rounded))
        return QString::number(*i);
    return std::isfinite(rounded) ? QString::number(rounded, 'f', 0) : QString();
}

QVariant formatted(const QVariantList &a, DisplayFormat::Kind kind)
{
    DisplayFormat format;
    format.kind = kind;
    format.formatString = textAt(a, 0);
    return DisplayFormatter::format(argAt(a, 1), format);
}

const Builtin builtins[] = {
    {"IIF", "IIF(koşul, doğruysa, yanlışsa)",
     [](const QVariantList &a) {
         return a.size() >= 3 ? (a[0].toBool() ? a[1] : a[2]) : QVariant();
     }},
    {"UPPERCASE", "UpperCase(metin)",
     [](const QVariantList &a) -> QVariant { return turkish().toUpper(textAt(a, 0)); }},
    {"LOWERCASE", "LowerCase(metin)",
     [](const QVariantList &a) -> QVariant { return turkish().toLower(textAt(a, 0)); }},
    {"TRIM", "Trim(metin)",
     [](const QVariantList &a) -> QVariant { return textAt(a, 0).trimmed(); }},
    {"LENGTH", "Length(metin)",
     [](const QVariantList &a) -> QVariant { return qlonglong(textAt(a, 0).size()); }},
    {"COPY", "Copy(metin, başlangıç, uzunluk)",
     [](const QVariantList &a) -> QVariant {
         const QString s = textAt(a, 0);
         const qlonglong from = qMax<qlonglong>(
             1, IntegerArithmetic::saturate(ExpressionEvaluator::toNumber(argAt(a, 1))));
         const qlonglong count = qMax<qlonglong>(
             0, IntegerArithmetic::saturate(ExpressionEvaluator::toNumber(argAt(a, 2))));
         return s.mid(qsizetype(qMin<qlonglong>(from - 1, s.size())),
                      qsizetype(qMin<qlonglong>(count, s.size())));
     }},
    {"INTTOSTR", "IntToStr(sayı)", intToStr},
    {"STR", "Str(sayı)", intToStr},
    {"FLOATTOSTR", "FloatToStr(sayı)",
     [](const QVariantList &a) -> QVariant {
         return QString::number(ExpressionEvaluator::toNumber(argAt(a, 0)), 'g', 15);
     }},
    {"DATETOSTR", "DateToStr(tarih)",
     [](const QVariantList &a) -> QVariant {
         return argAt(a, 0).toDate().toString(Formats::kDateText);
     }},
    {"TIMETOSTR", "TimeToStr(saat)",
     [](const QVariantList &a) -> QVariant {
         return argAt(a, 0).toTime().toString(Formats::kTimeText);
     }},
    {"FORMATDATETIME", "FormatDateTime('dd.mm.yyyy', tarih)",
     [](const QVariantList &a) { return formatted(a, DisplayFormat::Kind::DateTime); }},
    {"FORMATFLOAT", "FormatFloat('#,##0.00', sayı)",
     [](const QVariantList &a) { return formatted(a, DisplayFormat::Kind::Numeric); }},
};

} // namespace

bool ExpressionEvaluator::isNumeric(const QVariant &v)
{
    return isNumericVariant(v);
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
    for (const FunctionInfo &info : functions()) {
        if (info.aggregate && info.name == upperName)
            return true;
    }
    return false;
}

bool ExpressionEvaluator::isKnownFunction(const QString &upperName)
{
    for (const FunctionInfo &info : functions()) {
        if (info.name == upperName)
            return true;
    }
    return false;
}

const QList<ExpressionEvaluator::FunctionInfo> &ExpressionEvaluator::functions()
{
    static const QList<FunctionInfo> list = [] {
        QList<FunctionInfo> l;
        for (const Aggregate &a : aggregates)
            l.append({QLatin1String(a.name), QString::fromUtf8(a.usage), true});
        for (const Builtin &b : builtins)
            l.append({QLatin1String(b.name), QString::fromUtf8(b.usage), false});
        return l;
    }();
    return list;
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
    for (const Builtin &b : builtins) {
        if (f == QLatin1String(b.name))
            return b.call(args);
    }
    return {};
}
