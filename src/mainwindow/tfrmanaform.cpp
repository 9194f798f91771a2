#include "tfrmanaform.h"

TFRMANAFORM::TFRMANAFORM(TFrm_DataModule_Firma *firma, TFrm_DataModule *data, QWidget *parent)
    : QMainWindow(parent), m_firma(firma), m_data(data)
{
    setWindowTitle(QStringLiteral("Kavro Yazılım  - Ardemo Programı 4.0.2"));
}

TFRMANAFORM::~TFRMANAFORM() = default;
