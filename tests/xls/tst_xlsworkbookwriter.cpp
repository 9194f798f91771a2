#include "freexlreader.h"
#include "xlsreadback.h"
#include "xlsworkbookwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <freexl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString turkishLetters = QStringLiteral("ĞÜŞİÖÇğüşıöç");

bool isNumber(int type)
{
    return type == FREEXL_CELL_INT || type == FREEXL_CELL_DOUBLE;
}

bool isText(int type)
{
    return type == FREEXL_CELL_TEXT || type == FREEXL_CELL_SST_TEXT;
}

// Every file left in dir, so a test can tell that no scratch file stayed behind.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestXlsWorkbookWriter : public QObject
{
    Q_OBJECT

private slots:
    void cellTypes_data();
    void cellTypes();
    void captionRowAndGlobals();
    void turkishText();
    void sharedStrings_data();
    void sharedStrings();
    void rowsSpreadOverSheets_data();
    void rowsSpreadOverSheets();
    void hundredThousandRows();
    void sheetBaseName_data();
    void sheetBaseName();
    void emptyList();
    void missingFolderFails();
    void targetIsFolderFails();
    void readOnlyFolderFails();
    void failedExportKeepsExistingFile();
    void writeErrorMidwayFails();
    void tooManyColumnsFails();
    void tooLongTextFails_data();
    void tooLongTextFails();
    void cancelLeavesNothing();
    void writeInOneCall();
    void laidOutSheet_data();
    void laidOutSheet();
};

