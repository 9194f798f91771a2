// Walks the written BIFF8 records directly, for what an independent reader does not show:
// record sizes, stream offsets, shared strings spread over several records and the
// EXTSST index into them.
#include "xlsworkbookwriter.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

namespace {

struct Record
{
    qsizetype offset = 0; // of the header in the stream
    quint16 id = 0;
    QByteArray body;
};

quint16 u16At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

QByteArray readWorkbookStream(const QString &fileName)
{
    gsf_init();
    QByteArray result;
    GError *error = nullptr;
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(fileName).constData(), &error);
    if (!file) {
        g_clear_error(&error);
        return result;
    }
    GsfInfile *compound = gsf_infile_msole_new(file, &error);
    g_clear_error(&error);
    if (compound) {
        if (GsfInput *stream = gsf_infile_child_by_name(compound, "Workbook")) {
            const gsf_off_t size = gsf_input_size(stream);
            result.resize(qsizetype(size));
            if (!gsf_input_read(stream, size_t(size), reinterpret_cast<guint8 *>(result.data())))
                result.clear();
            g_object_unref(stream);
        }
        g_object_unref(compound);
    }
    g_object_unref(file);
    return result;
}

// Records from offset up to and including the next EOF.
QList<Record> substream(const QByteArray &stream, qsizetype offset)
{
    QList<Record> records;
    while (offset + 4 <= stream.size()) {
        Record record;
        record.offset = offset;
        record.id = u16At(stream, offset);
        const quint16 size = u16At(stream, offset + 2);
        record.body = stream.mid(offset + 4, size);
        records.append(record);
        offset += 4 + size;
        if (record.id == 0x000A)
            break;
    }
    return records;
}

// SST and its CONTINUE records decoded as any reader must: a string continued in a new
// record starts that record with a fresh option byte.
QStringList decodeSst(const QList<Record> &records, qsizetype first)
{
    QStringList strings;
    const quint32 unique = u32At(records.at(first).body, 4);
    qsizetype index = first;
    qsizetype at = 8;
    auto nextRecord = [&] {
        ++index;
        at = 0;
        return index < records.size() && records.at(index).id == 0x003C;
    };
    while (quint32(strings.size()) < unique) {
        if (at >= records.at(index).body.size() && !nextRecord())
            return {};
        const QByteArray *body = &records.at(index).body;
        if (at + 3 > body->size())
            return {}; // header split: not allowed
        const quint16 length = u16At(*body, at);
        quint8 options = quint8(body->at(at + 2));
        at += 3;
        QString text;
        while (text.size() < length) {
            if (at >= body->size()) {
                if (!nextRecord())
                    return {};
                body = &records.at(index).body;
                options = quint8(body->at(at++));
            }
            if (options & 0x01) {
                text.append(QChar(u16At(*body, at)));
                at += 2;
            } else {
                text.append(QChar(quint8(body->at(at++))));
            }
        }
        strings.append(text);
    }
    return strings;
}

} // namespace

class TestXlsStructure : public QObject
{
    Q_OBJECT

private slots:
    void records();
};

