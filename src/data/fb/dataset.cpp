/*
 * Holds the rows of one select and offers them through a filtered, sorted view: `m_view` lists
 * indexes into `m_rows`, and each stored row is either packed bytes in `m_store` decoded through
 * `m_layout`, or a `Row` of values of its own. A packed cursor may deliver rows in slices driven
 * by a zero-interval timer, with new rows appended to or re-sorted into the view as they come. One
 * current row can be edited or inserted in `m_buffer` and written back by `post` through the
 * INSERT/UPDATE/DELETE text built by `setModifyTable`. Keys inserted since the last commit are
 * remembered so that a lost connection can take those rows back.
 */
#include "dataset.h"

#include "database.h"
#include "fberror.h"
#include "formats.h"
#include "numericvariant.h"
#include "transaction.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace fb {

namespace {

// What was worked out for each distinct stored value of one column: an open-addressed table
// keyed by the value's bytes (which stay where they are while the rows do), with a hash cheap
// enough for the few bytes of a room number or a name, looked up once per row of a long list.
template <typename T> class ValueCache
{
public:
    // Starts at 64 slots, and grow doubles the count, so the size stays a power of two and `&
    // mask` can stand for the remainder.
    ValueCache() : m_slots(64) {}

    // The entry for these bytes; `isNew` tells whether it was just made (its value then
    // default) for the caller to fill.
    T &find(QByteArrayView bytes, bool &isNew)
    {
        // The hash xors each byte in and multiplies by a fixed constant; the full 64-bit hash is
        // stored in the slot, so grow can place entries again without the bytes.
        quint64 h = 1469598103934665603ull;
        for (const char c : bytes)
            h = (h ^ quint8(c)) * 1099511628211ull;
        const size_t mask = m_slots.size() - 1;
        // Linear probing from the hash's home slot, wrapping at the end; the loop must end because
        // the table is kept at most half full, so an empty slot always exists.
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used) {
                // With 64 slots and 32 entries, the next new entry gives 2 * 33 > 64: the table
                // doubles to 128 and the search starts again, since every home slot changes with
                // the mask.
                if (2 * (m_count + 1) > m_slots.size()) {
                    grow();
                    return find(bytes, isNew);
                }
                // Only the view is stored, not a copy, so the bytes must stay alive and unmoved
                // for as long as this cache is used.
                slot = {bytes, h, T(), true};
                ++m_count;
                isNew = true;
                return slot.value;
            }
            // Comparing the stored hash first spares the byte comparison for most slots that
            // merely collide.
            if (slot.hash == h && slot.bytes == bytes) {
                isNew = false;
                return slot.value;
            }
        }
    }

private:
    struct Slot
    {
        QByteArrayView bytes;
        quint64 hash = 0;
        T value = T();
        bool used = false;
    };
    // Each used slot goes back in at its stored hash under the new mask; no entry is added, so
    // `m_count` stays as it was.
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        // After the swap `old` holds the previous slots and `m_slots` the empty table of twice the
        // size.
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (Slot &slot : old) {
            if (!slot.used)
                continue;
            size_t i = size_t(slot.hash) & mask;
            while (m_slots[i].used)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// Built once, on first use, and shared by every call of fold.
const QLocale &turkish()
{
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

QString fold(const QString &s)
{
    // Most values (room numbers, codes, Latin names) are ASCII, where Turkish lower case
    // differs from plain lower case only in I; the locale's general mapping costs a great
    // deal more, which a filter over a long list pays once per row.
    // A value already in lower case (digits, for one) is shared, not copied.
    bool lower = true;
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        // One non-ASCII character hands the whole string to the locale, so a value is folded
        // entirely one way or entirely the other.
        if (u >= 0x80)
            return turkish().toLower(s);
        lower = lower && !(u >= u'A' && u <= u'Z');
    }
    if (lower)
        return s;
    QString out = s;
    for (QChar &ch : out) {
        const char16_t u = ch.unicode();
        // Example: "IZMIR" becomes "ızmır", as the Turkish locale lowers it; plain lower case
        // would give "izmir", and a filter typed with ı would miss it.
        if (u == u'I')
            ch = QChar(u'ı');
        else if (u >= u'A' && u <= u'Z')
            ch = QChar(char16_t(u + 32));
    }
    return out;
}

} // namespace

