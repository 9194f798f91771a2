#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

// Excel keeps dates and times as numbers: whole days since the start of the 1900 date system,
// plus the elapsed fraction of the day.
namespace XlsSerial {

// Days for a date between 1900-01-01 and 9999-12-31; nothing outside that range, which
// Excel cannot show as a date. Counts the nonexistent 1900-02-29 as Excel does, so dates
// before March 1900 are one day lower than a plain count would give.
std::optional<double> fromDate(const QDate &date);
// Fraction of a day, 0 <= result < 1.
double fromTime(const QTime &time);
// The wall-clock date and time as stored; no time-zone conversion.
std::optional<double> fromDateTime(const QDateTime &dateTime);

// The 32-bit RK form of value, when it can be held exactly.
std::optional<quint32> toRk(double value);

} // namespace XlsSerial
