#pragma once

#include "egmdosyasi.h"

#include <QDate>
#include <QDateTime>

class TFrm_DataModule;

// The guest side of a notification, shared by the wizard and the command line: which guests
// are reported for a sending date, and the file built from the work table.
namespace GonderimVerisi {

// Every guest still staying and every guest who left on the sending date, copied into the
// emptied work table TEMP in the order of their records. Returns the number copied.
int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi);

// The rows of TEMP as the notification takes them, in the order they were copied: only the
// columns the file is built from, since thousands of whole rows cost more than the file.
QList<QVariantMap> tempKayitlari(TFrm_DataModule &dm);

// Builds and writes the notification file from TEMP. An invalid `olusturma` means now.
EgmSonuc dosyaOlustur(TFrm_DataModule &dm, const QString &tahsisKodu, const QString &klasor,
                      const QDate &gonderimTarihi, const QDateTime &olusturma = QDateTime());

} // namespace GonderimVerisi
