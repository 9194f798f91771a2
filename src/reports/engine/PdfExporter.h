#pragma once

#include "PreparedReport.h"

class QIODevice;

// Writes prepared pages to PDF with Qt's PDF writer; fonts are embedded as subsets, so
// Turkish letters print on any machine.
class PdfExporter
{
public:
    static bool exportToFile(const PreparedReport &report, const QString &path, QString *error,
                             const QString &title = {});
    static bool exportToDevice(const PreparedReport &report, QIODevice *device, QString *error,
                               const QString &title = {});
};
