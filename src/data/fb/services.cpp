/*
 * Drives a Firebird services manager. The constructor attaches with a user and password. Backup
 * and restore each build a start buffer of action tags and hand it to start, then run or backupTo
 * poll the service with queries until its output ends. The attachment in m_service is shared by
 * these calls and detached in the destructor, and m_cancel, when set, is checked by run between
 * polls. Firebird exceptions are handed to detail::rethrow, while fileExists and splitRemoteName
 * are static and use no service attachment.
 */
#include "services.h"

#include "database.h"
#include "fbapi.h"

#include <cerrno>
#include <vector>

using namespace Firebird;

namespace fb {

using detail::Status;

namespace {

using Builder = detail::Ref<IXpbBuilder>;

// Copies the builder's finished parameter buffer into a QByteArray, so the bytes remain usable
// after the builder's Ref is gone.
QByteArray bufferOf(IXpbBuilder *b, Status &st)
{
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)),
                      int(b->getBufferLength(&st)));
}

} // namespace

// Builds an attach buffer with the user name and password in UTF-8, then attaches through the
// dispatcher to the service address built below; any Firebird failure is passed to
// detail::rethrow.
ServiceManager::ServiceManager(const QString &host, const QString &user, const QString &password)
{
    try {
        Status st;
        Builder spb(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
        const QByteArray params = bufferOf(spb.get(), st);
        // A server host gets the host and a colon in front, so "db1/3051" gives
        // "db1/3051:service_mgr"; an empty host gives the bare "service_mgr" used for the embedded
        // engine.
        const QByteArray address =
            (host.isEmpty() ? QStringLiteral("service_mgr") : host + QStringLiteral(":service_mgr"))
                .toUtf8();
        detail::Ref<IProvider> prov(detail::master()->getDispatcher());
        m_service =
            prov->attachServiceManager(&st, address.constData(), params.size(),
                                       reinterpret_cast<const unsigned char *>(params.constData()));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

// A detach that fails leaves the interface alive, so it is released instead; no Firebird exception
// leaves the destructor.
ServiceManager::~ServiceManager()
{
    if (!m_service)
        return;
    try {
        Status st;
        m_service->detach(&st);
    } catch (const FbException &) {
        m_service->release();
    }
}

// Builds a start buffer naming the backup action, the database and the target file, both server
// paths, and runs it to completion through run, which also checks the cancel flag.
void ServiceManager::backup(const QString &database, const QString &backupFile)
{
    QByteArray spb;
    try {
        Status st;
        Builder b(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
        b->insertTag(&st, isc_action_svc_backup);
        b->insertString(&st, isc_spb_dbname, database.toUtf8().constData());
        b->insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb = bufferOf(b.get(), st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    run(spb);
}

// Same backup action, but the file is the server's standard output. Data items in each reply are
// passed to sink in order, and polling goes on while a reply holds data, a timeout, truncation or
// not-ready tag; a reply with none of these ends the backup and returns true.
bool ServiceManager::backupTo(const QString &database, const Sink &sink)
{
    QByteArray spb;
    try {
        Status st;
        Builder b(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
        b->insertTag(&st, isc_action_svc_backup);
        b->insertString(&st, isc_spb_dbname, database.toUtf8().constData());
        // The server's "stdout": the file comes to us through the queries below.
        b->insertString(&st, isc_spb_bkp_file, "stdout");
        spb = bufferOf(b.get(), st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    // Only started here, since run reads isc_info_svc_line items and discards their text, which
    // would consume the backup stream.
    start(spb);
    try {
        Status st;
        // Wait at most a second per query, so a slow server is polled, not waited on blindly.
        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0, isc_info_end};
        const unsigned char items[] = {isc_info_svc_to_eof};
        // One 32768-byte buffer reused for every query; each reply is parsed from its start.
        std::vector<unsigned char> result(32768);
        for (;;) {
            m_service->query(&st, sizeof send, send, sizeof items, items, unsigned(result.size()),
                             result.data());
            const unsigned char *p = result.data();
            const unsigned char *end = p + result.size();
            bool more = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                // These tags carry no length word, so parsing moves on to the next byte; each one
                // means output may still follow.
                if (tag == isc_info_truncated || tag == isc_info_svc_timeout ||
                    tag == isc_info_data_not_ready) {
                    more = true;
                    continue;
                }
                // Any other tag, or a length word cut off by the buffer end, stops parsing this
                // reply.
                if (tag != isc_info_svc_to_eof || end - p < 2)
                    break;
                // Little-endian: bytes 0x10, 0x02 give 0x0210 = 528.
                const int len = p[0] | (p[1] << 8);
                p += 2;
                // A length running past the buffer stops parsing instead of reading beyond it.
                if (len > end - p)
                    break;
                if (len > 0) {
                    // A false from sink returns at once and sends no further queries; the started
                    // service is left as it is.
                    if (!sink(reinterpret_cast<const char *>(p), len))
                        return false;
                    // Only a non-empty block counts as progress; a zero-length data item alone
                    // does not keep the loop going.
                    more = true;
                }
                p += len;
            }
            if (!more)
                break;
        }
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    return true;
}

// Builds a restore start buffer from the backup file and the target database, both server paths,
// and runs it to completion; withoutIndexes adds the deactivate-indexes bit to the options.
void ServiceManager::restore(const QString &backupFile, const QString &database,
                             bool withoutIndexes)
{
    QByteArray spb;
    try {
        Status st;
        Builder b(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
        b->insertTag(&st, isc_action_svc_restore);
        b->insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        b->insertString(&st, isc_spb_dbname, database.toUtf8().constData());
        // Create only: an existing file belongs to someone else and is never replaced.
        b->insertInt(&st, isc_spb_options,
                     isc_spb_res_create | (withoutIndexes ? isc_spb_res_deactivate_idx : 0));
        spb = bufferOf(b.get(), st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    run(spb);
}

// Only starts the action on the server; both run and backupTo follow it with polling queries.
void ServiceManager::start(const QByteArray &spb)
{
    try {
        Status st;
        m_service->start(&st, spb.size(), reinterpret_cast<const unsigned char *>(spb.constData()));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

// Starts the action, then queries for output lines until a reply brings none.
void ServiceManager::run(const QByteArray &spb)
{
    start(spb);
    try {
        Status st;
        // The service is done when it has no more output; a failure of the service itself
        // arrives as the status of one of these queries. Each waits at most a second, so that
        // a request to stop is heard.
        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0, isc_info_end};
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char result[4096];
        for (;;) {
            // Checked before each query, so with the one-second timeout a set flag is seen within
            // about a second; the thrown error leaves the running service behind.
            if (m_cancel && m_cancel->load())
                throw Error(QStringLiteral("İşlem iptal edildi."));
            m_service->query(&st, sizeof send, send, sizeof items, items, sizeof result, result);
            const unsigned char *p = result;
            bool more = false;
            // Walks the tagged items of the reply; a truncated, timeout or not-ready tag ends this
            // reply and asks for another query.
            while (p < result + sizeof result && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_truncated || tag == isc_info_svc_timeout ||
                    tag == isc_info_data_not_ready) {
                    more = true;
                    break;
                }
                // Lengths in information buffers are little-endian.
                const int len = p[0] | (p[1] << 8);
                p += 2;
                // The line's text is skipped, only whether one arrived matters; a zero-length line
                // leaves more false, so the loop ends.
                if (tag == isc_info_svc_line && len > 0)
                    more = true;
                p += len;
            }
            if (!more)
                break;
        }
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

// Probes a server file by attaching to it as a database with the given user and password. On
// success it exists and the attachment is detached at once; a failure is scanned for an
// operating-system "not found" code or message.
bool ServiceManager::fileExists(const QString &name, const QString &user, const QString &password)
{
    QByteArray params;
    try {
        Status st;
        Builder b(detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        b->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        b->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        params = bufferOf(b.get(), st);
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    try {
        Status st;
        detail::Ref<IProvider> prov(detail::master()->getDispatcher());
        detail::Ref<IAttachment> att(
            prov->attachDatabase(&st, name.toUtf8().constData(), params.size(),
                                 reinterpret_cast<const unsigned char *>(params.constData())));
        att->detach(&st);
        (void)att.release();
        return true;
    } catch (const FbException &e) {
        // Only the operating system's "no such file" makes the name free; a server passes it
        // on as text.
        const intptr_t *v = e.getStatus()->getErrors();
        // The status vector is a run of kind/value entries ended by isc_arg_end; an
        // isc_arg_cstring entry holds a length and a pointer, so it takes three slots, every other
        // kind two.
        while (v && *v != isc_arg_end) {
            const intptr_t kind = v[0];
            if ((kind == isc_arg_unix && v[1] == ENOENT) ||
                (kind == isc_arg_win32 && (v[1] == 2 || v[1] == 3)) ||
                (kind == isc_arg_interpreted &&
                 QByteArray(reinterpret_cast<const char *>(v[1])).contains("No such file")))
                return false;
            v += kind == isc_arg_cstring ? 3 : 2;
        }
        // Any other failure, such as a wrong password or a file that is not a database, counts as
        // an existing file.
        return true;
    }
}

// Leaves the decision to Database::isRemoteName and splits at the first colon, so
// "srv:C:\data\a.fdb" gives host "srv" and path "C:\data\a.fdb". Either out pointer may be null.
bool ServiceManager::splitRemoteName(const QString &name, QString *host, QString *path)
{
    if (!Database::isRemoteName(name))
        return false;
    const qsizetype colon = name.indexOf(u':');
    if (host)
        *host = name.left(colon);
    if (path)
        *path = name.mid(colon + 1);
    return true;
}

} // namespace fb
