#pragma once

class TFrm_DataModule;
class TFrm_DataModule_Firma;

// Lets the main window open the check-in and check-out windows on the given containers.
void registerRegisterWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data);