// The collator's settings decide text order in sortView, where every sort key comes from
// `m_collator`: Turkish rules, case-sensitive, digits compared as characters.
DataSet::DataSet(Database *db, Transaction *tr, QObject *parent)
    : QObject(parent), m_db(db), m_tr(tr), m_select(db, tr),
      m_collator(QLocale(QLocale::Turkish, QLocale::Turkey))
{
    m_collator.setNumericMode(false);
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    // Before the select is first prepared, so the cursor closes before its statement does.
    if (m_db)
        connect(m_db, &Database::aboutToClose, this, &DataSet::cancelFetch);
    if (m_tr) {
        // Once committed, the inserted rows are the server's to keep, so undoUncommittedInserts
        // has nothing left to take back.
        connect(m_tr, &Transaction::committed, this, [this] { m_uncommittedKeys.clear(); });
        // Whoever rolls back reads the list again; a lost connection leaves that to this set.
        connect(m_tr, &Transaction::rolledBack, this, [this] { m_uncommittedKeys.clear(); });
        // A lost connection takes with it the rows posted since the last commit;
        // undoUncommittedInserts drops them from the list or reopens the one on screen.
        connect(m_tr, &Transaction::lost, this, &DataSet::undoUncommittedInserts);
    }
    // A zero interval fires whenever the event loop is idle, so slices are read between other
    // events rather than in one long block.
    m_fetchTimer.setInterval(0);
    connect(&m_fetchTimer, &QTimer::timeout, this, &DataSet::fetchSlice);
}

DataSet::~DataSet()
{
    // The timer stops before the cursor goes, so no fetchSlice can run on a cursor being released.
    m_fetchTimer.stop();
    m_cursor.reset();
}

void DataSet::setSelectSql(const QString &sql)
{
    // Reading rows of the old statement stops first; rows already read stay until the next open or
    // load.
    cancelFetch();
    m_select.setSql(sql);
}

void DataSet::addSelectSql(const QString &line)
{
    cancelFetch();
    const QString cur = m_select.sql();
    // The first line becomes the whole text; later ones are joined with a newline.
    m_select.setSql(cur.isEmpty() ? line : cur + u'\n' + line);
}

// Example: table ROOMS, columns ID,NO, key ID gives `INSERT INTO ROOMS (ID,NO) VALUES (:ID,:NO)`,
// `UPDATE ROOMS SET NO = :NO WHERE ID = :OLD_ID` and `DELETE FROM ROOMS WHERE ID = :OLD_ID`; the
// key is left out of SET by a case-insensitive comparison, and names go into the text as given.
void DataSet::setModifyTable(const QString &table, const QStringList &columns, const QString &key)
{
    QStringList params, sets;
    for (const QString &c : columns) {
        params << u':' + c;
        if (c.compare(key, Qt::CaseInsensitive) != 0)
            sets << QStringLiteral("%1 = :%1").arg(c);
    }
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(u','), params.join(u','));
    m_updateSql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(table, sets.join(u','), key);
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table, key);
    // Delete and refresh find the row by the key's old value, so a key changed in the buffer still
    // finds the row as stored.
    m_refreshSql = QStringLiteral("SELECT * FROM %1 WHERE %1.%2 = :OLD_%2").arg(table, key);
    setKeyField(key);
}

void DataSet::setDisplayFormat(const QString &column, const QString &format)
{
    // Stored in upper case, as `m_columns` holds its names and as fieldIndex looks them up.
    m_formats.insert(column.toUpper(), format);
}

// Null or invalid gives an empty string; dates and times use the given format or the list
// defaults; floating values print with up to 15 significant digits, so 0.1 shows as "0.1";
// anything else uses the variant's own conversion.
QString DataSet::formatValue(const QVariant &v, const QString &format)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(format.isEmpty() ? Formats::kListDate : format);
    case QMetaType::QTime:
        return v.toTime().toString(format.isEmpty() ? Formats::kListTime : format);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(format.isEmpty() ? Formats::kListDateTime : format);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString DataSet::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return formatValue(value(row, column), m_formats.value(m_columns[column]));
}

void DataSet::open()
{
    if (isOpen())
        return;
    // The only difference from openInBackground: load then reads every row before returning,
    // instead of the first slice.
    m_background = false;
    load();
}

void DataSet::openInBackground()
{
    if (isOpen())
        return;
    m_background = true;
    load();
}

void DataSet::setFetchSlices(int first, int next)
{
    // At least 1 each: fetchRows reads nothing when given 0 and reads everything when given a
    // negative count.
    m_firstSlice = std::max(1, first);
    m_slice = std::max(1, next);
}

void DataSet::load()
{
    // A cursor left from an earlier load is closed before the new statement opens.
    cancelFetch();
    emit aboutToReset();
    try {
        m_columns = m_select.columnNames();
        m_rows.clear();
        m_store.clear();
        m_cursor = m_select.openPackedCursor();
        if (m_cursor) {
            m_layout = m_cursor->layout();
            // -1 reads to the end now; in the background only the first slice is read here and the
            // timer reads the rest.
            fetchRows(m_background ? m_firstSlice : -1);
        } else {
            m_layout.reset();
            m_select.execute([this](const Row &r) {
                m_rows.push_back({nullptr, std::make_unique<Row>(r)});
            });
        }
    } catch (...) {
        // On failure everything is emptied and the set goes inactive; resetDone still answers the
        // aboutToReset already sent, and then the error goes on to the caller.
        m_cursor.reset();
        m_columns.clear();
        m_rows.clear();
        m_store.clear();
        m_layout.reset();
        m_view.clear();
        m_current = -1;
        m_state = State::Inactive;
        emit resetDone();
        throw;
    }
    m_state = State::Browse;
    m_insertedSource = -1;
    m_eof = false;
    m_view = computeView();
    // The number of rows the view was built from; showNewRows sorts again when the rows reach
    // twice this.
    m_viewBuiltAt = qsizetype(m_rows.size());
    m_current = m_view.isEmpty() ? -1 : 0;
    emit resetDone();
    emit stateChanged();
    emit currentChanged(m_current);
    // A cursor still open means rows remain, so the timer goes on reading them.
    if (m_cursor) {
        m_fetchTimer.start();
        emit fetchProgress(totalCount());
    }
}

