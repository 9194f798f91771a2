/*
 * Runs templates built by the HostileTemplates helpers through the whole engine. Each template is
 * written to a temporary file, loaded with TemplateFile::load, prepared by ReportPreparer over a
 * guest set and exported to an in-memory PDF. The Outcome of each stage is kept so a test can
 * check messages, load status, prepared pages, the PDF header, printed text primitives or painted
 * pixels. Templates that are too large must be refused at load, and the rest must still yield a
 * drawn report.
 */
#include "MemoryDataSource.h"
#include "PdfExporter.h"
#include "ReportDataSources.h"
#include "ReportLimits.h"
#include "ReportPainter.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "hostiletemplates.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Templates written to defeat the engine, loaded from files, prepared with the guests and
// drawn to PDF as the preview and every export do: each ends within the engine's bounds,
// with a warning that says what was cut or skipped.
class TestHostileTemplates : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ReportDataSources m_guests; // 40 guests
    ReportDataSources m_crowd;  // 3000 guests, for the cross table
    QString m_redPicture;       // a readable picture on disk
    // PNG bytes of the same red square, embedded as a data: address in the rich-text picture test.
    QByteArray m_redPng;

    // Results of each stage of run. Stages after a failure keep their default values.
    struct Outcome
    {
        TemplateFile::LoadResult loaded;
        PreparedReport prepared;
        QByteArray pdf;
        // Joins the load error, load warnings and preparation warnings, so one substring check
        // works whichever stage raised the message.
        QString messages() const
        {
            return (QStringList{loaded.error} + loaded.warnings + prepared.warnings)
                .join(QLatin1Char('\n'));
        }
    };

    // The whole path is taken in a fixed order: write, load, remove, prepare, export. Preparation
    // and export happen only after a successful load.
    Outcome run(const QByteArray &templateData, const ReportDataSources &sources)
    {
        Outcome out;
        const QString path = m_dir.filePath(u"hostile.fr3"_s);
        QFile file(path);
        // If the write fails, an empty Outcome comes back and the test then fails on the missing
        // warning.
        if (!file.open(QIODevice::WriteOnly) || file.write(templateData) != templateData.size())
            return out;
        file.close();
        ReportTemplate report;
        out.loaded = TemplateFile::load(path, report);
        // The file is removed right after loading, so each run writes afresh to the same path.
        QFile::remove(path);
        // Oversized templates stop here; these are the rows whose drawn column is false.
        if (out.loaded.status != TemplateFile::LoadStatus::Loaded)
            return out;
        out.prepared = ReportPreparer(sources).prepare(report);
        QBuffer buffer(&out.pdf);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        // A failed export leaves the PDF empty, so the "%PDF" check fails.
        if (!PdfExporter::exportToDevice(out.prepared, &buffer, &error))
            out.pdf.clear();
        return out;
    }

    // Page units are used directly as pixel sizes. The white fill means only drawn content can
    // count as red.
    static QImage paint(const PreparedPage &page)
    {
        QImage image(int(page.width), int(page.height), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter::paintPage(painter, page, QRectF(0, 0, page.width, page.height), {});
        return image;
    }

    // A pixel counts as red when its red part is above 200 and its green and blue parts are both
    // below 60.
    static int redPixels(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        return n;
    }

private slots:
    // Runs once for the whole class. It builds 40- and 3000-guest sets, the red 40×40 picture as
    // bytes and as a file, and a named pipe "boru". Opening that pipe for reading would wait for a
    // writer.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto guests =
            std::make_shared<MemoryDataSource>(u"Fr_Rapor"_s, QStringList{u"ID"_s, u"ADI"_s});
        for (int i = 1; i <= 40; ++i)
            guests->addRow({i, u"Misafir %1"_s.arg(i)});
        m_guests.add(guests);
        auto crowd =
            std::make_shared<MemoryDataSource>(u"Fr_Rapor"_s, QStringList{u"ID"_s, u"ADI"_s});
        for (int i = 1; i <= 3000; ++i)
            crowd->addRow({i, u"Misafir %1"_s.arg(i)});
        m_crowd.add(crowd);

        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer png(&m_redPng);
        png.open(QIODevice::WriteOnly);
        QVERIFY(red.save(&png, "PNG"));
        m_redPicture = m_dir.filePath(u"kirmizi.png"_s);
        QVERIFY(red.save(m_redPicture));
        // mkfifo returns 0 on success, so the pipe must exist before any rich-text row uses it.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"boru"_s)).constData(), 0600), 0);
    }

    // Each row gives the template bytes, whether to use the 3000-guest set, and a warning
    // substring. drawn says whether the template must load and yield pages and a PDF.
    void endsWithinBoundsWithAWarning_data()
    {
        using namespace HostileTemplates;
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("crowd");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("drawn");
        const QString overflow = u"Tamsayı taşması"_s, range = u"Tamsayı sınırı aşıldı"_s,
                      zero = u"Sıfıra bölme"_s, skipped = u"Zengin metinde atlandı"_s;
        QTest::newRow("largest integer plus one")
            << expression(u"9223372036854775807 + 1"_s) << false << overflow << true;
        QTest::newRow("smallest integer div -1")
            << expression(u"(0 - 9223372036854775807 - 1) div (0 - 1)"_s) << false << range << true;
        QTest::newRow("smallest integer times -1")
            << expression(u"(0 - 9223372036854775807 - 1) * (0 - 1)"_s) << false << overflow
            << true;
        QTest::newRow("float beyond integers div -1")
            << expression(u"99999999999999999999999.0 div (0 - 1)"_s) << false << range << true;
        QTest::newRow("float beyond integers mod -1")
            << expression(u"99999999999999999999999.0 mod (0 - 1)"_s) << false << range << true;
        QTest::newRow("div by zero") << expression(u"1 div 0"_s) << false << zero << true;
        QTest::newRow("mod by zero") << expression(u"1 mod 0"_s) << false << zero << true;
        QTest::newRow("division by zero") << expression(u"1 / 0"_s) << false << zero << true;

        // Pictures named by a path, file address, device, pipe or network address must be skipped
        // in rich text with a warning.
        QTest::newRow("rich text picture from disk")
            << richText(u"<img src=\"%1\">"_s.arg(m_redPicture)) << false << skipped << true;
        QTest::newRow("rich text picture by file address")
            << richText(u"<img src=\"file://%1\">"_s.arg(m_redPicture)) << false << skipped << true;
        QTest::newRow("rich text reading /dev/zero")
            << richText(u"<img src=\"/dev/zero\">"_s) << false << skipped << true;
        QTest::newRow("rich text reading a pipe")
            << richText(u"<img src=\"%1\">"_s.arg(m_dir.filePath(u"boru"_s))) << false << skipped
            << true;
        QTest::newRow("rich text picture from the network")
            << richText(u"<img src=\"http://192.0.2.1/a.png\">"_s) << false << skipped << true;
        QTest::newRow("rich text style sheet from disk")
            << richText(u"<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">a"_s.arg(
                   m_dir.filePath(u"boru"_s)))
            << false << skipped << true;
        QTest::newRow("rich text background from disk")
            << richText(u"<table background=\"%1\"><tr><td>a</td></tr></table>"_s.arg(m_redPicture))
            << false << skipped << true;
        // One character over ReportLimits::richTextChars.
        QTest::newRow("rich text too long")
            << richText(QString(ReportLimits::richTextChars + 1, u'a')) << false << skipped << true;

        // With the crowd set the full table would be 3000 × 3000 cells.
        QTest::newRow("cross table of every guest by every guest")
            << crossTable(u"Fr_Rapor"_s, u"ID"_s) << true << u"Çapraz tablo"_s << true;
        QTest::newRow("memo of 2 MB unbroken text on 40 rows")
            << longMemo(2 * 1024 * 1024) << false << u"metni çok uzun"_s << true;
        QTest::newRow("picture of 20000 × 20000 pixels")
            << picture(pngHeader(20000, 20000)) << false << u"resim çok büyük"_s << true;
        QTest::newRow("picture of 1 × 100000 pixels")
            << picture(pngHeader(1, 100000)) << false << u"resim çok büyük"_s << true;

        // These last rows expect loading itself to refuse the template, so nothing is prepared or
        // drawn.
        QTest::newRow("gzip inflating to 300 MB")
            << gzipBomb(300 * 1024 * 1024) << false << u"Şablon dosyası çok büyük"_s << false;
        QByteArray plain = page(QString());
        // Blanks inserted before the closing tag push the file past ReportLimits::templateBytes by
        // at least the size of the page markup.
        plain.insert(plain.indexOf("</TfrxReport>"), QByteArray(ReportLimits::templateBytes, ' '));
        QTest::newRow("plain template over 32 MB")
            << plain << false << u"Şablon dosyası çok büyük"_s << false;
        QTest::newRow("a million objects")
            << manyElements(1'000'000) << false << u"çok fazla öğe"_s << false;
    }

    // The warning must appear whatever the stage. A template that loads must prepare cleanly into
    // at least one page and a PDF.
    void endsWithinBoundsWithAWarning()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, crowd);
        QFETCH(QString, warning);
        QFETCH(bool, drawn);
        const Outcome out = run(data, crowd ? m_crowd : m_guests);
        QVERIFY2(out.messages().contains(warning), qPrintable(out.messages()));
        QCOMPARE(out.loaded.status == TemplateFile::LoadStatus::Loaded, drawn);
        if (drawn) {
            QVERIFY(out.prepared.ok());
            QVERIFY(!out.prepared.pages.isEmpty());
            QVERIFY(out.pdf.startsWith("%PDF"));
        }
    }

    // Each row gives the text that the single text primitive on the first page must show. Empty
    // means no text primitive at all.
    void arithmeticPrintsAFallbackValue_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("printed");
        QTest::newRow("overflow computed in floating point")
            << u"9223372036854775807 + 1"_s << u"9.22337203685478e+18"_s;
        QTest::newRow("smallest integer div -1")
            << u"(0 - 9223372036854775807 - 1) div (0 - 1)"_s << u"9.22337203685478e+18"_s;
        QTest::newRow("smallest integer mod -1 is exact")
            << u"(0 - 9223372036854775807 - 1) mod (0 - 1)"_s << u"0"_s;
        QTest::newRow("float div truncates")
            << u"99999999999999999999999.0 div (0 - 1)"_s << u"-1e+23"_s;
        QTest::newRow("div by zero prints nothing") << u"1 div 0"_s << QString();
    }

    void arithmeticPrintsAFallbackValue()
    {
        QFETCH(QString, expression);
        QFETCH(QString, printed);
        const Outcome out = run(HostileTemplates::expression(expression), m_guests);
        QVERIFY(out.prepared.ok());
        QStringList texts;
        // value(0) yields a default page when there are none, so the loop is empty instead of
        // indexing past the end.
        for (const PagePrimitive &p : out.prepared.pages.value(0).items)
            if (p.kind == PagePrimitive::Kind::Text)
                texts << p.text;
        QCOMPARE(texts, printed.isEmpty() ? QStringList() : QStringList{printed});
    }

    // Only a picture embedded as a data: address may be drawn. Pictures by path, file address or
    // table and style backgrounds on disk must be skipped with a warning.
    void richTextDrawsOnlyEmbeddedPictures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("drawn");
        const QString img = u"<p>Önce<img src=\"%1\">sonra</p>"_s;
        QTest::newRow("embedded") << img.arg(u"data:image/png;base64,"_s +
                                             QString::fromLatin1(m_redPng.toBase64()))
                                  << true;
        QTest::newRow("on disk") << img.arg(m_redPicture) << false;
        QTest::newRow("by file address") << img.arg(u"file://"_s + m_redPicture) << false;
        QTest::newRow("table background on disk")
            << u"<table background=\"%1\" width=\"100%\"><tr><td height=\"80\">a</td></tr>"
               "</table>"_s.arg(m_redPicture)
            << false;
        QTest::newRow("style background on disk")
            << u"<p style=\"background-image: url(%1)\">a<br>b<br>c</p>"_s.arg(m_redPicture)
            << false;
    }

    void richTextDrawsOnlyEmbeddedPictures()
    {
        QFETCH(QString, html);
        QFETCH(bool, drawn);
        const Outcome out = run(HostileTemplates::richText(html), m_guests);
        QVERIFY(out.prepared.ok());
        QCOMPARE(out.prepared.warnings.join(' ').contains(u"Zengin metinde atlandı"_s), !drawn);
        // A drawn 40×40 picture gives up to 1600 red pixels, so more than 1000 shows it was
        // painted.
        QCOMPARE(redPixels(paint(out.prepared.pages.value(0))) > 1000, drawn);
    }

    // Only ReportLimits::crossTabRows rows and columns are shown. If that were 10, the texts would
    // be 11 + 30 + 12 = 53.
    void crossTableCutAtItsBound()
    {
        const Outcome out = run(HostileTemplates::crossTable(u"Fr_Rapor"_s, u"ID"_s), m_crowd);
        QVERIFY(out.prepared.ok());
        const QList<PagePrimitive> &items = out.prepared.pages.value(0).items;
        QStringList texts;
        for (const PagePrimitive &p : items)
            if (p.kind == PagePrimitive::Kind::Text)
                texts << p.text;
        // Headers, one filled cell per shown row, row and column totals, the grand total
        const int shown = ReportLimits::crossTabRows;
        QCOMPARE(texts.size(), (shown + 1) + 3 * shown + (shown + 2));
        // The first header is the ID of the first guest.
        QCOMPARE(texts.first(), u"1"_s);
        // The rules of the grid, not one box per cell
        QVERIFY(items.size() < texts.size() + 3 * shown);
        // The warning gives the full size that was cut.
        QVERIFY(out.prepared.warnings.join(' ').contains(u"3000 satır × 3000 sütun"_s));
    }

    // The 2 MB memo is printed once per guest, 40 rows. Each piece must be over 1000 characters
    // yet under length / 50, about 41943.
    void longMemoLaidOutWithinThePage()
    {
        const qsizetype length = 2 * 1024 * 1024;
        const Outcome out = run(HostileTemplates::longMemo(length), m_guests);
        QVERIFY(out.prepared.ok());
        int rows = 0;
        for (const PreparedPage &page : out.prepared.pages)
            for (const PagePrimitive &p : page.items)
                if (p.kind == PagePrimitive::Kind::Text) {
                    ++rows;
                    QVERIFY(p.text.size() < length / 50);
                    QVERIFY(p.text.size() > 1000);
                }
        QCOMPARE(rows, 40);
    }
};

// Unlike the expression tests, QTEST_MAIN is used here; it creates a GUI application object, which
// the painting in paint needs.
QTEST_MAIN(TestHostileTemplates)
#include "tst_hostiletemplates.moc"
