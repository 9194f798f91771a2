#include "facilitycontainers.h"

#include "dataset.h"

FacilityContainers::FacilityContainers()
{
    if (!db.isValid())
        return;
    firma.openRegistry(db.folder());
    firma.Tbl_Firmalar->open();
    m_ok = firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), TestDatabase::kFacility);
    dm.openGuestDatabase(db.guestPath());
}