// Reads up to `max` rows (all when negative) into `m_rows` as pointers into `m_store`; at the end
// of the data the cursor is released, which also ends the loop.
void DataSet::fetchRows(int max)
{
    try {
        for (int n = 0; m_cursor && (max < 0 || n < max); ++n) {
            const unsigned char *row = m_cursor->fetchNext(m_store);
            if (!row)
                m_cursor.reset();
            else
                m_rows.push_back({row, nullptr});
        }
    } catch (...) {
        // A failed read ends the reading for good: cursor and timer both stop, and the rows read
        // so far stay.
        m_cursor.reset();
        m_fetchTimer.stop();
        throw;
    }
}

void DataSet::fetchSlice()
{
    if (!m_cursor) {
        m_fetchTimer.stop();
        return;
    }
    // Paused while a row is edited: rebuilding the offered rows would post it.
    if (m_state != State::Browse)
        return;
    // Rows from `before` on are the ones this slice adds.
    const qsizetype before = qsizetype(m_rows.size());
    try {
        fetchRows(m_slice);
    } catch (const Error &e) {
        // A read error is not thrown out of a timer slot: what was read is shown, the fetch ends
        // as usual, and the error goes out as fetchFailed.
        showNewRows(before);
        emit fetchProgress(totalCount());
        emit fetchFinished();
        emit fetchFailed(e);
        return;
    }
    showNewRows(before);
    emit fetchProgress(totalCount());
    if (!m_cursor) {
        m_fetchTimer.stop();
        emit fetchFinished();
    }
}

void DataSet::fetchRemaining()
{
    // Unlike fetchSlice, this reads everything at once and throws any error to its caller.
    if (!m_cursor)
        return;
    const qsizetype before = qsizetype(m_rows.size());
    try {
        fetchRows(-1);
    } catch (...) {
        showNewRows(before);
        emit fetchFinished();
        throw;
    }
    m_fetchTimer.stop();
    showNewRows(before);
    emit fetchProgress(totalCount());
    emit fetchFinished();
}

void DataSet::cancelFetch()
{
    m_fetchTimer.stop();
    // fetchFinished is sent only when a cursor was actually closed, so repeated calls stay quiet.
    if (!m_cursor)
        return;
    m_cursor.reset();
    emit fetchFinished();
}

// Unsorted, rows passing the filter are appended to the end of the view with append signals,
// leaving existing positions and the current row alone; sorted, the whole view is rebuilt with a
// reset.
void DataSet::showNewRows(qsizetype before)
{
    const qsizetype now = qsizetype(m_rows.size());
    // Nothing new while still reading: nothing to do. With the cursor gone the method goes on, so
    // a sorted view gets its final sort.
    if (now == before && m_cursor)
        return;
    // Example of the doubling below: a sorted view built from 1000 rows is sorted again at 2000,
    // 4000 and 8000 rows and once more when the cursor ends.
    if (m_order.isEmpty()) {
        const QVector<int> added = filterRows(before, now);
        if (!added.isEmpty()) {
            const int first = int(m_view.size());
            emit rowsAboutToBeAppended(first, first + int(added.size()) - 1);
            m_view += added;
            emit rowsAppended();
        }
        m_viewBuiltAt = now;
    } else if (!m_cursor || now >= 2 * m_viewBuiltAt) {
        // Sorting again costs the whole list, so it is done each time the list has doubled
        // and at the end: a few sorts in all, whatever the list's length.
        rebuildView();
    }
    // A view that was empty gets its first row as current as soon as rows arrive.
    if (m_current < 0 && !m_view.isEmpty()) {
        m_current = 0;
        emit currentChanged(m_current);
    }
}

void DataSet::close()
{
    if (!isOpen())
        return;
    // Select, filter, order and formats are kept, so a later open reads the same list again.
    cancelFetch();
    emit aboutToReset();
    m_rows.clear();
    m_store.clear();
    m_layout.reset();
    m_view.clear();
    m_columns.clear();
    m_current = -1;
    m_insertedSource = -1;
    m_state = State::Inactive;
    emit resetDone();
    emit stateChanged();
}

int DataSet::fieldIndex(const QString &column) const
{
    // Names are held in upper case, so "room" and "ROOM" find the same column; -1 when none
    // matches.
    return int(m_columns.indexOf(column.toUpper()));
}

int DataSet::columnOrThrow(const QString &column) const
{
    const int i = fieldIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(column));
    return i;
}

