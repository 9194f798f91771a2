#include "ReportDataSource.h"

int ReportDataSource::columnIndex(const QString &columnName) const
{
    const QStringList names = columnNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    const QString trimmed = columnName.trimmed();
    if (trimmed != columnName)
        return columnIndex(trimmed);
    return -1;
}
