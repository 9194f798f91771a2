/*
 * Writes each kind of program file twice into a folder on a FullDisk. The first version must
 * succeed. The second is made to fail, either by filling the mounted disk or, when the disk is not
 * mounted, by a zero file size limit. Each data row supplies a Writer, which takes the path, a
 * version number that makes the two contents differ, and an error out-parameter. The test
 * snapshots every entry of the folder after the first write. After the failed write it demands the
 * same names with the same bytes, and an error text holding the reason and the folder's native
 * path.
 */
#include "fulldisk.h"
#include "inifile.h"
#include "settings.h"

#include "PreparedReportFile.h"
#include "ReportExport.h"
#include "TemplateFile.h"
#include "xlsworkbookwriter.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Two pages of a list, so the picture exports write two files each.
PreparedReport listReport(const QString &name)
{
    // Two pages of 40 rows by 3 columns give 240 text items. Each text is unique through name,
    // page, row and column; for name N, the last cell of the second page reads "N 1/39/2".
    PreparedReport report;
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.width = 794;
        page.height = 1123;
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 3; ++column) {
                PagePrimitive text;
                text.kind = PagePrimitive::Kind::Text;
                text.rect = QRectF(40 + column * 200, 40 + row * 25, 190, 20);
                text.text = u"%1 %2/%3/%4"_s.arg(name).arg(p).arg(row).arg(column);
                page.items.append(text);
            }
        }
        report.pages.append(page);
    }
    return report;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which the earlier-file check treats as a
    // failed first write.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Writer = std::function<bool(const QString &path, int version, QString *error)>;

// Captures the format by value, so each row's writer exports the same list in its own format. The
// version goes into the page texts, so versions 1 and 2 differ.
Writer exportAs(ReportExport::Format format)
{
    return [format](const QString &path, int version, QString *error) {
        return ReportExport::exportReport(listReport(u"Sürüm %1"_s.arg(version)), path, format,
                                          error);
    };
}

} // namespace

// Needed so a Writer can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Writer)

// Every kind of file the programs write, onto a disk with no block left: the write fails with
// the system's reason in Turkish, the earlier file stays byte for byte, no scratch file stays.
class TstFullDisk : public QObject
{
    Q_OBJECT

    std::unique_ptr<FullDisk> m_disk;

private slots:
    // One FullDisk serves every row; each row gets its own folder inside it.
    void initTestCase() { m_disk = std::make_unique<FullDisk>(); }

    void earlierFileSurvives_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Writer>("writer");

        QTest::newRow("Db_Ayar.ini")
            << u"Db_Ayar.ini"_s << Writer([](const QString &path, int v, QString *error) {
                   IniFile ini(path);
                   ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, u"/srv/%1"_s.arg(v));
                   return ini.save(error);
               });
        QTest::newRow("Acilis.ini")
            << u"Acilis.ini"_s << Writer([](const QString &path, int v, QString *error) {
                   return Settings::writeRememberedLogin(path, true, u"OTEL%1"_s.arg(v),
                                                         u"resepsiyon"_s, QString(), error);
               });
        // Adds one row per export format, tagged with its display name and writing a file named
        // with that format's extension.
        for (const ReportExport::Format f : ReportExport::allFormats())
            QTest::newRow(qPrintable(ReportExport::displayName(f)))
                << u"rapor."_s + ReportExport::extension(f) << exportAs(f);
        QTest::newRow("prepared report")
            << u"rapor.fpx"_s << Writer([](const QString &path, int v, QString *error) {
                   return PreparedReportFile::save(listReport(QString::number(v)), path, error);
               });
        QTest::newRow("template") << u"Egm.fr3"_s
                                  << Writer([](const QString &path, int v, QString *error) {
                                         ReportTemplate t;
                                         // The template is read from the source tree through
                                         // ARDEMO_SOURCE_DIR. If it loads empty the writer returns
                                         // false, so the row already fails at the first write.
                                         TemplateFile::load(
                                             qEnvironmentVariable("ARDEMO_SOURCE_DIR") +
                                                 u"/resources/Rapor/Egm.fr3"_s,
                                             t);
                                         return !t.isEmpty() &&
                                                TemplateFile::save(t, path, error, v == 2);
                                     });
        QTest::newRow("Excel list")
            << u"liste.xls"_s << Writer([](const QString &path, int v, QString *error) {
                   QList<QVariantList> rows;
                   // Writes 500 rows whose numbers start at v*1000, so version 1 holds 1000..1499
                   // and version 2 holds 2000..2499.
                   for (int i = 0; i < 500; ++i)
                       rows.append({u"KONUK %1"_s.arg(i), v * 1000 + i});
                   return XlsWorkbookWriter::write(path, {u"ADI"_s, u"NO"_s}, rows, error);
               });
    }
    void earlierFileSurvives()
    {
        QFETCH(QString, name);
        QFETCH(Writer, writer);
        // The data tag names the folder, so rows never share files.
        const QString folder = m_disk->filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u'/' + name;
        QString error;
        QVERIFY2(writer(path, 1, &error), qPrintable(error));
        // Keyed by entry name, because a picture export can leave several files and all of them
        // must survive.
        QMap<QString, QByteArray> earlier;
        for (const QString &e : folderEntries(folder))
            earlier.insert(e, readAll(folder + u'/' + e));
        // An empty earlier target would make the byte comparison below prove nothing.
        QVERIFY(!earlier.value(name).isEmpty());

        bool ok = true;
        QString reason;
        if (m_disk->isMounted()) {
            // fill and drain bracket only the second write, so the disk has room again before the
            // checks read the files back.
            m_disk->fill();
            ok = writer(path, 2, &error);
            m_disk->drain();
            reason = u"Diskte yer kalmadı."_s;
        } else {
            // The limit object lives only until the end of this branch, across the second write.
            FileSizeLimit limit(0);
            ok = writer(path, 2, &error);
            reason = u"Dosya boyutu sınırı aşıldı."_s;
        }
        QVERIFY(!ok);
        // The message must carry the reason that matches the way the write was made to fail.
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
        // earlier.keys() is sorted, so folderEntries must list names in sorted order for this to
        // pass. Any scratch file left behind changes the list.
        QCOMPARE(folderEntries(folder), earlier.keys());
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            QVERIFY2(readAll(folder + u'/' + it.key()) == it.value(), qPrintable(it.key()));
    }
};

// Runs a full GUI application instead of using QTEST_GUILESS_MAIN, and runs the test object by
// hand through qExec.
int main(int argc, char **argv)
{
    // Picture exports lay out text: fonts need a GUI application.
    QGuiApplication app(argc, argv);
    TstFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