void TestXlsWorkbookWriter::cellTypes_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("kind"); // FREEXL_CELL_* expected; FREEXL_CELL_INT stands for any number
    QTest::addColumn<QVariant>("expected");

    const int number = FREEXL_CELL_INT;
    QTest::newRow("text") << QVariant(QStringLiteral("Ali Veli")) << int(FREEXL_CELL_SST_TEXT)
                          << QVariant(QStringLiteral("Ali Veli"));
    QTest::newRow("room number as text stays text")
        << QVariant(QStringLiteral("012")) << int(FREEXL_CELL_SST_TEXT)
        << QVariant(QStringLiteral("012"));
    QTest::newRow("int") << QVariant(42) << number << QVariant(42.0);
    QTest::newRow("negative int") << QVariant(-7) << number << QVariant(-7.0);
    QTest::newRow("qlonglong identity number")
        << QVariant(qlonglong(12345678901)) << number << QVariant(12345678901.0);
    QTest::newRow("uint") << QVariant(4000000000u) << number << QVariant(4000000000.0);
    QTest::newRow("double") << QVariant(3.25) << number << QVariant(3.25);
    QTest::newRow("double in hundredths") << QVariant(1.23) << number << QVariant(1.23);
    QTest::newRow("double without short form")
        << QVariant(0.1 + 0.2) << number << QVariant(0.1 + 0.2);
    QTest::newRow("date") << QVariant(QDate(2008, 10, 29)) << int(FREEXL_CELL_DATE)
                          << QVariant(QDate(2008, 10, 29));
    QTest::newRow("birth date") << QVariant(QDate(1931, 2, 5)) << int(FREEXL_CELL_DATE)
                                << QVariant(QDate(1931, 2, 5));
    QTest::newRow("leap day") << QVariant(QDate(2024, 2, 29)) << int(FREEXL_CELL_DATE)
                              << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << QVariant(QTime(14, 5)) << int(FREEXL_CELL_TIME)
                          << QVariant(QTime(14, 5));
    QTest::newRow("time before dawn")
        << QVariant(QTime(0, 30)) << int(FREEXL_CELL_TIME) << QVariant(QTime(0, 30));
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2008, 10, 29), QTime(14, 5))) << int(FREEXL_CELL_DATETIME)
        << QVariant(QDateTime(QDate(2008, 10, 29), QTime(14, 5)));
    QTest::newRow("date before 1900 as text")
        << QVariant(QDate(1899, 12, 31)) << int(FREEXL_CELL_SST_TEXT)
        << QVariant(QStringLiteral("31.12.1899"));
    QTest::newRow("true") << QVariant(true) << number << QVariant(1.0);
    QTest::newRow("false") << QVariant(false) << number << QVariant(0.0);
    QTest::newRow("invalid variant") << QVariant() << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("database null text")
        << QVariant(QMetaType::fromType<QString>()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("database null number")
        << QVariant(QMetaType::fromType<int>()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("database null date")
        << QVariant(QMetaType::fromType<QDate>()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("empty text") << QVariant(QString()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("invalid date") << QVariant(QDate()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("invalid time") << QVariant(QTime()) << int(FREEXL_CELL_NULL) << QVariant();
    QTest::newRow("byte array as text")
        << QVariant(QByteArray("34 ABC 12")) << int(FREEXL_CELL_SST_TEXT)
        << QVariant(QStringLiteral("34 ABC 12"));
}

void TestXlsWorkbookWriter::cellTypes()
{
    QFETCH(QVariant, input);
    QFETCH(int, kind);
    QFETCH(QVariant, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("liste.xls"));

    XlsWorkbookWriter writer;
    QVERIFY2(writer.open(fileName, {QStringLiteral("Önce"), QStringLiteral("Değer"),
                                    QStringLiteral("Sonra")}),
             qPrintable(writer.errorString()));
    // Neighbours on both sides show the value lands in its own column only.
    QVERIFY(writer.addRow({QStringLiteral("sol"), input, 7}));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));

    FreeXlReader reader(fileName);
    QVERIFY2(reader.isOpen(), qPrintable(QString::number(reader.openResult())));
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.rows(), 2u);
    QCOMPARE(reader.columns(), 3);

    const FreeXlReader::Cell cell = reader.cell(1, 1);
    if (kind == FREEXL_CELL_INT) {
        QVERIFY2(isNumber(cell.type), qPrintable(QString::number(cell.type)));
        QCOMPARE(cell.value.toDouble(), expected.toDouble());
    } else {
        QCOMPARE(cell.type, kind);
        QCOMPARE(cell.value, expected);
    }
    QCOMPARE(reader.cell(1, 0).value, QVariant(QStringLiteral("sol")));
    QCOMPARE(reader.cell(1, 2).value.toDouble(), 7.0);
}

void TestXlsWorkbookWriter::captionRowAndGlobals()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("baslik.xls"));
    const QStringList captions = {QStringLiteral("Oda No"), QStringLiteral("Geliş Tarihi"),
                                  QStringLiteral("Geliş Saati"), QStringLiteral("Adı")};

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, captions));
    QVERIFY(writer.addRow(
        {QStringLiteral("101"), QDate(2024, 5, 1), QTime(9, 15), QStringLiteral("AYŞE")}));
    QVERIFY(writer.commit());
    QCOMPARE(writer.rowCount(), 1);
    QCOMPARE(writer.sheetCount(), 1);

    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QCOMPARE(reader.info(FREEXL_BIFF_VERSION), 8u);
    QCOMPARE(reader.info(FREEXL_BIFF_CODEPAGE), unsigned(FREEXL_BIFF_UTF16LE));
    QCOMPARE(reader.info(FREEXL_BIFF_DATEMODE), 1900u);
    QVERIFY(reader.info(FREEXL_BIFF_XF_COUNT) >= 16);
    QCOMPARE(reader.sheetCount(), 1u);
    QCOMPARE(reader.sheetName(0), QStringLiteral("Sayfa1"));

    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.rows(), 2u);
    QCOMPARE(reader.columns(), 4);
    for (int column = 0; column < captions.size(); ++column) {
        const FreeXlReader::Cell cell = reader.cell(0, quint16(column));
        QVERIFY(isText(cell.type));
        QCOMPARE(cell.value.toString(), captions.at(column));
    }
    QCOMPARE(reader.cell(1, 1).value, QVariant(QDate(2024, 5, 1)));
    QCOMPARE(reader.cell(1, 2).value, QVariant(QTime(9, 15)));
}

void TestXlsWorkbookWriter::turkishText()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("türkçe ad.xls"));
    const QStringList texts = {turkishLetters, QStringLiteral("İSTANBUL"), QStringLiteral("ığdır"),
                               QStringLiteral("Çağrı Şükrü Öğüt"),
                               QStringLiteral("satır 1\nsatır 2")};

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {turkishLetters}));
    for (const QString &text : texts)
        QVERIFY(writer.addRow({text}));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));

    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.cell(0, 0).value.toString(), turkishLetters);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(reader.cell(unsigned(i + 1), 0).value.toString(), texts.at(i));
}

void TestXlsWorkbookWriter::sharedStrings_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");

    // The shared strings overflow into CONTINUE records every 4,100 characters or so, which
    // splits strings at many different places. libfreexl cannot read a string spread over
    // three records; those are checked in tst_xlsstructure.
    QTest::newRow("few short") << 10 << 5;
    QTest::newRow("many short") << 5000 << 7;
    QTest::newRow("long strings split across records") << 40 << 1000;
    QTest::newRow("odd lengths") << 300 << 333;
    QTest::newRow("nearly a record each") << 6 << 4000;
}

