#pragma once

#include "referencelistwindow.h"

// The districts, each under a province chosen by name and stored by the province's code.
class TFrm_Ilce_Tanim : public ReferenceListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Ilce_Tanim(TFrm_DataModule *data, QWidget *parent = nullptr);
    // The province name shown for a stored code.
    QString ilAdi(const QVariant &kodu) const;

protected:
    void prepare() override;
};
