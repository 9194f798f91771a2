#pragma once

#include "ReportTemplate.h"

#include <QStringList>

// Loading and saving template files, plain or gzip-compressed.
class TemplateFile
{
public:
    enum class LoadStatus { Loaded, Missing, Damaged };

    struct LoadResult
    {
        LoadStatus status = LoadStatus::Missing;
        QString error;
        QStringList warnings;
    };

    // A missing file leaves `report` empty and is not an error for the caller to show.
    static LoadResult load(const QString &path, ReportTemplate &report);
    static LoadResult loadFromData(const QByteArray &data, ReportTemplate &report);
    static bool save(const ReportTemplate &report, const QString &path, QString *error,
                     bool compressed = false);
};
