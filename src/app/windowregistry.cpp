#include "windowregistry.h"

#include "TFRMTANIMLIRAPOR.h"
#include "TFrm_DataModule_Rapor.h"
#include "registerdefinitionwindows.h"
#include "registerwindows.h"
#include "tfrm_datamodule.h"
#include "tfrm_gonderim.h"
#include "tfrm_kullanim.h"
#include "tfrmhakkinda.h"
#include "windowfactories.h"

void registerWindows(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                     TFrm_DataModule_Rapor *rapor, const QString &programFolder)
{
    registerRegisterWindows(firma, data);
    registerDefinitionWindows(firma, data, programFolder);
    WindowFactories::set(AnaFormWindow::NotificationWizard, [firma, data, rapor](QWidget *parent) {
        auto *w = new TFrm_Gonderim(firma, data, parent);
        const QString egm = TFrm_DataModule_Rapor::templatePath(TFrm_DataModule_Rapor::kEgm);
        w->onYazdir = [w, data, rapor, egm] { rapor->previewTemplate(data->Tbl_Temp, egm, w); };
        w->onTasarla = [w, data, rapor, egm] { rapor->designTemplate(data->Tbl_Temp, egm, w); };
        return w;
    });
    WindowFactories::set(AnaFormWindow::ReportTemplates, [data, rapor](QWidget *parent) {
        return new TFRMTANIMLIRAPOR(rapor, data, parent);
    });
    WindowFactories::set(AnaFormWindow::UsageHelp,
                         [](QWidget *parent) { return new TFrm_Kullanim(parent); });
    WindowFactories::set(AnaFormWindow::About,
                         [](QWidget *parent) { return new TFRMHAKKINDA(parent); });
}
