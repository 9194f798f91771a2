#include "transaction.h"

#include "database.h"
#include "fbapi.h"

using namespace Firebird;

namespace fb {

using detail::Status;

Transaction::Transaction(Database *db, QObject *parent) : QObject(parent), m_db(db)
{
    m_db->attachTransaction(this);
}

Transaction::~Transaction()
{
    if (m_handle) {
        try {
            commit();
        } catch (const Error &) {
            forget();
        }
    }
    if (m_db)
        m_db->detachTransaction(this);
}

void Transaction::forget()
{
    if (m_handle) {
        m_handle->release();
        m_handle = nullptr;
    }
}

void Transaction::start()
{
    if (m_handle)
        return;
    if (!m_db)
        throw Error(QStringLiteral("Veri tabanı bağlantısı yok."));
    try {
        Status st;
        detail::Ref<IXpbBuilder> tpb(
            detail::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_nowait);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        m_handle = m_db->attachment()->startTransaction(&st, tpb->getBufferLength(&st),
                                                        tpb->getBuffer(&st));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

ITransaction *Transaction::handle()
{
    start();
    return m_handle;
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->commit(&st);
        m_handle = nullptr;
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    emit committed();
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->rollback(&st);
        m_handle = nullptr;
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    emit rolledBack();
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->commitRetaining(&st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    emit committed();
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->rollbackRetaining(&st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    emit rolledBack();
}

} // namespace fb
