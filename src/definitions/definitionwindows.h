#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TFrm_DataModule;
class TFrm_DataModule_Firma;

// Makers of the five definitions windows, for whoever opens them. The facilities and users
// windows are for administrators: for anyone else the maker shows the refusal and makes
// nothing (a null window).
struct DefinitionWindowFactories
{
    using Factory = std::function<QDialog *(QWidget *parent)>;
    Factory facilities; // TFrm_Firma_Tanimlari
    Factory users;      // TFrm_Kullanici
    Factory countries;  // TFrm_Ulke_Tanimlari
    Factory provinces;  // TFrm_Il_Tanim
    Factory districts;  // TFrm_Ilce_Tanim
    Factory backups;    // TFrm_Yedekleme
};

DefinitionWindowFactories definitionWindowFactories(TFrm_DataModule_Firma *firma,
                                                    TFrm_DataModule *data,
                                                    const QString &programFolder);
