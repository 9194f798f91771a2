#pragma once

#include "listeditorwindow.h"

class TFrm_DataModule_Firma;

// The users who may sign in, with their passwords (kept as hashes) and their five rights.
class TFrm_Kullanici : public ListEditorWindow
{
    Q_OBJECT
public:
    explicit TFrm_Kullanici(TFrm_DataModule_Firma *firma, QWidget *parent = nullptr);

public slots:
    void cxButton3Click();          // delete
    void cxButton4Click() override; // close

protected:
    bool save() override;
    bool hasUnsavedChanges() const override;
    void discardChanges() override;
    void initNewRow() override;
    void newRowWritten() override;

private:
    int yoneticiSayisi() const;
    bool yonetici(int row) const;

    TFrm_DataModule_Firma *m_firma;
    QString m_yeniSifre;       // typed, not yet stored; only its hash ever reaches the row
    QVariant m_sifreninSahibi; // the user it was typed for
};