QVariant DataSet::cell(int src, int column) const
{
    // A row edited, inserted or read without a packed cursor carries its own values; otherwise the
    // value is decoded from its packed bytes.
    const StoredRow &r = m_rows[size_t(src)];
    if (r.values)
        return r.values->value(column);
    return m_layout ? m_layout->value(r.packed, column) : QVariant();
}

Row DataSet::rowValues(int src) const
{
    const StoredRow &r = m_rows[size_t(src)];
    if (r.values)
        return *r.values;
    return m_layout ? m_layout->values(r.packed) : Row();
}

void DataSet::setValues(int src, const Row &values)
{
    // From here on the row is read from these values; its packed bytes stay in `m_store` unused.
    m_rows[size_t(src)].values = std::make_unique<Row>(values);
}

int DataSet::sourceIndex(int row) const
{
    // Maps a view position to an index in `m_rows`; -1 for a position outside the view.
    return row >= 0 && row < m_view.size() ? m_view[row] : -1;
}

QVariant DataSet::value(int row, int column) const
{
    // While the current row is being edited or inserted, its buffer is shown, so views see values
    // typed but not yet posted.
    if (row == m_current && m_state != State::Browse && m_state != State::Inactive)
        return m_buffer.value(column);
    const int src = sourceIndex(row);
    if (src < 0 || column < 0 || column >= m_columns.size())
        return QVariant();
    return cell(src, column);
}

QVariant DataSet::value(int row, const QString &column) const
{
    return value(row, fieldIndex(column));
}

Row DataSet::record(int row) const
{
    if (row == m_current && m_state != State::Browse && m_state != State::Inactive)
        return m_buffer;
    const int src = sourceIndex(row);
    return src < 0 ? Row() : rowValues(src);
}

QVariant DataSet::value(const QString &column) const
{
    // By name and on the current row, an unknown column throws, where the positional overloads
    // return an invalid value.
    return value(m_current, columnOrThrow(column));
}

QString DataSet::text(const QString &column) const
{
    const QVariant v = value(column);
    // Uses the default formats, not the display format set for the column.
    return formatValue(v, QString());
}

bool DataSet::setCurrentRow(int row)
{
    if (row < 0 || row >= m_view.size())
        return false;
    // Landing on the row already current clears eof without posting anything.
    m_eof = false;
    if (row == m_current)
        return true;
    // If post throws, the current row does not change.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = row;
    emit currentChanged(m_current);
    return true;
}

bool DataSet::next()
{
    if (m_current + 1 < m_view.size()) {
        setCurrentRow(m_current + 1);
        return true;
    }
    // At the last row eof is set and the position stays, so a loop of next() stops after the last
    // row has been visited.
    m_eof = true;
    return false;
}

bool DataSet::locate(const QString &column, const QVariant &value)
{
    const int col = columnOrThrow(column);
    auto find = [&](int from) {
        for (int r = from; r < m_view.size(); ++r) {
            const QVariant v = cell(m_view[r], col);
            // Values of different types match when their text forms agree and both, or neither,
            // are numeric; the second test never matches a number with a non-number.
            if (v == value || (v.isValid() && value.isValid() && v.toString() == value.toString() &&
                               !isNumericVariant(v) == !isNumericVariant(value))) {
                setCurrentRow(r);
                return true;
            }
        }
        return false;
    };
    if (find(0))
        return true;
    // A row not read yet is still in the list: read the rest and look again. A sorted view is
    // rebuilt by the reading, so it is searched whole.
    if (!m_cursor || m_state != State::Browse)
        return false;
    // Unsorted, the rows already searched keep their positions and new ones are appended, so the
    // search resumes at the old end; sorted, the reading rebuilds the view, so it starts from 0.
    const int searched = m_order.isEmpty() ? int(m_view.size()) : 0;
    fetchRemaining();
    return find(searched);
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void DataSet::setValue(const QString &column, const QVariant &value)
{
    const int col = columnOrThrow(column);
    // A browsing set goes into edit on the first assignment, which re-reads the row from the
    // database first.
    if (m_state == State::Browse)
        edit();
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("Veri kümesi düzenleme durumunda değil."));
    m_buffer[col] = value;
    emit rowChanged(m_current);
}

void DataSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Veri kümesi açık değil."));
    if (m_current < 0)
        throw Error(QStringLiteral("Düzenlenecek kayıt yok."));
    if (m_updateSql.isEmpty())
        throw Error(QStringLiteral("Veri kümesi salt okunur."));
    // The update writes every column: started from the row as read when the list was, it
    // would silently undo what another desk has saved since.
    // A row gone meanwhile stays where it is, so a window showing it cannot slip onto the
    // next guest; the next reading of the list drops it.
    if (!rereadCurrent(false))
        throw Error(QStringLiteral("Kayıt artık veri tabanında yok; başka bir kullanıcı silmiş "
                                   "olabilir. Listeyi yeniden açınız."));
    // The buffer starts from the row as just re-read, so only columns assigned afterwards differ
    // from the database.
    m_buffer = rowValues(m_view[m_current]);
    setState(State::Edit);
}

