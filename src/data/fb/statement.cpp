/*
 * Runs prepared Firebird statements and turns their output into Qt values. A Statement keeps its
 * SQL with named parameters parsed, the values set for them, and a Prepared holding the engine
 * statement and metadata, built lazily by prepare and dropped by unprepare or when the database
 * signals aboutToClose. Each execution builds its own input message from the current values. It
 * then either calls back once per decoded row (execute, fetchAll) or, through openPackedCursor,
 * copies each fetched row into a compact packed form kept in a PackedRowStore and decoded on
 * demand by PackedLayout.
 */
#include "statement.h"

#include "database.h"
#include "fbapi.h"
#include "transaction.h"

#include <QDateTime>
#include <QObject>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace fb {

using detail::Ref;
using detail::Status;

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

// Widest byte count of one character, used to turn a CHAR's byte length back into its character
// count; any other character set counts as one byte.
unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

// NONE and OCTETS are taken byte for byte as Latin-1; every other character set is decoded as
// UTF-8.
QString decodeText(const char *data, unsigned len, unsigned charset)
{
    if (charset == kCharsetNone || charset == kCharsetOctets)
        return QString::fromLatin1(data, int(len));
    return QString::fromUtf8(data, int(len));
}

// Ten to the power n by repeated multiplication; 0 or less gives 1.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Reads the whole blob into memory; every result other than RESULT_NO_DATA appends the bytes got.
// If a read throws, the blob is released and the exception passes on.
QByteArray readBlob(IAttachment *att, ITransaction *tra, ISC_QUAD *id)
{
    Status st;
    QByteArray out;
    IBlob *blob = att->openBlob(&st, tra, id, 0, nullptr);
    try {
        char buf[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            out.append(buf, int(got));
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

// Where and how one output column sits in the fetch buffer; read once per prepare, since
// asking the metadata for every value of a large list costs more than the fetch itself.
struct OutColumn : PackedLayout::Column
{
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Copies each output column's offsets and type details out of the metadata into a plain vector,
// indexed like the columns.
QVector<OutColumn> describeOutput(IMessageMetadata *meta)
{
    Status st;
    const unsigned n = meta->getCount(&st);
    QVector<OutColumn> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        OutColumn &c = cols[int(i)];
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.type = meta->getType(&st, i);
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.subType = meta->getSubType(&st, i);
    }
    return cols;
}

// One value that is not null, from its bytes: for a VARCHAR the bytes after the length word.
QVariant decodeValue(const PackedLayout::Column &col, const unsigned char *p, unsigned len)
{
    const int scale = col.scale;
    // A negative scale gives a double: 12345 with scale -2 gives 123.45. Otherwise the integer is
    // kept; SHORT and LONG as int, INT64 as qint64.
    auto scaled = [scale](qint64 v) -> QVariant {
        if (scale < 0)
            return double(v) / double(pow10(-scale));
        return v;
    };
    switch (col.type) {
    case SQL_TEXT: {
        const unsigned cs = col.charset;
        if (cs == kCharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), int(len));
        // CHAR(n) comes padded to n characters and then to its byte width; keep n.
        QString s = decodeText(reinterpret_cast<const char *>(p), len, cs);
        // A UTF-8 CHAR(3) has length 12, so chars is 3; "ab" arrives padded with spaces to 12
        // bytes and is cut back to "ab ".
        const int chars = int(col.length / bytesPerChar(cs));
        if (s.size() > chars)
            s.truncate(chars);
        return s;
    }
    case SQL_VARYING:
        if (col.charset == kCharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), int(len));
        return decodeText(reinterpret_cast<const char *>(p), len, col.charset);
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, sizeof v);
        return scale < 0 ? scaled(v) : QVariant(int(v));
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof v);
        return scale < 0 ? scaled(v) : QVariant(int(v));
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        unsigned y, m, d;
        detail::util()->decodeDate(v, &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        unsigned h, mi, s, frac;
        detail::util()->decodeTime(v, &h, &mi, &s, &frac);
        // Firebird time fractions count ten-thousandths of a second, so dividing by 10 gives
        // milliseconds.
        return QTime(int(h), int(mi), int(s), int(frac / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        unsigned y, m, d, h, mi, s, frac;
        detail::util()->decodeDate(ts.timestamp_date, &y, &m, &d);
        detail::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &frac);
        return QDateTime(QDate(int(y), int(m), int(d)),
                         QTime(int(h), int(mi), int(s), int(frac / 10)));
    }
    // A blob reaching this point, or any unlisted type, throws an error naming the type number.
    case SQL_BLOB: // packed rows carry no blobs; readValue reads them
    default:
        throw Error(QStringLiteral("Desteklenmeyen veri türü: %1").arg(col.type));
    }
}

