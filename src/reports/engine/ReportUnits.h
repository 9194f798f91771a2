#pragma once

// Layout positions are screen units at 96 per inch; paper and margins are millimetres.
namespace ReportUnits {
constexpr double unitsPerInch = 96.0;
constexpr double mmPerInch = 25.4;
constexpr double fromMm(double mm)
{
    return mm * unitsPerInch / mmPerInch;
}
constexpr double toMm(double units)
{
    return units * mmPerInch / unitsPerInch;
}
} // namespace ReportUnits
