#include "ChartDrawing.h"
#include "MemoryDataSource.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "TemplateReader.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Check boxes, barcodes, rich text, gradients, charts and cross tables prepared from a
// template with three guests.
class TestRichObjects : public QObject
{
    Q_OBJECT

    ReportDataSources m_sources;

    PreparedReport prepare(const QString &objectXml, const QString &band = u"TfrxReportSummary"_s)
    {
        const QString xml = uR"(<TfrxReport><TfrxReportPage Name="Page1">
<%2 Name="B" Top="20" Height="300" Width="700" %3>%1</%2></TfrxReportPage></TfrxReport>)"_s.arg(
            objectXml, band,
            band == u"TfrxMasterData"_s ? u"DataSet=\"Fr_Rapor\" DataSetName=\"Fr_Rapor\""_s
                                        : QString());
        ReportTemplate t;
        TemplateReader reader;
        if (!reader.read(xml.toUtf8(), t, nullptr))
            return {};
        return ReportPreparer(m_sources).prepare(t);
    }

    static int count(const PreparedReport &r, PagePrimitive::Kind kind)
    {
        int n = 0;
        for (const PagePrimitive &p : r.pages.value(0).items)
            n += p.kind == kind;
        return n;
    }
    static QStringList texts(const PreparedReport &r)
    {
        QStringList out;
        for (const PagePrimitive &p : r.pages.value(0).items) {
            if (p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::RichText)
                out << p.text;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        ChartDrawing::install();
        auto guests = std::make_shared<MemoryDataSource>(
            u"Fr_Rapor"_s, QStringList{u"ADI"_s, u"ODANO"_s, u"UYRUK"_s, u"UCRET"_s});
        guests->addRow({u"ŞÜKRÜ"_s, u"101"_s, u"TC"_s, 100});
        guests->addRow({u"İLKNUR"_s, u"102"_s, u"TC"_s, 250});
        guests->addRow({u"JOHN"_s, u"101"_s, u"GB"_s, 80});
        m_sources.add(guests);
    }

    void checkBoxFollowsItsExpression_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("lines");
        QTest::newRow("checked") << u"Checked=\"True\""_s << 2;
        QTest::newRow("unchecked") << u"Checked=\"False\""_s << 0;
        QTest::newRow("expression true") << u"Expression=\"1 = 1\""_s << 2;
        QTest::newRow("expression false") << u"Expression=\"1 = 2\""_s << 0;
    }
    void checkBoxFollowsItsExpression()
    {
        QFETCH(QString, attributes);
        QFETCH(int, lines);
        const PreparedReport r = prepare(
            u"<TfrxCheckBoxView Name=\"C\" Width=\"20\" Height=\"20\" Frame.Typ=\"15\" %1/>"_s.arg(
                attributes));
        QVERIFY(r.ok());
        QCOMPARE(count(r, PagePrimitive::Kind::Line), lines);
        QCOMPARE(count(r, PagePrimitive::Kind::Rect), 1);
    }

    void barcodesThroughZint_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("code 128") << u"bcCode128"_s << u"[Fr_Rapor.\"ODANO\"]"_s << true;
        QTest::newRow("ean 13") << u"bcCodeEAN13"_s << u"590123412345"_s << true;
        QTest::newRow("qr") << u"bcCodeQR"_s << u"Şükrü Çağlayan"_s << true;
        QTest::newRow("ean 13 with letters") << u"bcCodeEAN13"_s << u"ABC"_s << false;
    }
    void barcodesThroughZint()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, drawn);
        const PreparedReport r = prepare(
            u"<TfrxBarCodeView Name=\"K\" Width=\"150\" Height=\"60\" BarType=\"%1\" Text=\"%2\"/>"_s
                .arg(type, text.toHtmlEscaped()));
        QVERIFY(r.ok());
        QCOMPARE(count(r, PagePrimitive::Kind::Rect) > 10, drawn);
        QCOMPARE(count(r, PagePrimitive::Kind::Warning) == 1, !drawn);
        QCOMPARE(r.warnings.join(' ').contains(u"Barkod"_s), !drawn);
    }

    void richTextExpandsFields()
    {
        const PreparedReport r =
            prepare(u"<TfrxRichView Name=\"R\" Width=\"200\" Height=\"30\" Text=\"%1\"/>"_s.arg(
                        u"<b>Sayın</b> [Fr_Rapor.\"ADI\"]"_s.toHtmlEscaped()),
                    u"TfrxMasterData"_s);
        QCOMPARE(count(r, PagePrimitive::Kind::RichText), 3);
        QCOMPARE(texts(r).first(), u"<b>Sayın</b> ŞÜKRÜ"_s);
    }

    void gradientIsAPicture()
    {
        const PreparedReport r =
            prepare(u"<TfrxGradientView Name=\"G\" Width=\"100\" Height=\"20\" "
                    "BeginColor=\"16777215\" EndColor=\"0\" Style=\"gsHorizontal\"/>"_s);
        QCOMPARE(count(r, PagePrimitive::Kind::Picture), 1);
        const QImage image = r.pages[0].items[0].image;
        QVERIFY(qGray(image.pixel(0, 10)) > 240);
        QVERIFY(qGray(image.pixel(image.width() - 1, 10)) < 15);
    }

    void chartOfADataSet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bar") << u"ctBar"_s;
        QTest::newRow("line") << u"ctLine"_s;
        QTest::newRow("pie") << u"ctPie"_s;
    }
    void chartOfADataSet()
    {
        QFETCH(QString, kind);
        const PreparedReport r = prepare(
            u"<TfrxChartView Name=\"Ch\" Width=\"300\" Height=\"200\" ChartType=\"%1\" "
            "DataSet=\"Fr_Rapor\" CategoryField=\"ODANO\" ValueField=\"UCRET\" Title=\"Odalar\"/>"_s
                .arg(kind));
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));
        QCOMPARE(count(r, PagePrimitive::Kind::Picture), 1);
        const QImage image = r.pages[0].items[0].image;
        QCOMPARE(image.size(), QSize(600, 400));
        // Something other than the white background was drawn
        int coloured = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                coloured += image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(coloured > 200);
    }

    // ardemo-admin installs no painter: the chart becomes a warning, never a crash
    void chartWithoutPainterWarns()
    {
        ChartPainting::install({});
        const PreparedReport r =
            prepare(u"<TfrxChartView Name=\"Ch\" Width=\"300\" Height=\"200\" ChartType=\"ctBar\" "
                    "DataSet=\"Fr_Rapor\" CategoryField=\"ODANO\" ValueField=\"UCRET\"/>"_s);
        ChartDrawing::install();
        QCOMPARE(count(r, PagePrimitive::Kind::Picture), 0);
        QCOMPARE(count(r, PagePrimitive::Kind::Warning), 1);
        QVERIFY(r.warnings.join('\n').contains(u"Grafik çizilemedi (Ch)"_s));
    }

    void crossTableSumsCells()
    {
        const PreparedReport r = prepare(
            u"<TfrxDBCrossView Name=\"X\" Width=\"400\" Height=\"80\" DataSet=\"Fr_Rapor\" "
            "RowFields.Text=\"UYRUK\" ColumnFields.Text=\"ODANO\" CellFields.Text=\"UCRET\"/>"_s);
        QCOMPARE(texts(r), (QStringList{u"101"_s, u"102"_s, u"Toplam"_s, u"GB"_s, u"80"_s, u"80"_s,
                                        u"TC"_s, u"100"_s, u"250"_s, u"350"_s, u"Toplam"_s,
                                        u"180"_s, u"250"_s, u"430"_s}));
    }

    void oleObjectSkippedWithWarning()
    {
        const PreparedReport r = prepare(u"<TfrxOLEView Name=\"O\" Width=\"50\" Height=\"50\"/>"_s);
        QVERIFY(r.ok());
        QCOMPARE(count(r, PagePrimitive::Kind::Warning), 1);
        QVERIFY(!r.warnings.isEmpty());
    }
};

QTEST_MAIN(TestRichObjects)
#include "tst_richobjects.moc"