void DataSet::append()
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Veri kümesi açık değil."));
    if (m_insertSql.isEmpty())
        throw Error(QStringLiteral("Veri kümesi salt okunur."));
    // A pending edit or insert is posted first; if that throws, no row is added.
    if (m_state != State::Browse)
        post();
    // Every column starts null, except the key when a generator is set.
    Row row(m_columns.size());
    // The key is drawn when the row is begun, so an abandoned row leaves a gap.
    if (!m_generator.isEmpty() && !m_keyField.isEmpty()) {
        const int keyCol = fieldIndex(m_keyField);
        if (keyCol >= 0)
            row[keyCol] = nextGeneratorValue(m_db, m_tr, m_generator);
    }
    const int pos = int(m_view.size());
    emit rowAboutToBeInserted(pos);
    // The new row goes at the end of the view, even when it is sorted or filtered, until the next
    // rebuild; `m_insertedSource` remembers it so cancel can remove it.
    m_rows.push_back({nullptr, std::make_unique<Row>(row)});
    m_insertedSource = int(m_rows.size()) - 1;
    m_view.append(m_insertedSource);
    emit rowInserted(pos);
    m_buffer = row;
    m_current = pos;
    m_eof = false;
    setState(State::Insert);
    emit currentChanged(m_current);
    // Called last, with the set already in Insert and the new row current, so the hook can fill in
    // values with setValue.
    if (onNewRecord)
        onNewRecord(*this);
}

// Each parameter is bound by name: a column name takes the new value, OLD_ plus a column name
// takes the old one, anything else null. Example: in `WHERE ID = :OLD_ID` the key comes from the
// row as stored, so a key changed in the buffer still finds its row.
void DataSet::bindModifyParams(Statement &s, const Row &newValues, const Row &oldValues) const
{
    const QStringList names = s.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &n = names[i];
        int col = fieldIndex(n);
        if (col >= 0) {
            s.setParam(i, newValues.value(col));
        } else if (n.startsWith(QLatin1String("OLD_")) && (col = fieldIndex(n.mid(4))) >= 0) {
            s.setParam(i, oldValues.value(col));
        } else {
            s.setParam(i, QVariant());
        }
    }
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const int src = m_view[m_current];
    // A server that went down may not have kept the key drawn before; the row takes a new one.
    const int keyCol = fieldIndex(m_keyField);
    if (m_state == State::Insert && m_redrawKey && keyCol >= 0 && !m_generator.isEmpty())
        m_buffer[keyCol] = nextGeneratorValue(m_db, m_tr, m_generator);
    Statement s(m_db, m_tr);
    s.setSql(m_state == State::Insert ? m_insertSql : m_updateSql);
    // Old values come from the stored row, not the buffer, for the OLD_ parameters to find it.
    bindModifyParams(s, m_buffer, rowValues(src));
    s.execute(); // on failure the row stays in edit
    // The key is remembered so that a lost connection before the commit can take the row back.
    if (m_state == State::Insert && keyCol >= 0)
        m_uncommittedKeys.append(m_buffer[keyCol]);
    m_redrawKey = false;
    // The buffer replaces the stored row only after the statement has succeeded.
    setValues(src, m_buffer);
    m_insertedSource = -1;
    setState(State::Browse);
    emit rowChanged(m_current);
}

// Erasing from `m_rows` moves every later index down by one, so view entries above `src` are
// decremented to keep pointing at the same rows. A row the filter hides is erased without signals.
// The current position is clamped to the new end, -1 when the view is empty.
void DataSet::removeSourceRow(int src)
{
    const int pos = int(m_view.indexOf(src));
    if (pos >= 0)
        emit rowAboutToBeRemoved(pos);
    m_rows.erase(m_rows.begin() + src);
    if (pos >= 0)
        m_view.remove(pos);
    for (int &v : m_view) {
        if (v > src)
            --v;
    }
    if (pos >= 0) {
        if (m_current >= m_view.size())
            m_current = int(m_view.size()) - 1;
        emit rowRemoved(pos);
        emit currentChanged(m_current);
    }
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        const int src = m_insertedSource;
        m_insertedSource = -1;
        m_redrawKey = false;
        // The state is Browse before the row goes, so values read during the removal's signals
        // come from stored rows, not the abandoned buffer.
        setState(State::Browse);
        if (src >= 0)
            removeSourceRow(src);
    } else if (m_state == State::Edit) {
        // The stored row was never changed; dropping the buffer and sending rowChanged makes views
        // read it again.
        setState(State::Browse);
        emit rowChanged(m_current);
    }
}

void DataSet::reopenInsert()
{
    // Turns the current row, already posted, back into an insert, so the next post runs INSERT
    // again with a newly drawn key (`m_redrawKey`).
    if (m_current < 0 || m_state == State::Insert)
        return;
    m_insertedSource = m_view[m_current];
    // An edit under way keeps its values; they are the newest the clerk typed.
    if (m_state == State::Browse)
        m_buffer = rowValues(m_insertedSource);
    m_redrawKey = true;
    setState(State::Insert);
}

