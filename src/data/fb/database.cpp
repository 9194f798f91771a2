#include "database.h"

#include "fbapi.h"
#include "transaction.h"

#include <QRegularExpression>

using namespace Firebird;

namespace fb {

using detail::Status;

Database::Database(QObject *parent) : QObject(parent) {}

Database::~Database()
{
    try {
        close();
    } catch (const Error &) {
        // Destruction at program end has nobody left to tell.
    }
}

QByteArray Database::dpb(bool forCreate) const
{
    Status st;
    detail::Ref<IXpbBuilder> b(detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    b->insertString(&st, isc_dpb_user_name, m_user.toUtf8().constData());
    if (!m_password.isEmpty())
        b->insertString(&st, isc_dpb_password, m_password.toUtf8().constData());
    b->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    b->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (m_forcedWrites >= 0)
        b->insertInt(&st, isc_dpb_force_write, m_forcedWrites);
    // A server that cannot be reached is said so within half a minute, not the engine's three.
    if (isRemoteName(m_name))
        b->insertInt(&st, isc_dpb_connect_timeout, 30);
    if (forCreate) {
        b->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        b->insertInt(&st, isc_dpb_set_db_sql_dialect, 3);
    }
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)),
                      int(b->getBufferLength(&st)));
}

void Database::open()
{
    if (m_attachment)
        return;
    try {
        const QByteArray params = dpb(false);
        Status st;
        detail::Ref<IProvider> prov(detail::master()->getDispatcher());
        m_attachment = prov->attachDatabase(&st, m_name.toUtf8().constData(), params.size(),
                                            reinterpret_cast<const unsigned char *>(params.data()));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

void Database::create(int pageSize)
{
    if (m_attachment)
        throw Error(QStringLiteral("Bağlantı zaten açık: %1").arg(m_name));
    try {
        Status st;
        QByteArray params = dpb(true);
        detail::Ref<IXpbBuilder> b(detail::util()->getXpbBuilder(
            &st, IXpbBuilder::DPB, reinterpret_cast<const unsigned char *>(params.constData()),
            params.size()));
        b->insertInt(&st, isc_dpb_page_size, pageSize);
        detail::Ref<IProvider> prov(detail::master()->getDispatcher());
        m_attachment = prov->createDatabase(&st, m_name.toUtf8().constData(),
                                            b->getBufferLength(&st), b->getBuffer(&st));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

void Database::close()
{
    if (!m_attachment)
        return;
    emit aboutToClose();
    // Pending work becomes permanent when the connection goes away.
    for (Transaction *t : std::as_const(m_transactions)) {
        if (t->isActive())
            t->commit();
    }
    try {
        Status st;
        m_attachment->detach(&st);
        m_attachment = nullptr;
    } catch (const FbException &e) {
        m_attachment->release();
        m_attachment = nullptr;
        detail::rethrow(e);
    }
}

void Database::reconnect()
{
    emit aboutToClose();
    for (Transaction *t : std::as_const(m_transactions)) {
        const bool active = t->isActive();
        t->forget();
        if (active)
            emit t->lost();
    }
    if (m_attachment) {
        m_attachment->release();
        m_attachment = nullptr;
    }
    open();
}

void Database::executeImmediate(const QString &sql)
{
    if (!m_attachment)
        throw Error(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    try {
        Status st;
        ITransaction *tra = m_attachment->startTransaction(&st, 0, nullptr);
        try {
            const QByteArray text = sql.toUtf8();
            m_attachment->execute(&st, tra, text.size(), text.constData(), 3, nullptr, nullptr,
                                  nullptr, nullptr);
            tra->commit(&st);
        } catch (const FbException &) {
            Status st2;
            try {
                tra->rollback(&st2);
            } catch (const FbException &) {
                tra->release();
            }
            throw;
        }
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw Error(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    return m_attachment;
}

bool Database::isRemoteName(const QString &name)
{
    // A drive letter (C:\...) is local; anything else before a colon names a host.
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/[0-9A-Za-z]+)?:"));
    return re.match(name).hasMatch();
}

} // namespace fb
