#pragma once

#include "egmdosyasi.h"

#include <QDate>
#include <QDateTime>

#include <functional>

class TFrm_DataModule;

// The guest side of a notification, shared by the wizard and the command line: which guests
// are reported for a sending date, and the file built from the work table.
namespace GonderimVerisi {

// Every guest still staying and every guest who left on the sending date, copied into the
// emptied work table TEMP in the order of their records. Returns the number copied. The copy
// goes in steps, each reported to `ilerleme` (copied so far, all to copy), so that a window can
// show its progress. Tbl_Temp is left closed: whoever shows it opens it on the new rows.
int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi,
                  const std::function<void(int, int)> &ilerleme = {});

// Hands the rows of TEMP to `her`, one at a time, as the notification takes them: in the order
// they were copied (the record order), whatever order or filter a list has put on Tbl_Temp, and
// only the columns the file is built from.
void tempKayitlariniGez(TFrm_DataModule &dm, const std::function<void(const QVariantMap &)> &her);

// The same rows as a list.
QList<QVariantMap> tempKayitlari(TFrm_DataModule &dm);

// Builds and writes the notification file from TEMP. An invalid `olusturma` means now. The rows
// are read one at a time, so a large day costs little memory; the body lines come back only
// when `govdeSatirlari` is set.
EgmSonuc dosyaOlustur(TFrm_DataModule &dm, const QString &tahsisKodu, const QString &klasor,
                      const QDate &gonderimTarihi, const QDateTime &olusturma = QDateTime(),
                      bool govdeSatirlari = true);

} // namespace GonderimVerisi
