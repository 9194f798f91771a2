#include "GzipCodec.h"
#include "MemoryDataSource.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

// Truncated and mutated templates: loading either fails with a message or succeeds, and a
// loaded template always prepares; nothing crashes or hangs. The mutations are seeded, so a
// failure repeats.
class TestTemplateFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void truncatedTemplates_data();
    void truncatedTemplates();
    void mutatedTemplates_data();
    void mutatedTemplates();
    void hostileAttributeValues_data();
    void hostileAttributeValues();

private:
    void loadAndPrepare(const QByteArray &data);

    ReportDataSources m_sources;
    QList<QByteArray> m_seeds;
};

void TestTemplateFuzz::initTestCase()
{
    const QString root = qEnvironmentVariable("ARDEMO_SOURCE_DIR");
    for (const QString &path :
         {root + "/tests/reports/golden/bands.fr3", root + "/resources/Rapor/Egm.fr3"}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_seeds.append(file.readAll());
    }
    auto guests = std::make_shared<MemoryDataSource>(
        "Fr_Rapor", QStringList{"ADI", "SOYADI", "UYRUK", "UCRET", "GELISTARIHI", "ODANO"});
    for (int i = 0; i < 30; ++i)
        guests->addRow({"Ad", "Soyad", i % 2 ? "TC" : "DE", i, QDate(2024, 1, 1 + i % 28), "1"});
    m_sources.add(guests);
    m_sources.declareUnconnected("Fr_Rapor_Ust");
}

void TestTemplateFuzz::loadAndPrepare(const QByteArray &data)
{
    ReportTemplate report;
    const auto result = TemplateFile::loadFromData(data, report);
    if (result.status != TemplateFile::LoadStatus::Loaded) {
        QVERIFY(!result.error.isEmpty());
        return;
    }
    ReportPreparer preparer(m_sources);
    // A mutation may make every band taller than the page; stop runaway reports early
    preparer.setProgressHandler([](int pages) { return pages < 2000; });
    const PreparedReport prepared = preparer.prepare(report);
    for (const PreparedPage &page : prepared.pages)
        QVERIFY(page.width > 0 && page.height > 0);
}

void TestTemplateFuzz::truncatedTemplates_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("length");
    for (int s = 0; s < 2; ++s) {
        for (int length = 0; length < 5000; length += 97)
            QTest::addRow("seed %d cut at %d", s, length) << s << length;
    }
}

void TestTemplateFuzz::truncatedTemplates()
{
    QFETCH(int, seed);
    QFETCH(int, length);
    loadAndPrepare(m_seeds[seed].left(length));
    loadAndPrepare(GzipCodec::compress(m_seeds[seed]).left(length / 10));
}

void TestTemplateFuzz::mutatedTemplates_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<quint32>("randomSeed");
    for (int s = 0; s < 2; ++s) {
        for (quint32 r = 1; r <= 150; ++r)
            QTest::addRow("seed %d mutation %u", s, r) << s << r;
    }
}

void TestTemplateFuzz::mutatedTemplates()
{
    QFETCH(int, seed);
    QFETCH(quint32, randomSeed);
    QRandomGenerator random(randomSeed);
    QByteArray data = m_seeds[seed];
    static const QByteArray tokens[] = {"<",
                                        ">",
                                        "\"",
                                        "[",
                                        "]",
                                        "&#34;",
                                        "-",
                                        "9999999",
                                        "0",
                                        "</TfrxMasterData>",
                                        "<TfrxMemoView Text=\"[",
                                        "'",
                                        "Fr_Rapor_Ust."};
    const int edits = 1 + random.bounded(8);
    for (int i = 0; i < edits; ++i) {
        const int at = random.bounded(int(data.size()));
        switch (random.bounded(4)) {
        case 0:
            data[at] = char(random.bounded(256));
            break;
        case 1:
            data.remove(at, random.bounded(40));
            break;
        case 2:
            data.insert(at, tokens[random.bounded(int(std::size(tokens)))]);
            break;
        default:
            data.insert(at, data.mid(random.bounded(int(data.size())), random.bounded(200)));
            break;
        }
    }
    loadAndPrepare(data);
}

void TestTemplateFuzz::hostileAttributeValues_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::newRow("huge band") << QByteArray("Height=\"1e300\"");
    QTest::newRow("negative band") << QByteArray("Height=\"-50\"");
    QTest::newRow("not a number") << QByteArray("Height=\"NaN\"");
    QTest::newRow("huge row count") << QByteArray("RowCount=\"2147483647\"");
    QTest::newRow("condition garbage") << QByteArray("Condition=\"((((\"");
}

void TestTemplateFuzz::hostileAttributeValues()
{
    QFETCH(QByteArray, attribute);
    const QByteArray xml =
        "<TfrxReport><TfrxReportPage PaperWidth=\"-1\" PaperHeight=\"0,0001\" LeftMargin=\"1e9\">"
        "<TfrxGroupHeader Name=\"G\" " +
        attribute +
        "/>"
        "<TfrxMasterData Name=\"M\" DataSetName=\"Fr_Rapor\" " +
        attribute +
        ">"
        "<TfrxMemoView Width=\"1e308\" Height=\"-1\" Font.Height=\"-100000\" GapX=\"-5\" "
        "Text=\"[Fr_Rapor.&#34;ADI&#34;]\"/><TfrxPictureView "
        "Picture.PropData=\"0954506E67496D616765"
        "89504E470D0A1A0A0000\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
    loadAndPrepare(xml);
}

QTEST_MAIN(TestTemplateFuzz)
#include "tst_templatefuzz.moc"