void TestXlsWorkbookWriter::sharedStrings()
{
    QFETCH(int, count);
    QFETCH(int, length);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("metin.xls"));
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("%1-").arg(i) + turkishLetters;
        while (text.size() < length)
            text += QChar(char16_t(u'a' + (text.size() + i) % 26));
        text.truncate(length);
        text.replace(0, QString::number(i).size(), QString::number(i));
        texts.append(text);
    }

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("Metin"), QStringLiteral("Tekrar")}));
    for (const QString &text : std::as_const(texts))
        QVERIFY(writer.addRow({text, QStringLiteral("aynı")}));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));

    FreeXlReader reader(fileName);
    QVERIFY2(reader.isOpen(), qPrintable(QString::number(reader.openResult())));
    // Each caption and each distinct text once, however often it is used.
    QCOMPARE(reader.info(FREEXL_BIFF_STRING_COUNT), unsigned(2 + 1 + count));
    QVERIFY(reader.selectSheet(0));
    for (int i = 0; i < count; ++i) {
        const FreeXlReader::Cell cell = reader.cell(unsigned(i + 1), 0);
        QVERIFY(isText(cell.type));
        QCOMPARE(cell.value.toString(), texts.at(i));
        QCOMPARE(reader.cell(unsigned(i + 1), 1).value.toString(), QStringLiteral("aynı"));
    }
}

void TestXlsWorkbookWriter::rowsSpreadOverSheets_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<unsigned>>("sheetRows"); // caption row included

    QTest::newRow("one row short of full") << 65534 << QList<unsigned>{65535};
    QTest::newRow("exactly full") << 65535 << QList<unsigned>{65536};
    QTest::newRow("one row over") << 65536 << QList<unsigned>{65536, 2};
}

void TestXlsWorkbookWriter::rowsSpreadOverSheets()
{
    QFETCH(int, rowCount);
    QFETCH(QList<unsigned>, sheetRows);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("sinir.xls"));
    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("Sıra")}));
    for (int i = 0; i < rowCount; ++i)
        QVERIFY(writer.addRow({i}));
    QVERIFY(writer.commit());
    QCOMPARE(writer.sheetCount(), sheetRows.size());

    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QCOMPARE(reader.sheetCount(), unsigned(sheetRows.size()));
    int expected = 0;
    for (int sheet = 0; sheet < sheetRows.size(); ++sheet) {
        QVERIFY(reader.selectSheet(quint16(sheet)));
        QCOMPARE(reader.rows(), sheetRows.at(sheet));
        QCOMPARE(reader.cell(0, 0).value.toString(), QStringLiteral("Sıra"));
        for (unsigned row = 1; row < reader.rows(); ++row, ++expected) {
            if (reader.cell(row, 0).value.toDouble() != expected)
                QFAIL(qPrintable(QStringLiteral("sheet %1 row %2").arg(sheet).arg(row)));
        }
    }
    QCOMPARE(expected, rowCount);
}

