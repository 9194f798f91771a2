#pragma once

#include "storeerror.h"

#include <QString>

namespace fb {

// Every database failure surfaces as this one type, with the engine's own text, so
// the global error box can show it under a short Turkish sentence.
class Error : public StoreError
{
public:
    Error(const QString &message, int sqlCode = 0, long gdsCode = 0)
        : StoreError(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
    {}

    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    bool isLockConflict() const override
    {
        // isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_concurrent_transaction
        switch (m_gdsCode) {
        case 335544345L:
        case 335544451L:
        case 335544336L:
        case 335544878L:
            return true;
        default:
            return false;
        }
    }

private:
    int m_sqlCode;
    long m_gdsCode;
};

// The engine's text with a Turkish explanation in front where the clerk can fix the cause
// (an account left out of the group that may use the engine's lock folder).
QString explainedEngineText(const QString &engineText);
bool isLockFolderRefusal(const QString &engineText);

} // namespace fb
