#pragma once

#include "PreparedReport.h"

#include <QString>

// Prepared pages kept as a file, to be opened and printed later exactly as they were
// (hotels keep their daily lists). gzip-compressed binary; reading checks every count, so
// a damaged or foreign file is refused, never trusted.
class PreparedReportFile
{
public:
    static inline const QString kSuffix = QStringLiteral("fpx");

    static bool save(const PreparedReport &report, const QString &path, QString *error);
    static bool load(const QString &path, PreparedReport &report, QString *error);

    static QByteArray toData(const PreparedReport &report);
    static bool fromData(const QByteArray &data, PreparedReport &report, QString *error);

    // One page in this file's encoding, uncompressed, for keeping pages compactly
    static QByteArray encodePage(const PreparedPage &page);
    static bool decodePage(const QByteArray &data, PreparedPage &page);
};
