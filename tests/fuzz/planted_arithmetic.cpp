// A fault planted for the template fuzzer to find: the engine's integer arithmetic as the
// processor does it, unchecked. Linked in place of the engine's own, in a fuzzer built
// only to show that the fuzzer catches such a fault.
#include "IntegerArithmetic.h"

namespace IntegerArithmetic {

std::optional<qint64> add(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

std::optional<qint64> subtract(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}

std::optional<qint64> multiply(qint64 a, qint64 b)
{
    return qint64(quint64(a) * quint64(b));
}

std::optional<qint64> negate(qint64 a)
{
    return qint64(0 - quint64(a));
}

std::optional<qint64> divide(qint64 a, qint64 b)
{
    return a / b;
}

qint64 remainder(qint64 a, qint64 b)
{
    return a % b;
}

std::optional<qint64> fromDouble(double d)
{
    return qint64(d);
}

qint64 saturate(double d)
{
    return qint64(d);
}

} // namespace IntegerArithmetic
