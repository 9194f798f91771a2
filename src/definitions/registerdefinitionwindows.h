#pragma once

// For the program's start-up, which knows the main window's registry of windows; the
// definitions library itself does not depend on the main window.

#include "definitionwindows.h"
#include "windowfactories.h"

inline void registerDefinitionWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                                      const QString &programFolder)
{
    const DefinitionWindowFactories f = definitionWindowFactories(firma, data, programFolder);
    WindowFactories::set(AnaFormWindow::Facilities, f.facilities);
    WindowFactories::set(AnaFormWindow::Users, f.users);
    WindowFactories::set(AnaFormWindow::Countries, f.countries);
    WindowFactories::set(AnaFormWindow::Provinces, f.provinces);
    WindowFactories::set(AnaFormWindow::Districts, f.districts);
    WindowFactories::set(AnaFormWindow::Backups, f.backups);
}
