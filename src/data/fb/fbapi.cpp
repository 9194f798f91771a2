#include "fbapi.h"

#include <ibase.h>

#include <QByteArray>
#include <QRegularExpression>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace fb {

namespace {
// Embedded engines of every account share one lock folder, made by whoever ran first;
// another account reaches it only through the group the Debian package sets up.
const QRegularExpression &lockFolderText()
{
    static const QRegularExpression re(
        QStringLiteral("Can not access lock files directory\\s*(\\S*)"));
    return re;
}
} // namespace

bool isLockFolderRefusal(const QString &engineText)
{
    return lockFolderText().match(engineText).hasMatch();
}

QString explainedEngineText(const QString &engineText)
{
    const QRegularExpressionMatch m = lockFolderText().match(engineText);
    if (!m.hasMatch())
        return engineText;
    const passwd *pw = ::getpwuid(::geteuid());
    const QString account = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("KULLANICI");
    const QString folder =
        m.captured(1).isEmpty() ? QStringLiteral("/tmp/firebird") : m.captured(1);
    return QStringLiteral("Veri tabanı motorunun kilit klasörüne (%1) bu hesabın erişim izni yok. "
                          "Hesabın \"firebird\" grubuna eklenmesi gerekir (sudo adduser %2 "
                          "firebird), ardından oturumu kapatıp yeniden açın.\n\n%3")
        .arg(folder, account, engineText);
}

} // namespace fb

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
    throw Error(explainedEngineText(QString::fromUtf8(buf).trimmed()), sqlCode, gds);
}

} // namespace fb::detail
