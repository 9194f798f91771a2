#include "bandedgrid.h"
#include "kayitortami.h"
#include "tfrm_ayrilma.h"
#include "tfrmanaform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Quotes and SQL fragments typed into the room check-out, the filter row and the lookups are
// only ever values: they match nothing they should not, change nothing, and a guest whose
// name is made of them is stored and found exactly as typed.
class TestSqlInput : public QObject
{
    Q_OBJECT
private:
    KayitOrtami *o = nullptr;
    Messages::ScriptedAnswers *m_cevap = nullptr;

    static QStringList parcalar()
    {
        return {"' OR '1'='1",
                "12' OR ODANO<>'",
                "12'; DELETE FROM KIMLIK; --",
                "%",
                "\" OR \"\"=\"",
                "12) OR (1=1",
                "x' UNION SELECT * FROM KIMLIK --",
                "'; DROP TABLE KIMLIK; --"};
    }

private slots:
    void initTestCase()
    {
        Oturum::clear();
        o = new KayitOrtami;
        QVERIFY(o->db.isValid());
    }
    void cleanupTestCase() { delete o; }
    void init()
    {
        o->bosalt();
        m_cevap = new Messages::ScriptedAnswers;
    }
    void cleanup() { delete m_cevap; }

    void roomCheckOutTakesTheTextAsARoomNumber()
    {
        o->misafirEkle({{"ODANO", "12"}});
        o->misafirEkle({{"ODANO", "14"}});
        for (const QString &oda : parcalar()) {
            TFrm_Ayrilma w(&o->dm);
            w.show();
            w.odakilerinTumu()->setChecked(true);
            w.odaNo()->setText(oda);
            m_cevap->push(QMessageBox::Yes);
            w.tamamButton()->click();
            QVERIFY2(metinler(m_cevap->shown()).contains("Konaklama listeside oda no bulunamadı !"),
                     qPrintable(oda + ": " + metinler(m_cevap->shown()).join(" | ")));
            m_cevap->clear();
        }
        QCOMPARE(o->kayitliSayi(), 2);
        fb::Statement s(o->dm.Database, o->dm.Transaction);
        s.setSql("select count(*) from kimlik where durumu='0'");
        QCOMPARE(s.fetchAll().value(0).value(0).toInt(), 2);
    }

    void guestMadeOfSqlIsStoredAsTyped()
    {
        QList<qint64> ids;
        for (const QString &p : parcalar())
            ids << o->misafirEkle({{"ADI", p}, {"SOYADI", p}, {"ODANO", p.left(10)}});
        for (int i = 0; i < ids.size(); ++i) {
            const QVariantMap row = o->kayitli(ids[i]);
            QCOMPARE(row.value("ADI").toString(), parcalar()[i]);
            QCOMPARE(row.value("ODANO").toString(), parcalar()[i].left(10));
        }
        // The room check-out with such a room number takes that room only.
        const QString oda = parcalar()[1].left(10);
        TFrm_Ayrilma w(&o->dm);
        w.show();
        w.odakilerinTumu()->setChecked(true);
        w.odaNo()->setText(oda);
        m_cevap->push(QMessageBox::Yes);
        w.tamamButton()->click();
        fb::Statement s(o->dm.Database, o->dm.Transaction);
        s.setSql("select odano from kimlik where durumu='1'");
        const QVector<fb::Row> out = s.fetchAll();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().value(0).toString(), oda);
    }

    void filterRowAndLookups()
    {
        o->misafirEkle({{"ODANO", "12"}, {"ADI", "AHMET"}});
        const qint64 quoted = o->misafirEkle({{"ODANO", "14"}, {"ADI", "O'NEIL"}});
        TFRMANAFORM ana(&o->firma, &o->dm);
        ana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ana));
        BandedGrid *grid = ana.currentGuests();
        for (const QString &p : parcalar()) {
            grid->setFilterText("ADI", p);
            grid->applyToRows();
            QVERIFY2(o->dm.Tbl_Kimlik->recordCount() == (p == "%" ? 2 : 0), qPrintable(p));
        }
        grid->setFilterText("ADI", "O'NEIL");
        grid->applyToRows();
        QCOMPARE(o->dm.Tbl_Kimlik->recordCount(), 1);
        QCOMPARE(o->dm.Tbl_Kimlik->value(0, "ID").toLongLong(), quoted);
        grid->setFilterText("ADI", QString());
        grid->applyToRows();
        QCOMPARE(o->dm.Tbl_Kimlik->recordCount(), 2);
        // Lookups: a country code made of SQL finds nothing and changes nothing.
        fb::DataSet *ulke = o->dm.Tbl_Ulkeler;
        if (!ulke->isOpen())
            ulke->open();
        const int ulkeler = ulke->recordCount();
        for (const QString &p : parcalar())
            QVERIFY(!ulke->locate("KODU", p));
        QVERIFY(ulke->locate("KODU", "TC"));
        ulke->close();
        ulke->open();
        QCOMPARE(ulke->recordCount(), ulkeler);
        QCOMPARE(o->kayitliSayi(), 2);
    }
};

QTEST_MAIN(TestSqlInput)
#include "tst_sqlinput.moc"