// A nonzero null indicator gives an invalid QVariant. A VARCHAR starts with a two-byte length
// word, and a blob is read through the transaction, decoded as text for subtype 1. Every other
// type is decoded at its full declared length.
QVariant readValue(const OutColumn &col, const unsigned char *buf, IAttachment *att,
                   ITransaction *tra)
{
    if (*reinterpret_cast<const short *>(buf + col.nullOffset))
        return QVariant();
    const unsigned char *p = buf + col.offset;
    switch (col.type) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return decodeValue(col, p + 2, len);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        const QByteArray data = readBlob(att, tra, &id);
        if (col.subType == 1)
            return decodeText(data.constData(), unsigned(data.size()), col.charset);
        return data;
    }
    default:
        return decodeValue(col, p, col.length);
    }
}

// A packed row: one 16-bit word per column giving where its bytes end (its top bit set for
// null), then the values' bytes one after another, a VARCHAR without its length word.
constexpr unsigned kPackedNull = 0x8000;
constexpr unsigned kPackedLimit = 0x7fff;

// Every column must be inline, and the last end offset must fit the 15 bits beside the null flag.
// The message length bounds any row's bytes, since a packed VARCHAR is no larger than its slot: 10
// columns with a 32760-byte message give 32780, over 32767, so not packable.
bool packable(const QVector<OutColumn> &cols, unsigned messageLength)
{
    for (const OutColumn &c : cols) {
        if (c.type == SQL_BLOB)
            return false;
    }
    return 2 * unsigned(cols.size()) + messageLength <= kPackedLimit;
}

// Two bytes of end word per column plus each non-null value's actual bytes, which is exactly what
// packInto writes.
unsigned packedSize(const QVector<OutColumn> &cols, const unsigned char *buf)
{
    unsigned size = 2 * unsigned(cols.size());
    for (const OutColumn &c : cols) {
        if (*reinterpret_cast<const short *>(buf + c.nullOffset))
            continue;
        if (c.type == SQL_VARYING) {
            unsigned short len;
            std::memcpy(&len, buf + c.offset, sizeof len);
            size += len;
        } else {
            size += c.length;
        }
    }
    return size;
}

// Values follow the end-word table; a null column writes no bytes and repeats the running offset
// with the top bit set. For INTEGER 7, NULL and VARCHAR 'ab', the words are 10, 0x800A and 12,
// then 4 value bytes and 'ab', 12 bytes in all.
void packInto(const QVector<OutColumn> &cols, const unsigned char *buf, unsigned char *out)
{
    const int n = int(cols.size());
    unsigned at = 2 * unsigned(n);
    for (int i = 0; i < n; ++i) {
        const OutColumn &c = cols[i];
        quint16 end;
        if (*reinterpret_cast<const short *>(buf + c.nullOffset)) {
            end = quint16(at | kPackedNull);
        } else {
            const unsigned char *p = buf + c.offset;
            unsigned len = c.length;
            if (c.type == SQL_VARYING) {
                unsigned short l;
                std::memcpy(&l, p, sizeof l);
                len = l;
                p += 2;
            }
            std::memcpy(out + at, p, len);
            at += len;
            end = quint16(at);
        }
        std::memcpy(out + 2 * i, &end, sizeof end);
    }
}

// How one parameter value travels to the engine; the engine converts it to the column's type
// and reports an over-long or malformed value itself.
struct InputSlot
{
    // Only one of text, integer or real is used, chosen by type; dates and times take their value
    // from the QVariant when written.
    unsigned type = SQL_VARYING;
    unsigned length = 0;
    unsigned charset = kCharsetUtf8;
    QByteArray text;
    qint64 integer = 0;
    double real = 0;
    bool isNull = false;
};

