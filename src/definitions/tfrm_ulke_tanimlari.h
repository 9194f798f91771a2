#pragma once

#include "referencelistwindow.h"

// The countries; a country is its code, which the guest's nationality stores.
class TFrm_Ulke_Tanimlari : public ReferenceListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Ulke_Tanimlari(TFrm_DataModule *data, QWidget *parent = nullptr);
};
