#pragma once

#include "args.h"
#include "dataset.h"
#include "dbpaths.h"
#include "settings.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QTextStream>

// A facility named on the command line, with its databases opened as the program opens them:
// the folder and login of Ayarlar/Db_Ayar.ini, the folder replaced by `--db` when given.
struct Tesis
{
    explicit Tesis(const Args &a)
        : ayar(Settings::readDbSettings(Settings::dbAyarPath(Settings::programFolder()))),
          klasor(a.options.value("db", ayar.folder))
    {}

    // Opens the registry at the facility's row; false, said on err, when no facility has the
    // code.
    bool bul(const QString &code, QTextStream &err)
    {
        firma.setCredentials(ayar.user, ayar.password);
        firma.openRegistry(klasor);
        satir()->open();
        if (satir()->locate(QStringLiteral("FIRMA_KODU"), code))
            return true;
        err << "Firma bulunamadı: " << code << "\n";
        return false;
    }
    fb::DataSet *satir() { return firma.Tbl_Firmalar; }

    void misafirleriAc()
    {
        dm.setCredentials(ayar.user, ayar.password);
        dm.openGuestDatabase(
            DbPaths::guestDatabase(klasor, satir()->text(QStringLiteral("DATA_YOL"))));
    }

    Settings::DbSettings ayar;
    QString klasor;
    TFrm_DataModule_Firma firma;
    TFrm_DataModule dm;
};