// Picks the wire type from the QVariant's type: any integer or bool goes as INT64, floats as
// DOUBLE, and dates and times in their own types. A QByteArray goes as OCTETS text and anything
// else as its string in UTF-8. An empty text still declares length 1 and is sent as zero bytes in
// that slot.
InputSlot describeInput(const QVariant &v)
{
    InputSlot s;
    if (!v.isValid() || v.isNull()) {
        s.isNull = true;
        return s;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        s.type = SQL_INT64;
        s.length = sizeof(ISC_INT64);
        s.integer = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        s.type = SQL_DOUBLE;
        s.length = sizeof(double);
        s.real = v.toDouble();
        break;
    case QMetaType::QDate:
        s.type = SQL_TYPE_DATE;
        s.length = sizeof(ISC_DATE);
        break;
    case QMetaType::QTime:
        s.type = SQL_TYPE_TIME;
        s.length = sizeof(ISC_TIME);
        break;
    case QMetaType::QDateTime:
        s.type = SQL_TIMESTAMP;
        s.length = sizeof(ISC_TIMESTAMP);
        break;
    case QMetaType::QByteArray:
        s.type = SQL_VARYING;
        s.charset = kCharsetOctets;
        s.text = v.toByteArray();
        s.length = unsigned(std::max<qsizetype>(1, s.text.size()));
        break;
    default:
        s.type = SQL_VARYING;
        s.text = v.toString().toUtf8();
        s.length = unsigned(std::max<qsizetype>(1, s.text.size()));
        break;
    }
    return s;
}

// Writes the value at its offset in the message buffer; text goes as a two-byte length followed by
// its bytes, in VARCHAR form.
void writeInput(const InputSlot &s, const QVariant &v, unsigned char *p)
{
    switch (s.type) {
    case SQL_INT64:
        *reinterpret_cast<ISC_INT64 *>(p) = s.integer;
        break;
    case SQL_DOUBLE:
        *reinterpret_cast<double *>(p) = s.real;
        break;
    case SQL_TYPE_DATE: {
        const QDate d = v.toDate();
        *reinterpret_cast<ISC_DATE *>(p) =
            detail::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime t = v.toTime();
        *reinterpret_cast<ISC_TIME *>(p) =
            detail::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                       unsigned(t.second()), unsigned(t.msec() * 10));
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = v.toDateTime();
        auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(p);
        const QDate d = dt.date();
        const QTime t = dt.time();
        ts->timestamp_date =
            detail::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        ts->timestamp_time =
            detail::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                       unsigned(t.second()), unsigned(t.msec() * 10));
        break;
    }
    default: {
        const unsigned short len = static_cast<unsigned short>(s.text.size());
        *reinterpret_cast<unsigned short *>(p) = len;
        std::memcpy(p + 2, s.text.constData(), len);
        break;
    }
    }
}

} // namespace

// Owns the engine statement and both metadata objects. It first cuts the aboutToClose connection,
// so the callback cannot reach a destroyed object, then releases the three handles in reverse
// order.
struct Statement::Prepared
{
    IStatement *stmt = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    QStringList columns;
    QVector<OutColumn> out;
    bool isSelect = false;
    QMetaObject::Connection onClose;

    ~Prepared()
    {
        QObject::disconnect(onClose);
        if (outMeta)
            outMeta->release();
        if (inMeta)
            inMeta->release();
        if (stmt)
            stmt->release();
    }
};

Statement::Statement(Database *db, Transaction *tr) : m_db(db), m_tr(tr) {}

Statement::~Statement() = default;

// An unchanged text with a prepared statement is kept as is. Otherwise the statement is dropped,
// the text reparsed and the values reset to one empty value per distinct name, so earlier values
// are lost even for the same text when nothing was prepared.
void Statement::setSql(const QString &sql)
{
    if (sql == m_text && m_prepared)
        return;
    unprepare();
    m_text = sql;
    m_parsed = parseNamedParameters(sql);
    m_params = QVector<QVariant>(m_parsed.names.size());
}

// Positions index the distinct names in order of first appearance, not the ? marks.
void Statement::setParam(int position, const QVariant &value)
{
    if (position < 0 || position >= m_params.size())
        throw Error(QStringLiteral("Parametre sırası geçersiz: %1").arg(position));
    m_params[position] = value;
}

void Statement::setParam(const QString &name, const QVariant &value)
{
    const qsizetype i = m_parsed.names.indexOf(name.toUpper());
    if (i < 0)
        throw Error(QStringLiteral("Parametre bulunamadı: %1").arg(name));
    m_params[i] = value;
}

