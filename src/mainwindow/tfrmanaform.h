#pragma once

#include <QMainWindow>

class TFrm_DataModule;
class TFrm_DataModule_Firma;

// The program's one long-lived window after the login: the current and departed guests, and
// the starting point of every other window.
class TFRMANAFORM : public QMainWindow
{
    Q_OBJECT
public:
    TFRMANAFORM(TFrm_DataModule_Firma *firma, TFrm_DataModule *data, QWidget *parent = nullptr);
    ~TFRMANAFORM() override;

private:
    TFrm_DataModule_Firma *m_firma;
    TFrm_DataModule *m_data;
};
