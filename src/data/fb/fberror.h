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

    bool isConnectionLost() const override
    {
        // isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
        // isc_conn_lost, isc_att_shutdown, isc_net_connect_err
        switch (m_gdsCode) {
        case 335544721L:
        case 335544726L:
        case 335544727L:
        case 335544741L:
        case 335544648L:
        case 335544856L:
        case 335544722L:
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