void TestXlsWorkbookWriter::hundredThousandRows()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("buyuk.xls"));
    const QStringList captions = {QStringLiteral("Sıra"),         QStringLiteral("Oda No"),
                                  QStringLiteral("Adı"),          QStringLiteral("Soyadı"),
                                  QStringLiteral("Geliş Tarihi"), QStringLiteral("Geliş Saati"),
                                  QStringLiteral("Ücret"),        QStringLiteral("Not")};
    constexpr int total = 100000;
    auto rowFor = [](int i) {
        return QVariantList{i,
                            QString::number(100 + i % 250),
                            QStringLiteral("AD%1").arg(i),
                            QStringLiteral("ŞÜKRÜOĞLU"),
                            QDate(2020, 1, 1).addDays(i % 1500),
                            QTime(0, 0).addSecs((i % 1440) * 60),
                            1.5 * i,
                            i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("not %1").arg(i))};
    };

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, captions));
    for (int i = 0; i < total; ++i)
        QVERIFY(writer.addRow(rowFor(i)));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
    QCOMPARE(writer.rowCount(), total);
    QCOMPARE(writer.sheetCount(), 2);

    FreeXlReader reader(fileName);
    QVERIFY2(reader.isOpen(), qPrintable(QString::number(reader.openResult())));
    QCOMPARE(reader.sheetCount(), 2u);
    QCOMPARE(reader.sheetName(0), QStringLiteral("Sayfa1"));
    QCOMPARE(reader.sheetName(1), QStringLiteral("Sayfa2"));

    int next = 0;
    const unsigned expectedRows[] = {65536, total - 65535 + 1};
    for (quint16 sheet = 0; sheet < 2; ++sheet) {
        QVERIFY(reader.selectSheet(sheet));
        QCOMPARE(reader.rows(), expectedRows[sheet]);
        QCOMPARE(reader.columns(), quint16(captions.size()));
        for (int column = 0; column < captions.size(); ++column)
            QCOMPARE(reader.cell(0, quint16(column)).value.toString(), captions.at(column));
        for (unsigned row = 1; row < reader.rows(); ++row, ++next) {
            const QVariantList want = rowFor(next);
            const auto where = [&] { return qPrintable(QStringLiteral("row %1").arg(next)); };
            QVERIFY2(reader.cell(row, 0).value.toDouble() == next, where());
            QVERIFY2(reader.cell(row, 1).value == want.at(1), where());
            QVERIFY2(reader.cell(row, 2).value == want.at(2), where());
            QVERIFY2(reader.cell(row, 4).value == want.at(4), where());
            QVERIFY2(reader.cell(row, 5).value == want.at(5), where());
            QVERIFY2(reader.cell(row, 6).value.toDouble() == want.at(6).toDouble(), where());
            if (want.at(7).isNull())
                QVERIFY2(reader.cell(row, 7).type == FREEXL_CELL_NULL, where());
            else
                QVERIFY2(reader.cell(row, 7).value == want.at(7), where());
        }
    }
    QCOMPARE(next, total);
}

void TestXlsWorkbookWriter::sheetBaseName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("firstSheet");

    QTest::newRow("default") << QString() << QStringLiteral("Sayfa1");
    QTest::newRow("own name") << QStringLiteral("Konaklayanlar")
                              << QStringLiteral("Konaklayanlar1");
    QTest::newRow("forbidden characters dropped")
        << QStringLiteral("Giriş/Çıkış [Ekim]?") << QStringLiteral("GirişÇıkış Ekim1");
    QTest::newRow("nothing left") << QStringLiteral("*?:") << QStringLiteral("Sayfa1");
    QTest::newRow("shortened to fit") << QString(40, u'Ö') << QString(24, u'Ö') + u'1';
}

void TestXlsWorkbookWriter::sheetBaseName()
{
    QFETCH(QString, base);
    QFETCH(QString, firstSheet);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("ad.xls"));
    XlsWorkbookWriter writer;
    if (!base.isNull())
        writer.setSheetBaseName(base);
    QVERIFY(writer.open(fileName, {QStringLiteral("A")}));
    QVERIFY(writer.addRow({1}));
    QVERIFY(writer.commit());

    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QCOMPARE(reader.sheetName(0), firstSheet);
}

void TestXlsWorkbookWriter::emptyList()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("bos.xls"));
    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("Oda No"), QStringLiteral("Adı")}));
    QVERIFY(writer.commit());

    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QCOMPARE(reader.sheetCount(), 1u);
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.rows(), 1u);
    QCOMPARE(reader.cell(0, 1).value.toString(), QStringLiteral("Adı"));
}

void TestXlsWorkbookWriter::missingFolderFails()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("yok/liste.xls"));

    XlsWorkbookWriter writer;
    const bool opened = writer.open(fileName, {QStringLiteral("A")});
    if (opened) {
        writer.addRow({1});
        QVERIFY(!writer.commit());
    }
    QVERIFY(!writer.errorString().isEmpty());
    QVERIFY2(writer.errorString().contains(QStringLiteral("Klasör bulunamadı.")),
             qPrintable(writer.errorString()));
    QVERIFY(!QFile::exists(fileName));
    QVERIFY(filesIn(dir.path()).isEmpty());

    QString error;
    QVERIFY(!XlsWorkbookWriter::write(fileName, {QStringLiteral("A")}, {{1}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(fileName));
}

void TestXlsWorkbookWriter::targetIsFolderFails()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("klasor.xls"));
    QVERIFY(QDir().mkdir(fileName));

    QString error;
    QVERIFY(!XlsWorkbookWriter::write(fileName, {QStringLiteral("A")}, {{1}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(fileName).isDir());
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TestXlsWorkbookWriter::readOnlyFolderFails()
{
    if (::geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("salt-okunur"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString fileName = folder + QStringLiteral("/liste.xls");

    QString error;
    const bool ok = XlsWorkbookWriter::write(fileName, {QStringLiteral("A")}, {{1}}, &error);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("Bu konuma yazma izni yok.")), qPrintable(error));
    QVERIFY(filesIn(folder).isEmpty());
}

void TestXlsWorkbookWriter::failedExportKeepsExistingFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("eski.xls"));
    {
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski içerik");
    }

    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("A")}));
    QVERIFY(writer.addRow({1}));
    QVERIFY(!writer.addRow(QVariantList(XlsWorkbookWriter::maxColumns + 1, 1)));
    QVERIFY(!writer.addRow({2}));
    QVERIFY(!writer.commit());

    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("eski içerik"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("eski.xls")});
}

