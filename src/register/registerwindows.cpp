#include "registerwindows.h"

#include "tfrm_ayrilma.h"
#include "tfrm_kimlik.h"
#include "windowfactories.h"

void registerRegisterWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data)
{
    Q_UNUSED(firma); // neither window reads the facility registry
    WindowFactories::set(AnaFormWindow::CheckIn,
                         [data](QWidget *parent) { return new TFrm_Kimlik(data, parent); });
    WindowFactories::set(AnaFormWindow::CheckOut,
                         [data](QWidget *parent) { return new TFrm_Ayrilma(data, parent); });
}
