#pragma once

#include "ReportDataSources.h"

#include <QDateTime>

// Reads data sets from a tab-separated text file, for the dump command and tests.
//
//   #now 2024-05-01T10:30:00        fixed time for [Date] and [Time] (optional)
//   #dataset Fr_Firma               starts a data set (the first one defaults to Fr_Rapor)
//   #current 0                      current row of that data set (optional)
//   ADI<TAB>GELISTARIHI:date<TAB>...  column names, with :date :time :datetime :int :number
//   Ayşe<TAB>2024-05-01<TAB>...       rows; an empty typed value is null; \t \n \\ escapes
class TsvDataLoader
{
public:
    bool load(const QString &path, ReportDataSources &sources, QString *error);
    bool loadFromText(const QString &text, ReportDataSources &sources, QString *error);
    QDateTime now() const { return m_now; }

private:
    QDateTime m_now;
};