void DataSet::undoUncommittedInserts()
{
    // Taken out first, so the list is empty whatever happens below.
    const QList<QVariant> keys = std::exchange(m_uncommittedKeys, {});
    const int keyCol = fieldIndex(m_keyField);
    if (m_state == State::Inactive || keyCol < 0)
        return;
    for (const QVariant &key : keys) {
        // Rows inserted here sit at the end of the rows read.
        int src = int(m_rows.size()) - 1;
        // Searches backward from the last row; a key no longer among the rows, or among the rows
        // but hidden by the filter, is skipped.
        while (src >= 0 && cell(src, keyCol) != key)
            --src;
        const int row = src < 0 ? -1 : int(m_view.indexOf(src));
        if (row < 0)
            continue;
        // The row a window still shows goes back to being new, values and all, so that its
        // next save writes it again; the others were never stored and leave the list.
        if (row == m_current && !m_insertSql.isEmpty()) {
            reopenInsert();
            continue;
        }
        discardRow(row);
    }
}

void DataSet::discardRow(int row)
{
    // Removes a row from the list only; the database is not touched.
    if (row < 0 || row >= m_view.size())
        return;
    if (row == m_current && m_state != State::Browse)
        cancel();
    // Cancelling an insert may already have removed the row and shortened the view, hence the
    // second check.
    if (row >= m_view.size())
        return;
    const int src = m_view[row];
    removeSourceRow(src);
    // Keeps `m_insertedSource` on the same row after the indexes above `src` moved down.
    if (m_insertedSource > src)
        --m_insertedSource;
}

void DataSet::remove()
{
    // A row still being inserted was never written, so deleting it only cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw Error(QStringLiteral("Silinecek kayıt yok."));
    if (m_deleteSql.isEmpty())
        throw Error(QStringLiteral("Veri kümesi salt okunur."));
    const int pos = m_current;
    const int src = m_view[pos];
    Statement s(m_db, m_tr);
    s.setSql(m_deleteSql);
    const Row values = rowValues(src);
    // The stored values serve as both new and old, so the delete finds the row by its stored key.
    bindModifyParams(s, values, values);
    s.execute();
    removeSourceRow(src);
    // The row that takes the deleted one's place is current (the one before it when the last
    // went), whatever a view did with its selection while the row was leaving.
    const int next = std::min(pos, int(m_view.size()) - 1);
    if (next >= 0 && next != m_current) {
        m_current = next;
        emit currentChanged(m_current);
    }
}

// Reloads the whole list and returns to the same row by key, locate reading the rest of a
// background load if needed. Example: current row 7 of 10 deleted elsewhere, the reload gives 9
// rows, the key is not found, and row min(7, 8) = 7 becomes current.
void DataSet::fullRefresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (m_state != State::Browse)
        post();
    QVariant key;
    const int keyCol = m_keyField.isEmpty() ? -1 : fieldIndex(m_keyField);
    if (keyCol >= 0 && m_current >= 0)
        key = cell(m_view[m_current], keyCol);
    const int oldPos = m_current;
    load();
    if (key.isValid() && !locate(m_keyField, key) && oldPos >= 0 && !m_view.isEmpty())
        setCurrentRow(std::min(oldPos, int(m_view.size()) - 1));
}

void DataSet::refreshCurrent()
{
    if (m_current < 0 || m_refreshSql.isEmpty())
        return;
    // A pending edit is written first, or re-reading would show the database's values over it.
    if (m_state != State::Browse)
        post();
    rereadCurrent(true);
}

// Runs the refresh select with the row's stored key and copies each returned column the list also
// has, matched by name. Returns false when no row comes back, dropping it from the list only when
// asked to. Without a current row or refresh text it reports true, so edit goes ahead.
bool DataSet::rereadCurrent(bool dropIfGone)
{
    if (m_current < 0 || m_refreshSql.isEmpty())
        return true;
    const int src = m_view[m_current];
    Statement s(m_db, m_tr);
    s.setSql(m_refreshSql);
    Row values = rowValues(src);
    bindModifyParams(s, values, values);
    const QStringList cols = s.columnNames();
    const QVector<Row> rows = s.fetchAll();
    if (rows.isEmpty()) {
        if (dropIfGone)
            removeSourceRow(src);
        return false;
    }
    for (int i = 0; i < cols.size(); ++i) {
        const int c = fieldIndex(cols[i]);
        if (c >= 0)
            values[c] = rows.first()[i];
    }
    setValues(src, values);
    emit rowChanged(m_current);
    return true;
}

