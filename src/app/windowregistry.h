#pragma once

#include <QString>

class TFrm_DataModule;
class TFrm_DataModule_Firma;
class TFrm_DataModule_Rapor;

// Tells the main window how to make each window it opens. Called once the data containers
// exist, before the main window is created.
void registerWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                     TFrm_DataModule_Rapor *rapor, const QString &programFolder);
