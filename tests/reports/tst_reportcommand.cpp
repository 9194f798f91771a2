#include "dataset.h"
#include "reporttestsupport.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ReportTestSupport;

// ardemo-admin report on a real database folder: the PDF holds the rows a window would print.
class TestReportCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run admin(const QStringList &args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                QStringList{u"report"_s} + args + QStringList{u"--db"_s, m_db->folder()});
        p.waitForFinished(-1);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString pdfText(const QString &path)
    {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        TFrm_DataModule dm;
        dm.openGuestDatabase(m_db->guestPath());
        fb::DataSet *k = dm.Tbl_Kimlik;
        k->open();
        const QList<QStringList> guests = {{u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, u"0"_s},
                                           {u"İLKNUR"_s, u"ÖZGÜL"_s, u"0"_s},
                                           {u"AYŞE"_s, u"IŞIK"_s, u"1"_s}};
        for (const QStringList &g : guests) {
            k->append();
            k->setValue(u"ADI"_s, g[0]);
            k->setValue(u"SOYADI"_s, g[1]);
            k->setValue(u"DURUMU"_s, g[2]);
            k->post();
        }
        dm.sql->setSql(u"insert into temp (id, adi, soyadi) values "
                       "(gen_id(gen_temp_id, 1), 'GÜLŞEN', 'BİLDİRİLEN')"_s);
        dm.sql->execute();
        dm.Transaction->commit();
        writeFile(m_dir.filePath(u"ust.fr3"_s),
                  listTemplate(u"[Fr_Rapor_Ust.\"ADI\"]"_s, u"Fr_Rapor_Ust"_s));
        writeFile(m_dir.filePath(u"bozuk.fr3"_s), "<TfrxReport><TfrxReportPage");
    }
    void cleanupTestCase() { m_db.reset(); }

    void writesPdfWithTheBoundRows_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("current") << u"current"_s << u"Egm.fr3"_s
                                 << QStringList{u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, u"İLKNUR"_s,
                                                u"Deneme Oteli"_s, u"12345"_s}
                                 << QStringList{u"AYŞE"_s, u"GÜLŞEN"_s};
        QTest::newRow("departed") << u"departed"_s << u"Ayrılanlar_Listesi.fr3"_s
                                  << QStringList{u"AYŞE"_s, u"IŞIK"_s}
                                  << QStringList{u"ŞÜKRÜ"_s, u"GÜLŞEN"_s};
        QTest::newRow("temp") << u"temp"_s << u"Egm.fr3"_s
                              << QStringList{u"GÜLŞEN"_s, u"BİLDİRİLEN"_s}
                              << QStringList{u"ŞÜKRÜ"_s, u"AYŞE"_s};
    }
    void writesPdfWithTheBoundRows()
    {
        QFETCH(QString, source);
        QFETCH(QString, templateName);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString pdf = m_dir.filePath(source + u".pdf"_s);
        const Run r = admin(
            {u"--template"_s,
             qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/"_s + templateName,
             u"--source"_s, source, u"--facility"_s, TestDatabase::kFacility, u"--out"_s, pdf});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains(u"Uyarı"_s), qPrintable(r.err));
        const QString text = pdfText(pdf);
        for (const QString &p : present)
            QVERIFY2(text.contains(p), qPrintable(p));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a));
    }

    // The output file's extension chooses the export; one the program has no filter for is
    // refused before anything is written.
    void outputFormatFollowsTheExtension()
    {
        const QString egm =
            qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/Egm.fr3"_s;
        const QString html = m_dir.filePath(u"liste.html"_s);
        Run r = admin({u"--template"_s, egm, u"--source"_s, u"current"_s, u"--facility"_s,
                       TestDatabase::kFacility, u"--out"_s, html});
        QCOMPARE(r.exitCode, 0);
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(u"ŞÜKRÜ"_s));
        QVERIFY(!text.contains(u"GÜLŞEN"_s));

        const QString doc = m_dir.filePath(u"liste.doc"_s);
        r = admin({u"--template"_s, egm, u"--source"_s, u"current"_s, u"--facility"_s,
                   TestDatabase::kFacility, u"--out"_s, doc});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!QFile::exists(doc));
    }

    void refusesWhatItCannotPrepare_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString f = TestDatabase::kFacility;
        QTest::newRow("missing template")
            << QStringList{u"--template"_s, m_dir.filePath(u"yok.fr3"_s),
                           u"--source"_s,   u"current"_s,
                           u"--facility"_s, f}
            << 1 << u"bulunamadı"_s;
        QTest::newRow("damaged template")
            << QStringList{u"--template"_s, m_dir.filePath(u"bozuk.fr3"_s),
                           u"--source"_s,   u"current"_s,
                           u"--facility"_s, f}
            << 1 << QString();
        QTest::newRow("unconnected data set")
            << QStringList{u"--template"_s, m_dir.filePath(u"ust.fr3"_s),
                           u"--source"_s,   u"current"_s,
                           u"--facility"_s, f}
            << 1 << u"Fr_Rapor_Ust"_s;
        QTest::newRow("unknown facility")
            << QStringList{u"--template"_s, m_dir.filePath(u"ust.fr3"_s),
                           u"--source"_s,   u"current"_s,
                           u"--facility"_s, u"YOK"_s}
            << 1 << u"YOK"_s;
        QTest::newRow("unknown source")
            << QStringList{u"--template"_s, m_dir.filePath(u"ust.fr3"_s),
                           u"--source"_s,   u"hepsi"_s,
                           u"--facility"_s, f}
            << 2 << u"Kullanım"_s;
    }
    void refusesWhatItCannotPrepare()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString pdf = m_dir.filePath(u"olmamali.pdf"_s);
        const Run r = admin(args + QStringList{u"--out"_s, pdf});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
