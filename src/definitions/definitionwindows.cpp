#include "definitionwindows.h"

#include "messages.h"
#include "tfrm_firma_tanimlari.h"
#include "tfrm_il_tanim.h"
#include "tfrm_ilce_tanim.h"
#include "tfrm_kullanici.h"
#include "tfrm_ulke_tanimlari.h"
#include "tfrm_yedekleme.h"

#include <QApplication>

DefinitionWindowFactories definitionWindowFactories(TFrm_DataModule_Firma *firma,
                                                    TFrm_DataModule *data,
                                                    const QString &programFolder)
{
    DefinitionWindowFactories f;
    f.facilities = [firma, programFolder](QWidget *parent) -> QDialog * {
        if (!Messages::yetkili(parent, Yetki::Yonetici))
            return nullptr;
        return new TFrm_Firma_Tanimlari(firma, programFolder, parent);
    };
    f.users = [firma](QWidget *parent) -> QDialog * {
        if (!Messages::yetkili(parent, Yetki::Yonetici))
            return nullptr;
        return new TFrm_Kullanici(firma, parent);
    };
    f.countries = [data](QWidget *parent) -> QDialog * {
        return new TFrm_Ulke_Tanimlari(data, parent);
    };
    f.provinces = [data](QWidget *parent) -> QDialog * { return new TFrm_Il_Tanim(data, parent); };
    f.districts = [data](QWidget *parent) -> QDialog * {
        return new TFrm_Ilce_Tanim(data, parent);
    };
    f.backups = [programFolder](QWidget *parent) -> QDialog * {
        if (!Messages::yetkili(parent, Yetki::Yonetici))
            return nullptr;
        auto *w = new TFrm_Yedekleme(programFolder, parent);
        // The program runs on the files it opened at login; it starts again on restored ones.
        w->onRestored = [] { QCoreApplication::exit(0); };
        return w;
    };
    return f;
}
