#include "fbapi.h"

#include <ibase.h>

#include <QByteArray>
#include <cstring>

namespace fb::detail {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

void rethrow(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, st);
    const intptr_t *vector = st->getErrors();
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    long gds = 0;
    if (vector && vector[0] == isc_arg_gds)
        gds = long(vector[1]);
    throw Error(QString::fromUtf8(buf).trimmed(), sqlCode, gds);
}

} // namespace fb::detail