void TestXlsWorkbookWriter::writeErrorMidwayFails()
{
    // A file-size limit makes writes fail part-way, as a full disk would. The cells stay
    // small so that only the final workbook, swollen by its long texts, hits the limit.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("dolu.xls"));
    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("Not")}));
    for (int i = 0; i < 100; ++i)
        QVERIFY(writer.addRow({QString::number(i) + QString(4000, QChar(u'ş'))}));

    rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = writer.commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    QVERIFY(!ok);
    QVERIFY2(writer.errorString().contains(QStringLiteral("Dosya boyutu sınırı aşıldı.")),
             qPrintable(writer.errorString()));
    QVERIFY(writer.errorString().contains(QDir::toNativeSeparators(fileName)));
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestXlsWorkbookWriter::tooManyColumnsFails()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("genis.xls"));

    QStringList captions;
    for (int i = 0; i <= XlsWorkbookWriter::maxColumns; ++i)
        captions.append(QString::number(i));
    XlsWorkbookWriter writer;
    QVERIFY(!writer.open(fileName, captions));
    QVERIFY(!writer.errorString().isEmpty());
    QVERIFY(!writer.commit());
    QVERIFY(!QFile::exists(fileName));

    // The widest sheet Excel allows is fine.
    captions.removeLast();
    QVERIFY(writer.open(fileName, captions));
    QVERIFY(writer.addRow(QVariantList(XlsWorkbookWriter::maxColumns, 5)));
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
    FreeXlReader reader(fileName);
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.columns(), quint16(XlsWorkbookWriter::maxColumns));
    QCOMPARE(reader.cell(1, XlsWorkbookWriter::maxColumns - 1).value.toDouble(), 5.0);
}

void TestXlsWorkbookWriter::tooLongTextFails_data()
{
    QTest::addColumn<QVariant>("cell");

    QTest::newRow("text") << QVariant(QString(XlsWorkbookWriter::maxTextLength + 1, u'x'));
    QTest::newRow("bytes shown as text")
        << QVariant(QByteArray(XlsWorkbookWriter::maxTextLength + 1, 'x'));
}

void TestXlsWorkbookWriter::tooLongTextFails()
{
    QFETCH(QVariant, cell);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("uzun.xls"));
    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {QStringLiteral("Sıra"), QStringLiteral("Not")}));
    QVERIFY(writer.addRow({1, QStringLiteral("kısa")}));
    QVERIFY(!writer.addRow({2, cell}));
    QVERIFY(!writer.errorString().isEmpty());
    QCOMPARE(writer.rowCount(), 1);
    QVERIFY(!writer.commit());
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestXlsWorkbookWriter::cancelLeavesNothing()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("iptal.xls"));
    {
        XlsWorkbookWriter writer;
        QVERIFY(writer.open(fileName, {QStringLiteral("A")}));
        QVERIFY(writer.addRow({1}));
        writer.cancel();
        QVERIFY(!writer.isOpen());
    }
    {
        XlsWorkbookWriter abandoned;
        QVERIFY(abandoned.open(fileName, {QStringLiteral("A")}));
        QVERIFY(abandoned.addRow({1}));
    }
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestXlsWorkbookWriter::writeInOneCall()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("tek.xls"));
    QString error;
    QVERIFY2(XlsWorkbookWriter::write(fileName, {QStringLiteral("Adı"), QStringLiteral("Yaş")},
                                      {{QStringLiteral("Ömer"), 30}, {QStringLiteral("Işıl"), 28}},
                                      &error, QStringLiteral("Liste")),
             qPrintable(error));
    FreeXlReader reader(fileName);
    QVERIFY(reader.isOpen());
    QCOMPARE(reader.sheetName(0), QStringLiteral("Liste1"));
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.rows(), 3u);
    QCOMPARE(reader.cell(2, 0).value.toString(), QStringLiteral("Işıl"));
    QCOMPARE(reader.cell(2, 1).value.toDouble(), 28.0);
}

