#pragma once

#include "referencelistwindow.h"

// The provinces, by their code.
class TFrm_Il_Tanim : public ReferenceListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Il_Tanim(TFrm_DataModule *data, QWidget *parent = nullptr);

protected:
    void prepare() override;
};
