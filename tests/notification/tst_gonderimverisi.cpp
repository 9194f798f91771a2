/*
 * Tests GonderimVerisi on a real guest database made by TestDatabase. kisileriAktar fills the temp
 * work table with the guests a notification reports for a day and returns their count,
 * tempKayitlari reads that table back in record order, and dosyaOlustur builds the file from those
 * rows. The ardemo-admin command, found through ARDEMO_BIN_DIR, is run for its notify, verify and
 * init subcommands, checking exit codes, its output on standard output and standard error, and the
 * files it leaves. Each test opens a fresh database in init and drops it in cleanup.
 */
#include "database.h"
#include "dataset.h"
#include "egmornek.h"
#include "gonderimverisi.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Which guests a notification reports, and the file built from the work table, on a real
// guest database.
class TestGonderimVerisi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Opened on m_db's guest database, so it must be released before m_db.
    std::unique_ptr<TFrm_DataModule> m_dm;

    // The ID column is skipped, so an ID held in a sample map such as egmornek::aliKaya() is never
    // written into the new record.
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
    // Every guest arrived on 1 July 2018; a departure time of 11:15 is set only together with a
    // departure date.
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
    // The data module is released first, while the database it uses still exists.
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
        // A row left in temp by an earlier run; the copy below must clear it.
        m_dm->sql->execute();

        // Three of the four guests are copied: the one who left the day before is left out, and
        // ESKI does not survive the copy.
        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 3);
        const QList<QVariantMap> rows = GonderimVerisi::tempKayitlari(*m_dm);
        QStringList names;
        for (const QVariantMap &r : rows)
            names << r.value(u"ADI"_s).toString();
        // The rows come back in the order the guests were added.
        QCOMPARE(names, QStringList({u"KALAN"_s, u"GUNUNDE AYRILAN"_s, u"KALAN 2"_s}));
        QCOMPARE(rows[1].value(u"AYRILISTARIHI"_s), QVariant(day));
        QCOMPARE(rows[1].value(u"AYRILISSAATI"_s), QVariant(QTime(11, 15)));
        // A staying guest's departure date is null.
        QVERIFY(rows[0].value(u"AYRILISTARIHI"_s).isNull());

        // However a list has sorted the work table, the file takes its record order.
        m_dm->Tbl_Temp->setOrder({{u"ADI"_s, false}});
        // Reopened in descending order by name, the data set shows KALAN 2 first, yet
        // tempKayitlari still starts with KALAN.
        m_dm->Tbl_Temp->open();
        QCOMPARE(m_dm->Tbl_Temp->value(0, u"ADI"_s).toString(), u"KALAN 2"_s);
        QCOMPARE(GonderimVerisi::tempKayitlari(*m_dm).first().value(u"ADI"_s).toString(),
                 u"KALAN"_s);

        // Taking a guest out of the work table leaves the register alone.
        QVERIFY(m_dm->Tbl_Temp->locate(u"ADI"_s, u"KALAN 2"_s));
        // Removing the row deletes only that temp row; the register keeps all four guests.
        m_dm->Tbl_Temp->remove();
        QCOMPARE(GonderimVerisi::tempKayitlari(*m_dm).size(), 2);
        m_dm->Tbl_Kimlik->fullRefresh();
        QCOMPARE(m_dm->Tbl_Kimlik->recordCount(), 4);

        // Selecting again brings every guest back.
        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 3);
    }

    void readsTheWorkTableAsTheTransactionLeftIt()
    {
        const QDate day(2018, 7, 20);
        // Reads the names in the work table as tempKayitlari sees them within the current
        // transaction.
        const auto adlar = [this] {
            QStringList sonuc;
            for (const QVariantMap &r : GonderimVerisi::tempKayitlari(*m_dm))
                sonuc << r.value(u"ADI"_s).toString();
            return sonuc;
        };
        addGuest(guest(u"A"_s, u"0"_s));
        addGuest(guest(u"B"_s, u"0"_s));
        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 2);
        // commitRetaining makes the first copy permanent while the same transaction stays open.
        m_dm->Transaction->commitRetaining();

        // A second copy in the same transaction: the first copy's rows are deleted, not gone.
        addGuest(guest(u"C"_s, u"0"_s));
        // The second copy replaces the first within the same transaction and adds C.
        QCOMPARE(GonderimVerisi::kisileriAktar(*m_dm, day), 3);
        QCOMPARE(adlar(), QStringList({u"A"_s, u"B"_s, u"C"_s}));

        // Undone, it brings the first copy's rows back, and those are what the file is made of.
        m_dm->Transaction->rollbackRetaining();
        // rollbackRetaining undoes only what came after the commit, so the work table shows A and
        // B again.
        QCOMPARE(adlar(), QStringList({u"A"_s, u"B"_s}));
        QTemporaryDir klasor;
        const EgmSonuc r = GonderimVerisi::dosyaOlustur(*m_dm, u"1234"_s, klasor.path(), day);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The file is made from the rows now visible, so B is in it.
        QVERIFY(r.bodyText.contains(u"Adi=\"B\""_s));
    }

    void copiesInStepsWithProgress()
    {
        // A day too large to copy at once, with gaps in the keys and departed guests between.
        m_dm->sql->setSql(
            u"insert into kimlik (id, adi, durumu) "
            "with recursive a (x) as (select 0 from rdb$database union all "
            "select x + 1 from a where x < 149) "
            "select gen_id(gen_kimlik_id, 1 + mod(a1.x * 150 + a2.x, 3)), "
            "'K' || (a1.x * 150 + a2.x), iif(mod(a1.x * 150 + a2.x, 10) = 0, '1', '0') "
            "from a a1 cross join a a2 where a1.x * 150 + a2.x < 13500"_s);
        // The recursive query counts x from 0 to 149. The cross join gives 150 * 150 values of n =
        // a1.x * 150 + a2.x, of which those below 13500 are kept: 13500 guests. The generator
        // steps by 1 + n mod 3, leaving up to two unused keys between rows. Every tenth n is
        // marked departed with no departure date, 1350 guests, which leaves 13500 − 1350 = 12150
        // staying.
        m_dm->sql->execute();
        QList<QPair<int, int>> adimlar;
        const int sayi =
            GonderimVerisi::kisileriAktar(*m_dm, QDate(2018, 7, 20), [&adimlar](int done, int all) {
                adimlar.append({done, all});
            });
        QCOMPARE(sayi, 12150);
        QVERIFY(adimlar.size() >= 6);
        // Progress starts at zero of the total, ends at the total, and never goes back.
        QCOMPARE(adimlar.first(), qMakePair(0, 12150));
        QCOMPARE(adimlar.last(), qMakePair(12150, 12150));
        for (qsizetype i = 1; i < adimlar.size(); ++i)
            QVERIFY(adimlar[i].first >= adimlar[i - 1].first);

        // Every staying guest once, in record order.
        QStringList beklenen;
        // The expected list is read straight from the register for the staying guests, ordered by
        // key.
        fb::Statement kayitlar(m_dm->Database, m_dm->Transaction);
        kayitlar.setSql(u"select adi from kimlik where durumu = '0' order by id"_s);
        kayitlar.execute([&beklenen](const fb::Row &r) { beklenen << r.value(0).toString(); });
        QStringList aktarilan;
        for (const QVariantMap &r : GonderimVerisi::tempKayitlari(*m_dm))
            aktarilan << r.value(u"ADI"_s).toString();
        QCOMPARE(aktarilan.size(), 12150);
        QCOMPARE(aktarilan, beklenen);

        // The file, made on one thread while another reads the rows, is the one made from the
        // rows in hand, byte for byte.
        QTemporaryDir klasor;
        const QDateTime an(QDate(2018, 7, 20), QTime(9, 30, 5));
        // A fixed moment makes the file reproducible, so feeding the same inputs to
        // egmGovdeSatirlari and egmDosyaIcerigi must give the same lines and bytes.
        const EgmSonuc r =
            GonderimVerisi::dosyaOlustur(*m_dm, u"1234"_s, klasor.path(), QDate(2018, 7, 20), an);
        QVERIFY2(r.ok, qPrintable(r.error));
        const EgmGirdi girdi{u"1234"_s, an, QDate(2018, 7, 20),
                             GonderimVerisi::tempKayitlari(*m_dm)};
        const QStringList govde = egmGovdeSatirlari(girdi);
        QCOMPARE(r.bodyLines(), govde);
        QFile dosya(r.path);
        QVERIFY(dosya.open(QIODevice::ReadOnly));
        QCOMPARE(dosya.readAll(), egmDosyaIcerigi(govde));
    }

    void foreignGuestsThroughTheCommandLine()
    {
        const QStringList adlar = {u"ŁUKASZ DVOŘÁK"_s, u"ИВАН ПЕТРОВ"_s, u"李"_s,
                                   u"ΕΛΕΝΗ"_s,         u"محمد"_s,        u"A\u0001B\tC\u0085DE"_s};
        // Names from several scripts, plus one with control characters, go into both Adi and
        // IKAMETADRESI.
        for (const QString &ad : adlar) {
            QVariantMap g = egmornek::aliKaya();
            g[u"ADI"_s] = ad;
            g[u"IKAMETADRESI"_s] = ad;
            addGuest(g);
        }
        // The database is closed and the data module dropped before a separate process opens the
        // same database.
        m_dm->Database->close();
        m_dm.reset();

        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                {u"notify"_s, u"--facility"_s, TestDatabase::kFacility, u"--date"_s,
                 u"2018-07-20"_s, u"--db"_s, m_db->folder(), u"--folder"_s, m_db->scratch()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // notify prints the path of the written file on standard output.
        const QString path = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dosya = f.readAll();
        for (const QByteArray &yazilan :
             {QByteArray("Adi=\"LUKASZ DVOR\xc1K\""), QByteArray("Adi=\"IVAN PETROV\""),
              QByteArray("Adi=\"li\""), QByteArray("Adi=\"ELENE\""), QByteArray("Adi=\"mhmd\""),
              QByteArray("Adi=\"AB&#9;CDE\"")})
            QVERIFY2(dosya.contains(yazilan), yazilan.constData());
        QCOMPARE(dosya.count('?'), 4); // the declaration's and the hash line's, no substitute
        // The file is readable and writable by its owner and readable by the group, with nothing
        // for others.
        QCOMPARE(f.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ReadGroup);

        QProcess v;
        v.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s, {u"verify"_s, path});
        QVERIFY(v.waitForFinished(60000));
        // For a file it accepts, verify prints "geçerli" and exits with 0.
        QCOMPARE(v.readAllStandardOutput(), QByteArray("geçerli\n"));
        QCOMPARE(v.exitCode(), 0);

        // The register keeps what the clerk typed.
        TFrm_DataModule dm;
        // A fresh data module is used, since m_dm was dropped above; the register must still hold
        // the names as they were typed.
        dm.openGuestDatabase(m_db->guestPath());
        dm.Tbl_Kimlik->open();
        QStringList kayitli;
        for (int r = 0; r < dm.Tbl_Kimlik->recordCount(); ++r)
            kayitli << dm.Tbl_Kimlik->value(r, u"ADI"_s).toString();
        for (const QString &ad : adlar.mid(0, 5))
            QVERIFY2(kayitli.contains(ad), qPrintable(ad));
    }

    // Each row is a notify call that must be refused with exit code 2, print the given text on
    // standard error and write nothing.
    void commandTakesExactForms_data()
    {
        QTest::addColumn<QStringList>("secenekler");
        QTest::addColumn<QString>("hata");
        // The date must be exactly YYYY-MM-DD: nothing after it, zero-padded month and day, and a
        // day that exists.
        QTest::newRow("date with a tail")
            << QStringList{u"--date"_s, u"2026-12-13xyz"_s} << u"--date YYYY-MM-DD"_s;
        QTest::newRow("date without zeros")
            << QStringList{u"--date"_s, u"2026-2-3"_s} << u"--date YYYY-MM-DD"_s;
        QTest::newRow("no such day")
            << QStringList{u"--date"_s, u"2026-02-30"_s} << u"--date YYYY-MM-DD"_s;
        // --now must be exactly "yyyy-MM-dd HH:mm:ss", with seconds and with nothing after them,
        // such as a zone letter.
        QTest::newRow("time with a tail")
            << QStringList{u"--date"_s, u"2026-12-13"_s, u"--now"_s, u"2026-12-13 10:00:00Z"_s}
            << u"--now"_s;
        QTest::newRow("time without seconds")
            << QStringList{u"--date"_s, u"2026-12-13"_s, u"--now"_s, u"2026-12-13 10:00"_s}
            << u"--now"_s;
        // An unknown option gets the usage text.
        QTest::newRow("unknown option")
            << QStringList{u"--date"_s, u"2026-12-13"_s, u"--force"_s} << u"Kullanım"_s;
    }

    void commandTakesExactForms()
    {
        QFETCH(QStringList, secenekler);
        QFETCH(QString, hata);
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                QStringList{u"notify"_s, u"--facility"_s, TestDatabase::kFacility, u"--db"_s,
                            m_db->folder(), u"--folder"_s, m_db->scratch()} +
                    secenekler);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(hata));
        // No file may be left in the scratch folder.
        QVERIFY(QDir(m_db->scratch()).entryList(QDir::Files).isEmpty());
    }

    void initMakesAPrivateNotificationFolder()
    {
        QTemporaryDir kok;
        const QString klasor = kok.filePath(u"veri"_s);
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                {u"init"_s, klasor, u"--facility"_s, u"YENI"_s, u"--user"_s, u"u"_s,
                 u"--password"_s, u"p"_s});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        // init makes the Egm folder with full access for the owner, read and enter for the group,
        // and nothing for others.
        QCOMPARE(QFileInfo(klasor + u"/Egm"_s).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                     QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup);
    }

    void workedExampleThroughTheCommandLine()
    {
        addGuest(egmornek::aliKaya());
        m_dm->Database->close();
        m_dm.reset();

        QProcess p;
        // --now fixes the creation moment, so with the sample guest the output must equal
        // egmornek::dosyaBaytlari() byte for byte.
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
            // The facility code is emptied directly in the firm database and committed, after the
            // guest database has been closed.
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
        // This refusal exits with 1, apart from the usage errors that give 2; its message is the
        // same as the wizard's warning.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains(u"Emniyetten Alınan Tesis Kodunuzu Giriniz."_s));
    }
};

QTEST_GUILESS_MAIN(TestGonderimVerisi)
#include "tst_gonderimverisi.moc"