// A laid-out sheet read back by xlrd with its formatting: the colours of fonts and fills, the
// frames, the merged cells and the page breaks, also past what one record or the palette holds
void TestXlsWorkbookWriter::laidOutSheet_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("colours");
    QTest::newRow("a page") << 40 << 5;
    QTest::newRow("more merges than a record holds, more colours than the palette") << 1100 << 70;
}

void TestXlsWorkbookWriter::laidOutSheet()
{
    QFETCH(int, rows);
    QFETCH(int, colours);
    if (!XlsReadBack::available())
        QSKIP("Debian's python3-xlrd is not installed (scripts/install-deps installs it)");

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("bicimli.xls"));
    XlsWorkbookWriter writer;
    QVERIFY(writer.open(fileName, {}));
    writer.setColumnWidths({70, 210, 140});
    XlsCellFormat title;
    title.bold = true;
    title.pointSize = 14;
    title.color = 0x1F4E79;
    const int titleFormat = writer.formatIndex(title);
    QCOMPARE(writer.formatIndex(title), titleFormat);
    QList<int> rowFormats;
    for (int i = 0; i < colours; ++i) {
        XlsCellFormat f;
        f.italic = i % 2;
        f.fill = quint32(0x102030 + i * 0x030201);
        f.borders = XlsCellFormat::Left | XlsCellFormat::Bottom;
        f.align = XlsCellFormat::Align::Right;
        rowFormats.append(writer.formatIndex(f));
    }
    for (int r = 0; r < rows; ++r) {
        const int format = rowFormats[r % colours];
        QVERIFY(writer.addRow({QStringLiteral("Başlık %1").arg(r), QVariant(), r},
                              {titleFormat, titleFormat, format}));
        writer.mergeInLastRow(0, 1);
        if (r % 30 == 29)
            writer.addPageBreak();
    }
    QVERIFY2(writer.commit(), qPrintable(writer.errorString()));

    QString error;
    const QJsonObject read = XlsReadBack::read(fileName, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const QJsonArray cells = read[QStringLiteral("cells")].toArray();
    auto cell = [&cells](int r, int c) { return cells[r].toArray()[c].toObject(); };
    QCOMPARE(read[QStringLiteral("rows")].toInt(), rows);
    QCOMPARE(read[QStringLiteral("merged")].toArray().size(), rows);
    QCOMPARE(cell(rows - 1, 0)[QStringLiteral("value")].toString(),
             QStringLiteral("Başlık %1").arg(rows - 1));
    QJsonArray breaks;
    for (int r = 30; r < rows; r += 30)
        breaks.append(r);
    QCOMPARE(read[QStringLiteral("breaks")].toArray(), breaks);
    const QJsonArray widths = read[QStringLiteral("widths")].toArray();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths[1].toInt(), 210 * 256 / 7);

    const QJsonObject t = cell(0, 0);
    QVERIFY(t[QStringLiteral("bold")].toBool());
    QCOMPARE(t[QStringLiteral("points")].toDouble(), 14.0);
    QCOMPARE(t[QStringLiteral("colour")].toArray(), (QJsonArray{0x1F, 0x4E, 0x79}));
    QCOMPARE(t[QStringLiteral("fill")], QJsonValue());
    const QJsonObject first = cell(0, 2);
    QCOMPARE(first[QStringLiteral("fill")].toArray(), (QJsonArray{0x10, 0x20, 0x30}));
    QCOMPARE(first[QStringLiteral("frame")].toArray(), (QJsonArray{1, 0, 0, 1}));
    QCOMPARE(first[QStringLiteral("align")].toArray()[0].toInt(), 3);
    // Past the palette's 56 colours (the title's and 55 fills) a fill takes the nearest one it
    // holds: the 55th fill
    const QJsonArray lastFill = cell(qMin(rows - 1, 69), 2)[QStringLiteral("fill")].toArray();
    const int shown = qMin((qMin(rows - 1, 69)) % colours, 54);
    QCOMPARE(lastFill, (QJsonArray{0x10 + 3 * shown, 0x20 + 2 * shown, 0x30 + shown}));
}

QTEST_GUILESS_MAIN(TestXlsWorkbookWriter)
#include "tst_xlsworkbookwriter.moc"