bool Statement::hasParam(const QString &name) const
{
    return m_parsed.names.contains(name.toUpper());
}

void Statement::clearParams()
{
    m_params.fill(QVariant());
}

void Statement::unprepare()
{
    m_prepared.reset();
}

// Prepares against the statement's transaction and caches the aliases and output layout. An input
// count that differs from the ? marks is an error, and the local p is then destroyed, releasing
// whatever it already held.
void Statement::prepare()
{
    if (m_prepared)
        return;
    auto p = std::make_unique<Prepared>();
    try {
        Status st;
        const QByteArray text = m_parsed.sql.toUtf8();
        p->stmt = m_db->attachment()->prepare(&st, m_tr->handle(), text.size(), text.constData(), 3,
                                              IStatement::PREPARE_PREFETCH_METADATA);
        p->inMeta = p->stmt->getInputMetadata(&st);
        p->outMeta = p->stmt->getOutputMetadata(&st);
        const unsigned type = p->stmt->getType(&st);
        p->isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        const unsigned n = p->outMeta->getCount(&st);
        for (unsigned i = 0; i < n; ++i)
            p->columns.append(QString::fromUtf8(p->outMeta->getAlias(&st, i)));
        p->out = describeOutput(p->outMeta);
        if (p->inMeta->getCount(&st) != unsigned(m_parsed.placeholders.size()))
            throw Error(QStringLiteral("Parametre sayısı uyuşmuyor: %1").arg(m_text));
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
    // Connected only after success, so a failed prepare leaves no connection; the lambda captures
    // this and is disconnected in Prepared's destructor.
    p->onClose = QObject::connect(m_db, &Database::aboutToClose, m_db, [this] { unprepare(); });
    m_prepared = std::move(p);
}

QStringList Statement::columnNames()
{
    prepare();
    return m_prepared->columns;
}

namespace {

// The input message of one execution, built in our own shape so each value is sent in its
// natural type and the engine does the conversion and the checks.
struct InputMessage
{
    // Stays empty when there are no parameters; data then returns null, and the null metadata and
    // buffer are what the engine receives.
    Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buf;
    unsigned char *data() { return buf.empty() ? nullptr : buf.data(); }
};

// Starts from the declared input metadata and overrides each non-null value's type, subtype,
// scale, charset and length with its own. A name used twice is therefore described separately at
// each ? mark, while a null keeps its declared description and only gets a -1 indicator.
InputMessage buildInput(IMessageMetadata *declared, const ParsedSql &parsed,
                        const QVector<QVariant> &params)
{
    Status st;
    InputMessage in;
    const int nIn = int(parsed.placeholders.size());
    if (nIn == 0)
        return in;
    QVector<InputSlot> inputs(nIn);
    Ref<IMetadataBuilder> b(declared->getBuilder(&st));
    for (int i = 0; i < nIn; ++i) {
        inputs[i] = describeInput(params[parsed.placeholders[i]]);
        if (inputs[i].isNull)
            continue;
        b->setType(&st, unsigned(i), inputs[i].type);
        b->setSubType(&st, unsigned(i), 0);
        b->setScale(&st, unsigned(i), 0);
        if (inputs[i].type == SQL_VARYING)
            b->setCharSet(&st, unsigned(i), inputs[i].charset);
        b->setLength(&st, unsigned(i), inputs[i].length);
    }
    // Offsets and message length are read back from the built metadata, so the buffer layout is
    // the one the engine computed.
    in.meta.reset(b->getMetadata(&st));
    in.buf.assign(in.meta->getMessageLength(&st), 0);
    for (int i = 0; i < nIn; ++i) {
        auto *nullInd =
            reinterpret_cast<short *>(&in.buf[in.meta->getNullOffset(&st, unsigned(i))]);
        *nullInd = inputs[i].isNull ? -1 : 0;
        if (!inputs[i].isNull)
            writeInput(inputs[i], params[parsed.placeholders[i]],
                       &in.buf[in.meta->getOffset(&st, unsigned(i))]);
    }
    return in;
}

} // namespace

// Resets the affected count and builds the input message. A select then opens a cursor and calls
// onRow for every fetched row, reading blobs in the same transaction. Any other statement executes
// once, records the affected count and passes any returned values as a single row. An empty onRow
// still fetches every row.
void Statement::execute(const std::function<void(const Row &)> &onRow)
{
    prepare();
    Prepared &p = *m_prepared;
    m_affected = 0;
    try {
        Status st;
        ITransaction *tra = m_tr->handle();
        IAttachment *att = m_db->attachment();

        InputMessage in = buildInput(p.inMeta, m_parsed, m_params);

        if (p.isSelect) {
            std::vector<unsigned char> outBuf(p.outMeta->getMessageLength(&st));
            Ref<IResultSet> rs(
                p.stmt->openCursor(&st, tra, in.meta.get(), in.data(), p.outMeta, 0));
            const unsigned nOut = p.outMeta->getCount(&st);
            // One Row is overwritten on each fetch, so a callback that keeps rows must copy them,
            // as fetchAll does.
            Row row(static_cast<qsizetype>(nOut), QVariant());
            while (rs->fetchNext(&st, outBuf.data()) == IStatus::RESULT_OK) {
                for (unsigned i = 0; i < nOut; ++i)
                    row[int(i)] = readValue(p.out[int(i)], outBuf.data(), att, tra);
                if (onRow)
                    onRow(row);
            }
            rs->close(&st);
            rs.release();
        } else {
            std::vector<unsigned char> outBuf;
            const unsigned nOut = p.outMeta->getCount(&st);
            if (nOut > 0)
                outBuf.assign(p.outMeta->getMessageLength(&st), 0);
            p.stmt->execute(&st, tra, in.meta.get(), in.data(), nOut > 0 ? p.outMeta : nullptr,
                            nOut > 0 ? outBuf.data() : nullptr);
            // Set only on this path; after a select m_affected stays 0.
            m_affected = qint64(p.stmt->getAffectedRecords(&st));
            if (nOut > 0 && onRow) {
                Row row(static_cast<qsizetype>(nOut), QVariant());
                for (unsigned i = 0; i < nOut; ++i)
                    row[int(i)] = readValue(p.out[int(i)], outBuf.data(), att, tra);
                onRow(row);
            }
        }
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

// The column layout is a copy taken when the cursor opens, independent of the Statement's
// Prepared.
struct PackedCursor::State
{
    Ref<IResultSet> rs;
    std::vector<unsigned char> buf;
    QVector<OutColumn> out;
    bool atEnd = false;
};

PackedCursor::PackedCursor(std::unique_ptr<State> state) : d(std::move(state)) {}

PackedCursor::~PackedCursor()
{
    close();
}

bool PackedCursor::atEnd() const
{
    return d->atEnd;
}

// Returns a row packed into store memory, or null at the end. End of data closes the cursor, while
// an engine error marks it finished, drops the result set and passes the error on; later calls
// then return null.
const unsigned char *PackedCursor::fetchNext(PackedRowStore &store)
{
    if (d->atEnd || !d->rs)
        return nullptr;
    try {
        Status st;
        if (d->rs->fetchNext(&st, d->buf.data()) != IStatus::RESULT_OK) {
            d->atEnd = true;
            close();
            return nullptr;
        }
    } catch (const FbException &e) {
        d->atEnd = true;
        d->rs.reset();
        detail::rethrow(e);
    }
    // Sizing first and then packing gives each row exactly its own bytes in the store.
    unsigned char *row = store.allocate(packedSize(d->out, d->buf.data()));
    packInto(d->out, d->buf.data(), row);
    return row;
}

void PackedCursor::close()
{
    if (!d || !d->rs)
        return;
    // A cursor that the engine already closed (its transaction ended) only needs releasing.
    try {
        Status st;
        d->rs->close(&st);
        d->rs.release();
    } catch (const FbException &) {
        d->rs.reset();
    }
}

// Returns null without opening anything for a statement that is not a select or whose rows cannot
// be packed. The shared layout handed out with the cursor holds its own copy of the column
// descriptions.
std::unique_ptr<PackedCursor> Statement::openPackedCursor()
{
    prepare();
    Prepared &p = *m_prepared;
    try {
        Status st;
        const unsigned length = p.outMeta->getMessageLength(&st);
        if (!p.isSelect || !packable(p.out, length))
            return nullptr;
        auto layout = std::make_shared<PackedLayout>();
        for (const OutColumn &c : p.out)
            layout->m_columns.append(c);
        auto state = std::make_unique<PackedCursor::State>();
        state->buf.assign(length, 0);
        state->out = p.out;
        InputMessage in = buildInput(p.inMeta, m_parsed, m_params);
        state->rs.reset(
            p.stmt->openCursor(&st, m_tr->handle(), in.meta.get(), in.data(), p.outMeta, 0));
        std::unique_ptr<PackedCursor> cursor(new PackedCursor(std::move(state)));
        cursor->m_layout = std::move(layout);
        return cursor;
    } catch (const FbException &e) {
        detail::rethrow(e);
    }
}

QVector<Row> Statement::fetchAll()
{
    QVector<Row> rows;
    execute([&rows](const Row &r) { rows.append(r); });
    return rows;
}

// A column runs from the previous column's end, null bit masked off, to its own end; the first
// starts after the word table. In the example above, column 2 starts at 0x800A & 0x7fff = 10 and
// ends at 12, giving 'ab'. A null row, a column out of range or a null column give a null view.
QByteArrayView PackedLayout::bytes(const unsigned char *row, int column) const
{
    if (!row || column < 0 || column >= m_columns.size())
        return {};
    quint16 end;
    std::memcpy(&end, row + 2 * column, sizeof end);
    if (end & kPackedNull)
        return {};
    unsigned start = 2 * unsigned(m_columns.size());
    if (column > 0) {
        quint16 previous;
        std::memcpy(&previous, row + 2 * (column - 1), sizeof previous);
        start = previous & kPackedLimit;
    }
    // Not null, so never a null view, even when empty.
    return QByteArrayView(reinterpret_cast<const char *>(row) + start, qsizetype(end - start));
}

// A null view gives a null value; otherwise the bytes are decoded by the column's type, with a
// VARCHAR's length already taken from the end words.
QVariant PackedLayout::value(const unsigned char *row, int column) const
{
    const QByteArrayView b = bytes(row, column);
    if (b.isNull())
        return QVariant();
    return decodeValue(m_columns[column], reinterpret_cast<const unsigned char *>(b.data()),
                       unsigned(b.size()));
}

Row PackedLayout::values(const unsigned char *row) const
{
    Row r(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        r[i] = value(row, i);
    return r;
}

namespace {
constexpr unsigned kBlock = 1u << 20;
} // namespace

// Carves rows out of blocks of 1u << 20 bytes. When the current block cannot hold the row a new
// one is started, and the rest of the old block is left unused. Blocks are only added here, so
// earlier pointers stay valid until clear or rewind.
unsigned char *PackedRowStore::allocate(unsigned size)
{
    if (m_capacity - m_used < size || m_blocks.empty()) {
        // A row longer than a block gets a block of its own size.
        const unsigned capacity = std::max(kBlock, size);
        m_blocks.emplace_back(new unsigned char[capacity]);
        m_capacity = capacity;
        m_used = 0;
        // Counts bytes given to blocks, not bytes used by rows.
        m_held += capacity;
    }
    unsigned char *p = m_blocks.back().get() + m_used;
    m_used += size;
    return p;
}

// Frees every block, so rows handed out earlier no longer point at valid memory.
void PackedRowStore::clear()
{
    m_blocks.clear();
    m_used = m_capacity = 0;
    m_held = 0;
}

// Keeps only the first block and restarts at its beginning, so earlier row pointers into it now
// see the rows written later.
void PackedRowStore::rewind()
{
    // A packed row is far shorter than a block, so the first block is always a whole one.
    if (m_blocks.size() > 1)
        m_blocks.resize(1);
    m_used = 0;
    m_capacity = m_blocks.empty() ? 0 : kBlock;
    m_held = m_capacity;
}

// Splices the name and step into the query after checking the name against a letter-first pattern
// of letters, digits, _ and $, so a quoted name is rejected. GEN_ID with step 0 reads the current
// value, any other step advances by it and returns the new value. An empty result throws.
qint64 nextGeneratorValue(Database *db, Transaction *tr, const QString &generator, int step)
{
    // The generator name cannot be a parameter; accept only a plain identifier.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(generator).hasMatch())
        throw Error(QStringLiteral("Geçersiz üreteç adı: %1").arg(generator));
    Statement s(db, tr);
    s.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(step));
    const QVector<Row> rows = s.fetchAll();
    if (rows.isEmpty())
        throw Error(QStringLiteral("Üreteç değeri alınamadı: %1").arg(generator));
    return rows.first().value(0).toLongLong();
}

} // namespace fb
