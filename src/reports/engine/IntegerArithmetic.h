#pragma once

#include <QtGlobal>

#include <optional>

// Integer operations of the expression language. Each gives no value where the exact result
// does not fit in 64 bits, so the caller can fall back to floating point instead of trapping.
namespace IntegerArithmetic {

std::optional<qint64> add(qint64 a, qint64 b);
std::optional<qint64> subtract(qint64 a, qint64 b);
std::optional<qint64> multiply(qint64 a, qint64 b);
std::optional<qint64> negate(qint64 a);
// `b` must not be 0
std::optional<qint64> divide(qint64 a, qint64 b);
qint64 remainder(qint64 a, qint64 b);
// Truncates toward zero; no value for NaN, infinities and numbers beyond the 64-bit range
std::optional<qint64> fromDouble(double d);
// As fromDouble, but beyond the range the nearest end and 0 for NaN
qint64 saturate(double d);

} // namespace IntegerArithmetic
