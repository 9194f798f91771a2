#pragma once

#include "mrz.h"

#include <QImage>

// Finds an identity document's machine-readable zone in a picture (a scanner's page or a
// phone photo) and reads it with Tesseract, limited to the zone's characters; what OCR
// misreads is mended as far as the zone's layout allows.
namespace MrzOcr {

struct Sonuc
{
    QStringList lines;                  // the zone as read and mended; empty when none found
    QList<std::pair<int, int>> supheli; // (line, column) still in doubt
    QString hata;                       // why nothing was found
};

Sonuc oku(const QImage &image, const QDate &today);
Sonuc dosyadanOku(const QString &path, const QDate &today);

// Lines OCR gave back, cleaned and picked: the last run of two or three lines that look
// like a zone, brought to the format's line length where fillers were dropped or doubled.
QStringList alaniSec(const QString &ocrText, Mrz::Format *format);

} // namespace MrzOcr