// Example: "a%c" against "abbc": "a" matches, "%" marks its place, "c" fails on each "b" and each
// failure retries one character later, until "c" meets the last character. Trailing "%" may match
// nothing.
bool DataSet::matchesPattern(const QString &text, const QString &pattern)
{
    // Wildcard match with one backtrack point: "%" any run, "_" any one character.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

QVector<int> DataSet::filterRows(qsizetype from, qsizetype to) const
{
    // Column and folded text of each condition once, not once per row; and each distinct
    // stored value is formatted and matched once: a long list repeats its rooms, dates and
    // names a great deal, and comparing stored bytes costs far less than formatting them.
    struct Condition
    {
        int column;
        QString format;
        QString wanted;
        bool pattern;
        ValueCache<qint8> known; // 1 passes, 0 fails
        int nullPasses = -1;
    };
    std::vector<Condition> conditions;
    for (const FilterCondition &c : m_filter) {
        // A condition with empty text, or naming an unknown column, is dropped and filters
        // nothing.
        const int col = c.text.isEmpty() ? -1 : fieldIndex(c.column);
        if (col >= 0)
            conditions.push_back(
                {col, m_formats.value(m_columns[col]), fold(c.text), c.pattern, {}, -1});
    }
    const auto matches = [](const Condition &c, const QVariant &v) {
        const QString value = fold(formatValue(v, c.format));
        // Both sides are folded, so case is ignored the Turkish way; the value is formatted with
        // the column's display format, so a date is matched as it is shown.
        return c.pattern ? matchesPattern(value, c.wanted) : value == c.wanted;
    };
    QVector<int> view;
    view.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const StoredRow &r = m_rows[size_t(i)];
        bool passes = true;
        for (Condition &c : conditions) {
            // Rows carrying their own values are matched directly, without the cache.
            if (r.values || !m_layout) {
                passes = matches(c, cell(int(i), c.column));
            } else {
                const QByteArrayView bytes = m_layout->bytes(r.packed, c.column);
                if (bytes.isNull()) {
                    // All nulls of a condition share one verdict, worked out at the first.
                    if (c.nullPasses < 0)
                        c.nullPasses = matches(c, QVariant()) ? 1 : 0;
                    passes = c.nullPasses == 1;
                } else {
                    bool isNew;
                    // Keyed by the stored bytes: rows holding the same bytes share the verdict,
                    // computed on the first of them.
                    qint8 &known = c.known.find(bytes, isNew);
                    if (isNew)
                        known = matches(c, m_layout->value(r.packed, c.column)) ? 1 : 0;
                    passes = known == 1;
                }
            }
            if (!passes)
                break;
        }
        if (passes)
            view.append(int(i));
    }
    return view;
}

QVector<int> DataSet::computeView() const
{
    // Rows appear in read order unless an order is set.
    QVector<int> view = filterRows(0, qsizetype(m_rows.size()));
    if (!m_order.isEmpty())
        sortView(view);
    return view;
}

