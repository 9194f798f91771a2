#include "GzipCodec.h"
#include "PreparedReportFile.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

// Prepared reports kept as files: what is saved comes back, and no damaged file is trusted.
class TestPreparedReportFile : public QObject
{
    Q_OBJECT

    static PreparedReport sample()
    {
        PreparedReport report;
        report.warnings = {QStringLiteral("Desteklenmeyen nesne: TfrxChartView")};
        for (int i = 0; i < 2; ++i) {
            PreparedPage page{793.7, 1122.5, {}};
            PagePrimitive text;
            text.rect = QRectF(40, 40 + i, 300, 20);
            text.text = QStringLiteral("Şükrü Çağlayan %1").arg(i);
            text.font.bold = true;
            text.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
            page.items.append(text);
            PagePrimitive line;
            line.kind = PagePrimitive::Kind::Line;
            line.line = QLineF(0, 100, 700, 100);
            line.penStyle = ReportFrame::Style::Dash;
            page.items.append(line);
            PagePrimitive poly;
            poly.kind = PagePrimitive::Kind::Polygon;
            poly.polygon = QPolygonF({{0, 0}, {10, 0}, {5, 8}});
            poly.fillColor = Qt::red;
            page.items.append(poly);
            // A picture is a stream of its own inside the file's
            PagePrimitive picture;
            picture.kind = PagePrimitive::Kind::Picture;
            picture.rect = QRectF(10, 200, 64, 32);
            picture.image = QImage(64, 32, QImage::Format_RGB32);
            picture.image.fill(QColor(20 * i, 90, 200));
            page.items.append(picture);
            report.pages.append(page);
        }
        return report;
    }

private slots:
    void roundTripKeepsEveryField()
    {
        const PreparedReport report = sample();
        PreparedReport back;
        QString error;
        QVERIFY2(PreparedReportFile::fromData(PreparedReportFile::toData(report), back, &error),
                 qPrintable(error));
        QCOMPARE(back.warnings, report.warnings);
        QCOMPARE(back.pages.size(), report.pages.size());
        for (int p = 0; p < report.pages.size(); ++p) {
            // Pages come by value: hold them while their items are referred to.
            const PreparedPage pageA = report.pages[p];
            const PreparedPage pageB = back.pages[p];
            QCOMPARE(pageB.width, pageA.width);
            QCOMPARE(pageB.items.size(), pageA.items.size());
            for (int i = 0; i < pageA.items.size(); ++i) {
                const PagePrimitive &a = pageA.items[i];
                const PagePrimitive &b = pageB.items[i];
                QCOMPARE(b.kind, a.kind);
                QCOMPARE(b.rect, a.rect);
                QCOMPARE(b.line, a.line);
                QCOMPARE(b.polygon, a.polygon);
                QCOMPARE(b.text, a.text);
                QCOMPARE(b.font, a.font);
                QCOMPARE(b.alignment, a.alignment);
                QCOMPARE(b.penStyle, a.penStyle);
                QCOMPARE(b.fillColor, a.fillColor);
                QCOMPARE(b.image, a.image);
            }
        }
    }

    // Written a few bytes at a time, as a data stream writes, well past the pieces the stream
    // hands to zlib, the gzip stream reads back whole
    void gzipStreamWrittenInSmallPieces()
    {
        QByteArray plain;
        QRandomGenerator random(1254);
        for (int i = 0; i < 300000; ++i)
            plain += QByteArray::number(random.bounded(1000)) + ' ';
        QByteArray packed;
        QBuffer target(&packed);
        QVERIFY(target.open(QIODevice::WriteOnly));
        GzipCodec::Writer gzip(&target);
        for (qsizetype at = 0; at < plain.size(); at += 7)
            QCOMPARE(gzip.write(plain.mid(at, 7)), qMin<qsizetype>(7, plain.size() - at));
        gzip.close();
        QVERIFY(gzip.ok());
        QByteArray back;
        QVERIFY(GzipCodec::decompress(packed, back));
        QCOMPARE(back, plain);

        // Read back as it is inflated, in pieces of every size, it ends whole
        QBuffer source(&packed);
        QVERIFY(source.open(QIODevice::ReadOnly));
        GzipCodec::Reader reader(&source);
        QByteArray read;
        for (qint64 piece = 1; !reader.atStreamEnd(); piece = piece % 70001 + 13) {
            const QByteArray part = reader.read(piece);
            QVERIFY(reader.ok());
            if (part.isEmpty())
                break;
            read += part;
        }
        QVERIFY(reader.atStreamEnd());
        QCOMPARE(read, plain);

        // Cut short, it says so rather than ending
        QBuffer cut;
        cut.setData(packed.left(packed.size() - 5));
        QVERIFY(cut.open(QIODevice::ReadOnly));
        GzipCodec::Reader short_(&cut);
        QVERIFY(plain.startsWith(short_.readAll()));
        QVERIFY(!short_.ok());
        QVERIFY(!short_.atStreamEnd());
    }

    void damagedDataRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = PreparedReportFile::toData(sample());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not gzip") << QByteArray("<TfrxReport/>");
        QTest::newRow("gzip of something else") << PreparedReportFile::toData({}).left(10);
        for (int cut : {11, 20, int(good.size() / 2), int(good.size() - 9)})
            QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << good.left(cut);
    }
    void damagedDataRefused()
    {
        QFETCH(QByteArray, data);
        PreparedReport back;
        back.warnings = {QStringLiteral("unchanged")};
        QString error;
        QVERIFY(!PreparedReportFile::fromData(data, back, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(back.warnings, QStringList{QStringLiteral("unchanged")});
    }

    void mutatedContentNeverCrashes()
    {
        // Mutate the content inside the compression, where counts and sizes live
        const QByteArray good = PreparedReportFile::toData(sample());
        QByteArray raw;
        QVERIFY(GzipCodec::decompress(good, raw));
        QRandomGenerator random(20240521);
        for (int round = 0; round < 400; ++round) {
            QByteArray mutated = raw;
            const int flips = 1 + random.bounded(4);
            for (int f = 0; f < flips; ++f)
                mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
            PreparedReport back;
            QString error;
            // Either refused or read; what matters is that it returns
            PreparedReportFile::fromData(GzipCodec::compress(mutated), back, &error);
        }
    }
};

QTEST_GUILESS_MAIN(TestPreparedReportFile)
#include "tst_preparedreportfile.moc"
