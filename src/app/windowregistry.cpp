#include "windowregistry.h"

#include "tfrm_gonderim.h"
#include "tfrm_kullanim.h"
#include "tfrmhakkinda.h"
#include "windowfactories.h"

void registerWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                     const QString &programFolder)
{
    Q_UNUSED(programFolder);
    WindowFactories::set(AnaFormWindow::NotificationWizard, [firma, data](QWidget *parent) {
        return new TFrm_Gonderim(firma, data, parent);
    });
    WindowFactories::set(AnaFormWindow::UsageHelp,
                         [](QWidget *parent) { return new TFrm_Kullanim(parent); });
    WindowFactories::set(AnaFormWindow::About,
                         [](QWidget *parent) { return new TFRMHAKKINDA(parent); });
}