void DataSet::sortView(QVector<int> &view) const
{
    // Each key's distinct stored values are decoded and classified once, and every row points
    // at its value's entry, so the comparisons of the sort compare numbers rather than inspect
    // variants and run the collator on two strings.
    enum Kind : quint8 { Null, Number, Text, Other };
    struct Key
    {
        bool ascending;
        std::vector<int> of; // per position: index of its distinct value
        QVector<QVariant> values;
        std::vector<Kind> kinds;
        std::vector<double> numbers;
        std::vector<int> textRanks;
    };
    std::vector<Key> keys;
    const qsizetype n = view.size();
    for (const SortKey &k : m_order) {
        const int col = fieldIndex(k.column);
        // A sort key naming an unknown column is skipped; with none left, the view keeps its
        // filtered order.
        if (col < 0)
            continue;
        Key key{k.ascending, std::vector<int>(size_t(n)), {}, {}, {}, {}};
        ValueCache<int> distinctBytes;
        int nullIndex = -1;
        for (qsizetype i = 0; i < n; ++i) {
            const StoredRow &r = m_rows[size_t(view[i])];
            int d;
            // Rows carrying their own values each get an entry of their own, even when equal to
            // another's.
            if (r.values || !m_layout) {
                d = int(key.values.size());
                key.values.append(cell(view[i], col));
            } else {
                const QByteArrayView bytes = m_layout->bytes(r.packed, col);
                if (bytes.isNull()) {
                    if (nullIndex < 0) {
                        nullIndex = int(key.values.size());
                        key.values.append(QVariant());
                    }
                    d = nullIndex;
                } else {
                    bool isNew;
                    int &entry = distinctBytes.find(bytes, isNew);
                    if (isNew) {
                        entry = int(key.values.size());
                        key.values.append(m_layout->value(r.packed, col));
                    }
                    d = entry;
                }
            }
            key.of[size_t(i)] = d;
        }
        const qsizetype distinct = key.values.size();
        key.kinds.assign(size_t(distinct), Other);
        key.numbers.assign(size_t(distinct), 0.0);
        bool anyText = false;
        for (qsizetype d = 0; d < distinct; ++d) {
            const QVariant &v = key.values[d];
            Kind kind = Other;
            if (!v.isValid() || v.isNull()) {
                kind = Null;
            } else if (isNumericVariant(v)) {
                kind = Number;
                key.numbers[size_t(d)] = v.toDouble();
            } else if (v.typeId() == QMetaType::QString) {
                kind = Text;
                anyText = true;
            }
            key.kinds[size_t(d)] = kind;
        }
        // A text on either side makes the collator decide, so every value of a column with
        // texts gets the rank of its text among the column's distinct texts.
        if (anyText) {
            QHash<QString, int> distinctTexts;
            QStringList texts;
            std::vector<int> textOf(size_t(distinct), -1);
            for (qsizetype d = 0; d < distinct; ++d) {
                // Nulls get no text; numbers and other values take their string form, so they can
                // be ranked against texts.
                if (key.kinds[size_t(d)] == Null)
                    continue;
                const QString text = key.values[d].toString();
                auto it = distinctTexts.constFind(text);
                if (it == distinctTexts.constEnd()) {
                    it = distinctTexts.insert(text, int(texts.size()));
                    texts.append(text);
                }
                textOf[size_t(d)] = it.value();
            }
            std::vector<QCollatorSortKey> collationKeys;
            collationKeys.reserve(size_t(texts.size()));
            for (const QString &text : texts)
                collationKeys.push_back(m_collator.sortKey(text));
            // The distinct texts are sorted once by collation key; from then on a rank stands for
            // its text in every comparison.
            std::vector<int> byText(size_t(texts.size()));
            for (size_t i = 0; i < byText.size(); ++i)
                byText[i] = int(i);
            std::sort(byText.begin(), byText.end(), [&collationKeys](int a, int b) {
                return collationKeys[size_t(a)].compare(collationKeys[size_t(b)]) < 0;
            });
            // Texts the collator holds equal share a rank.
            std::vector<int> rank(byText.size());
            int r = 0;
            for (size_t i = 0; i < byText.size(); ++i) {
                if (i > 0 && collationKeys[size_t(byText[i - 1])].compare(
                                 collationKeys[size_t(byText[i])]) != 0)
                    ++r;
                rank[size_t(byText[i])] = r;
            }
            key.textRanks.assign(size_t(distinct), 0);
            for (qsizetype d = 0; d < distinct; ++d) {
                if (textOf[size_t(d)] >= 0)
                    key.textRanks[size_t(d)] = rank[size_t(textOf[size_t(d)])];
            }
        }
        keys.push_back(std::move(key));
    }
    if (keys.empty())
        return;

    std::vector<int> positions(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        positions[size_t(i)] = int(i);
    // Key by key: the same distinct entry ties; in ascending order a null comes before any value;
    // two numbers compare as numbers; a text on either side compares by rank, a number by the rank
    // of its string; anything else goes to QVariant::compare, where unordered values count as
    // equal. Descending flips the result.
    const auto compare = [&keys](int a, int b) {
        for (const Key &k : keys) {
            const size_t da = size_t(k.of[size_t(a)]);
            const size_t db = size_t(k.of[size_t(b)]);
            if (da == db)
                continue;
            const Kind ka = k.kinds[da];
            const Kind kb = k.kinds[db];
            int cmp = 0;
            if (ka == Null || kb == Null) {
                cmp = ka == kb ? 0 : (ka == Null ? -1 : 1);
            } else if (ka == Number && kb == Number) {
                const double x = k.numbers[da], y = k.numbers[db];
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            } else if (ka == Text || kb == Text) {
                const int x = k.textRanks[da], y = k.textRanks[db];
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                const QPartialOrdering o =
                    QVariant::compare(k.values[qsizetype(da)], k.values[qsizetype(db)]);
                cmp = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
            }
            if (cmp != 0)
                return k.ascending ? cmp < 0 : cmp > 0;
        }
        return false;
    };
    // The stable sort keeps rows that tie on every key in their read order.
    std::stable_sort(positions.begin(), positions.end(), compare);
    QVector<int> sorted(n);
    for (qsizetype i = 0; i < n; ++i)
        sorted[i] = view[positions[size_t(i)]];
    view = std::move(sorted);
}

void DataSet::rebuildView(bool keepCurrent)
{
    // A pending edit or insert is written first; the rebuild would otherwise move the row under
    // the buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int curSrc = keepCurrent ? sourceIndex(m_current) : -1;
    emit aboutToReset();
    m_view = computeView();
    m_viewBuiltAt = qsizetype(m_rows.size());
    const int pos = curSrc >= 0 ? int(m_view.indexOf(curSrc)) : -1;
    // The same stored row stays current when it still passes the filter; otherwise the first row,
    // or -1 for an empty view.
    m_current = pos >= 0 ? pos : (m_view.isEmpty() ? -1 : 0);
    emit resetDone();
    emit currentChanged(m_current);
}

void DataSet::setFilter(const QList<FilterCondition> &conditions)
{
    // Kept even while closed, and applied when the set opens.
    m_filter = conditions;
    if (isOpen())
        rebuildView();
}

void DataSet::setOrder(const QList<SortKey> &keys)
{
    m_order = keys;
    if (isOpen())
        rebuildView();
}

} // namespace fb