void TestXlsStructure::records()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("yapi.xls"));
    const QStringList captions = {QStringLiteral("Sıra"), QStringLiteral("Metin"),
                                  QStringLiteral("Tarih")};
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts.append(QStringLiteral("Kısa %1 ğüş").arg(i));
    for (int length : {9000, 20000, XlsWorkbookWriter::maxTextLength, 1, 4111, 8300})
        texts.append(QString(length - 1, QChar(u'Ş')) + QChar(u'x'));
    constexpr int rows = 70000;

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, captions));
    for (int i = 0; i < rows; ++i)
        QVERIFY(writer.addRow({i, texts.at(i % texts.size()), QDate(2024, 1, 1)}));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));

    const QByteArray stream = readWorkbookStream(fileName);
    QVERIFY(!stream.isEmpty());

    const QList<Record> globals = substream(stream, 0);
    QVERIFY(!globals.isEmpty());
    QCOMPARE(globals.first().id, quint16(0x0809));
    QCOMPARE(u16At(globals.first().body, 0), quint16(0x0600));
    QCOMPARE(u16At(globals.first().body, 2), quint16(0x0005));
    QCOMPARE(globals.last().id, quint16(0x000A));

    QMap<quint16, int> counts;
    QList<quint32> sheetOffsets;
    qsizetype sstIndex = -1;
    qsizetype extSstIndex = -1;
    for (qsizetype i = 0; i < globals.size(); ++i) {
        const Record &record = globals.at(i);
        QVERIFY(record.body.size() <= 8224);
        ++counts[record.id];
        if (record.id == 0x0042)
            QCOMPARE(u16At(record.body, 0), quint16(1200));
        if (record.id == 0x0085)
            sheetOffsets.append(u32At(record.body, 0));
        if (record.id == 0x00FC)
            sstIndex = i;
        if (record.id == 0x00FF)
            extSstIndex = i;
    }
    QCOMPARE(counts.value(0x003D), 1);   // WINDOW1
    QVERIFY(counts.value(0x0031) >= 5);  // FONT
    QVERIFY(counts.value(0x041E) >= 3);  // FORMAT
    QVERIFY(counts.value(0x00E0) >= 16); // XF
    QVERIFY(counts.value(0x0293) >= 1);  // STYLE
    QCOMPARE(counts.value(0x00FC), 1);
    QCOMPARE(counts.value(0x00FF), 1);
    QVERIFY(counts.value(0x003C) > 0); // the SST needed CONTINUE records
    QCOMPARE(sheetOffsets.size(), 2);

    // Sheets: each offset lands on a worksheet BOF; the sheets follow each other to the end.
    qsizetype expectedOffset = globals.last().offset + 4;
    for (quint32 offset : std::as_const(sheetOffsets)) {
        QCOMPARE(qsizetype(offset), expectedOffset);
        const QList<Record> sheet = substream(stream, offset);
        QCOMPARE(sheet.first().id, quint16(0x0809));
        QCOMPARE(u16At(sheet.first().body, 2), quint16(0x0010));
        QCOMPARE(sheet.last().id, quint16(0x000A));
        QList<quint16> ids;
        for (const Record &record : sheet)
            ids.append(record.id);
        QVERIFY(ids.contains(0x0200));                      // DIMENSIONS
        QVERIFY(ids.contains(0x023E));                      // WINDOW2
        QVERIFY(ids.indexOf(0x0200) < ids.indexOf(0x00FD)); // before the cells
        expectedOffset = sheet.last().offset + 4;
    }
    QCOMPARE(expectedOffset, stream.size());

    // Shared strings: captions first, then texts in order of first use.
    const QStringList strings = decodeSst(globals, sstIndex);
    QCOMPARE(strings, captions + texts);
    const quint32 references = u32At(globals.at(sstIndex).body, 0);
    QCOMPARE(references, quint32(2 * captions.size() + rows));

    // EXTSST: every bucket's entry points at the start of its first string.
    const QByteArray &ext = globals.at(extSstIndex).body;
    const quint32 unique = quint32(strings.size());
    const quint16 bucketSize = u16At(ext, 0);
    QCOMPARE(bucketSize, quint16(std::max<quint32>(unique / 128 + 1, 8)));
    const quint32 buckets = (unique + bucketSize - 1) / bucketSize;
    QCOMPARE(quint32(ext.size()), 2 + 8 * buckets);
    for (quint32 bucket = 0; bucket < buckets; ++bucket) {
        const quint32 position = u32At(ext, 2 + 8 * bucket);
        const quint16 inRecord = u16At(ext, 2 + 8 * bucket + 4);
        const QString &text = strings.at(bucket * bucketSize);
        QCOMPARE(u16At(stream, position), quint16(text.size()));
        QCOMPARE(QChar(u16At(stream, position + 3)), text.at(0));
        bool found = false;
        for (qsizetype i = sstIndex; i < extSstIndex && !found; ++i) {
            const Record &record = globals.at(i);
            if (position >= record.offset && position < record.offset + 4 + record.body.size()) {
                QCOMPARE(qsizetype(inRecord), position - record.offset);
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(QString::number(bucket)));
    }
}

QTEST_GUILESS_MAIN(TestXlsStructure)
#include "tst_xlsstructure.moc"
