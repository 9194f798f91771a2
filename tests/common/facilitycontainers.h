#pragma once

#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

// The two containers as the program has them after sign-in, on a TestDatabase of their own:
// the facilities registry standing on the test facility, and that facility's guest database
// (its lists not yet opened). Members are torn down guests first, the files last.
class FacilityContainers
{
public:
    FacilityContainers();

    // The database was made and the test facility found in the registry.
    bool isValid() const { return m_ok; }

    TestDatabase db;
    TFrm_DataModule_Firma firma;
    TFrm_DataModule dm;

private:
    bool m_ok = false;
};
