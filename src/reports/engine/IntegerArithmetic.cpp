#include "IntegerArithmetic.h"

#include <cmath>
#include <limits>

namespace IntegerArithmetic {

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

std::optional<qint64> subtract(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

std::optional<qint64> multiply(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

std::optional<qint64> negate(qint64 a)
{
    return subtract(0, a);
}

std::optional<qint64> divide(qint64 a, qint64 b)
{
    // The one quotient that does not fit; the processor traps on it
    if (b == -1)
        return negate(a);
    return a / b;
}

qint64 remainder(qint64 a, qint64 b)
{
    return b == -1 ? 0 : a % b;
}

std::optional<qint64> fromDouble(double d)
{
    // 2^63 is exact as a double; every double below it in magnitude truncates into range
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    if (t >= limit || t < -limit)
        return std::nullopt;
    return qint64(t);
}

qint64 saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (const auto i = fromDouble(d))
        return *i;
    return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace IntegerArithmetic
