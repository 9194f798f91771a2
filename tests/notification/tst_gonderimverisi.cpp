#include "database.h"
#include "dataset.h"
#include "egmornek.h"
#include "gonderimverisi.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Which guests a notification reports, and the file built from the work table, on a real
// guest database.
class TestGonderimVerisi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TFrm_DataModule> m_dm;

    void addGuest(const QVariantMap &values)
    {
        fb::DataSet *ds = m_dm->Tbl_Kimlik;
        ds->append();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key() != u"ID"_s)
                ds->setValue(it.key(), it.value());
        }
        ds->post();
    }
    QVariantMap guest(const QString &adi, const QString &durumu, const QVariant &ayrilis = {})
    {
        return {{u"ADI"_s, adi},
                {u"SOYADI"_s, u"DENEME"_s},
                {u"DURUMU"_s, durumu},
                {u"GELISTARIHI"_s, QDate(2018, 7, 1)},
                {u"AYRILISTARIHI"_s, ayrilis},
                {u"AYRILISSAATI"_s, ayrilis.isValid() ? QVariant(QTime(11, 15)) : QVariant()}};
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->openGuestDatabase(m_db->guestPath());
        m_dm->Tbl_Kimlik->open();
    }
    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
    }

    void selectsStayingAndThoseWhoLeftOnTheDay()
    {
        const QDate day(2018, 7, 20);
        addGuest(guest(u"KALAN"_s, u"0"_s));
        addGuest(guest(u"GUNUNDE AYRILAN"_s, u"1"_s, day));
        addGuest(guest(u"ONCE AYRILAN"_s, u"1"_s, day.addDays(-1)));
        addGuest(guest(u"KALAN 2"_s, u"0"_s));
        // A leftover of an earlier run must go.
        m_dm->sql->setSql(u"insert into temp (id, adi) values (gen_id(gen_temp_id, 1), 'ESKI')"_s);
        m_dm->sql->execute();

        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 3);
        const QList<QVariantMap> rows = GonderimVerisi::tempKayitlari(*m_dm);
        QStringList names;
        for (const QVariantMap &r : rows)
            names << r.value(u"ADI"_s).toString();
        QCOMPARE(names, QStringList({u"KALAN"_s, u"GUNUNDE AYRILAN"_s, u"KALAN 2"_s}));
        QCOMPARE(rows[1].value(u"AYRILISTARIHI"_s), QVariant(day));
        QCOMPARE(rows[1].value(u"AYRILISSAATI"_s), QVariant(QTime(11, 15)));
        QVERIFY(rows[0].value(u"AYRILISTARIHI"_s).isNull());

        // Taking a guest out of the work table leaves the register alone.
        QVERIFY(m_dm->Tbl_Temp->locate(u"ADI"_s, u"KALAN 2"_s));
        m_dm->Tbl_Temp->remove();
        QCOMPARE(GonderimVerisi::tempKayitlari(*m_dm).size(), 2);
        m_dm->Tbl_Kimlik->fullRefresh();
        QCOMPARE(m_dm->Tbl_Kimlik->recordCount(), 4);

        // Selecting again brings every guest back.
        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 3);
    }

    void workedExampleThroughTheCommandLine()
    {
        addGuest(egmornek::aliKaya());
        m_dm->Database->close();
        m_dm.reset();

        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                {u"notify"_s, u"--facility"_s, TestDatabase::kFacility, u"--date"_s,
                 u"2018-07-20"_s, u"--db"_s, m_db->folder(), u"--folder"_s, m_db->scratch(),
                 u"--now"_s, u"2018-07-20 21:45:10"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString path = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY(path.endsWith(u"2018-07-20.xml"_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), egmornek::dosyaBaytlari());

        QProcess v;
        v.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s, {u"verify"_s, path});
        QVERIFY(v.waitForFinished(60000));
        QCOMPARE(v.exitCode(), 0);
    }

    void commandRefusesAnEmptyFacilityCode()
    {
        m_dm->Database->close();
        m_dm.reset();
        {
            fb::Database firma;
            firma.setDatabaseName(m_db->firmaPath());
            firma.open();
            fb::Transaction tr(&firma);
            fb::Statement s(&firma, &tr);
            s.setSql(u"update firma_tanim set tahsiskodu = ''"_s);
            s.execute();
            tr.commit();
        }
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                {u"notify"_s, u"--facility"_s, TestDatabase::kFacility, u"--date"_s,
                 u"2018-07-20"_s, u"--db"_s, m_db->folder()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains(u"Emniyetten Alınan Tesis Kodunuzu Giriniz."_s));
    }
};

QTEST_GUILESS_MAIN(TestGonderimVerisi)
#include "tst_gonderimverisi.moc"
