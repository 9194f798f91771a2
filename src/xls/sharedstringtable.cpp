#include "sharedstringtable.h"

#include "biffrecord.h"

#include <algorithm>
#include <memory>

namespace {

constexpr quint16 sstId = 0x00FC;
constexpr quint16 continueId = 0x003C;
constexpr quint16 extSstId = 0x00FF;
constexpr quint8 wideCharacters = 0x01;

} // namespace

quint32 SharedStringTable::add(const QString &text)
{
    ++m_references;
    const auto it = m_index.constFind(text);
    if (it != m_index.constEnd())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    m_index.insert(text, index);
    m_strings.append(text);
    return index;
}

QByteArray SharedStringTable::serialize(quint32 streamOffset) const
{
    QByteArray out;
    const quint32 unique = uniqueCount();
    const quint32 bucketSize = std::max<quint32>(unique / 128 + 1, 8);

    struct BucketStart
    {
        quint32 streamPosition;
        quint16 recordOffset;
    };
    QList<BucketStart> buckets;

    auto record = std::make_unique<BiffRecord>(sstId);
    record->u32(m_references).u32(unique);
    auto flush = [&] {
        record->appendTo(out);
        record = std::make_unique<BiffRecord>(continueId);
    };
    auto room = [&] { return BiffRecord::maxBodySize - record->bodySize(); };

    for (quint32 i = 0; i < unique; ++i) {
        const QString &text = m_strings.at(qsizetype(i));
        // A string's length and option byte, and its first character, never straddle
        // two records.
        if (room() < 3 + (text.isEmpty() ? 0 : 2))
            flush();
        if (i % bucketSize == 0) {
            const int inRecord = 4 + record->bodySize();
            buckets.append(
                {streamOffset + quint32(out.size()) + quint32(inRecord), quint16(inRecord)});
        }
        record->u16(quint16(text.size())).u8(wideCharacters);
        qsizetype done = 0;
        while (done < text.size()) {
            if (room() < 2) {
                flush();
                // A string continued in a new record repeats its option byte.
                record->u8(wideCharacters);
            }
            const qsizetype chunk = std::min<qsizetype>(room() / 2, text.size() - done);
            record->utf16(QStringView(text).mid(done, chunk));
            done += chunk;
        }
    }
    record->appendTo(out);

    BiffRecord extSst(extSstId);
    extSst.u16(quint16(bucketSize));
    for (const BucketStart &bucket : std::as_const(buckets))
        extSst.u32(bucket.streamPosition).u16(bucket.recordOffset).u16(0);
    extSst.appendTo(out);
    return out;
}
