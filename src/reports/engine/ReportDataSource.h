#pragma once

#include <QStringList>
#include <QVariant>

// A named table of rows that templates read by the name (for example Fr_Rapor."ADI").
// Values are QVariant: QDate, QTime, QDateTime, numbers or strings; a null QVariant prints
// as nothing. Implementations must answer quickly for any row in [0, rowCount()).
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;

    virtual QString name() const = 0;
    virtual QStringList columnNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // The row a field refers to outside any band that iterates this source
    virtual int currentRow() const { return 0; }

    // Column names match regardless of letter case; -1 when absent
    int columnIndex(const QString &columnName) const;
};
