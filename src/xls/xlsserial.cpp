#include "xlsserial.h"

#include <cmath>
#include <cstring>

namespace XlsSerial {

std::optional<double> fromDate(const QDate &date)
{
    static const QDate first(1900, 1, 1);
    static const QDate last(9999, 12, 31);
    static const QDate afterFakeLeapDay(1900, 3, 1);
    if (!date.isValid() || date < first || date > last)
        return std::nullopt;
    const QDate base = date < afterFakeLeapDay ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return double(base.daysTo(date));
}

double fromTime(const QTime &time)
{
    if (!time.isValid())
        return 0.0;
    return time.msecsSinceStartOfDay() / 86400000.0;
}

std::optional<double> fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    const std::optional<double> days = fromDate(dateTime.date());
    if (!days)
        return std::nullopt;
    return *days + fromTime(dateTime.time());
}

std::optional<quint32> toRk(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;

    constexpr double rkIntLimit = 1 << 29; // 30-bit signed integer
    if (value == std::floor(value) && value >= -rkIntLimit && value < rkIntLimit)
        return (quint32(qint32(value)) << 2) | 0x2u;

    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return quint32(bits >> 32);

    const double hundredfold = value * 100.0;
    if (hundredfold == std::floor(hundredfold) && hundredfold >= -rkIntLimit &&
        hundredfold < rkIntLimit && double(qint32(hundredfold)) / 100.0 == value)
        return (quint32(qint32(hundredfold)) << 2) | 0x3u;

    return std::nullopt;
}

} // namespace XlsSerial
