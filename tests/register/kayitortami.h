#pragma once

#include "committedrows.h"
#include "database.h"
#include "dataset.h"
#include "facilitycontainers.h"
#include "messages.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QDate>
#include <QDir>
#include <QTest>
#include <QTime>
#include <QVariantMap>
#include <QWidget>

#include <memory>

// The committed row of a guest, column by column, read through a connection of its own; empty
// when there is none.
inline QVariantMap kayitliSatir(const QString &database, qint64 id, const QString &password = {})
{
    return storedRow(database, QStringLiteral("select * from kimlik where id = :id"), {id},
                     password);
}

// The containers on a test facility as the program opens them, with guests put straight into
// the register, and a second connection that sees only what was committed.
class KayitOrtami : public FacilityContainers
{
public:
    KayitOrtami()
    {
        dm.Tbl_Kimlik->setSelectSql(QStringLiteral("Select * from Kimlik where durumu='0'"));
    }

    // Empties the register and opens the current-guest list.
    void bosalt()
    {
        dm.Tbl_Kimlik->close();
        dm.Tbl_Kimlik->setFilter({});
        dm.Tbl_Kimlik->setSelectSql(QStringLiteral("Select * from Kimlik where durumu='0'"));
        dm.sql->setSql(QStringLiteral("delete from kimlik"));
        dm.sql->execute();
        dm.Transaction->commitRetaining();
    }

    // A complete, committed guest; returns its key.
    qint64 misafirEkle(const QVariantMap &degerler)
    {
        QVariantMap v = {{"ODANO", "12"},
                         {"ADI", "AHMET"},
                         {"SOYADI", "YILMAZ"},
                         {"UYRUK", "DEU"},
                         {"CINSIYET", "E"},
                         {"KIMLIKBELGESITURU", "P"},
                         {"SERINO", "P123"},
                         {"DOGUMTARIHI", QDate(1980, 1, 2)},
                         {"IKAMETADRESI", "BERLIN"},
                         {"GELISTARIHI", QDate(2024, 3, 5)},
                         {"GELISSAATI", QTime(14, 5, 7)},
                         {"DURUMU", "0"}};
        for (auto it = degerler.cbegin(); it != degerler.cend(); ++it)
            v.insert(it.key(), it.value());
        const qint64 id = fb::nextGeneratorValue(dm.Database, dm.Transaction, "GEN_KIMLIK_ID");
        QStringList cols{"ID"}, params{":ID"};
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            cols << it.key();
            params << u':' + it.key();
        }
        fb::Statement s(dm.Database, dm.Transaction);
        s.setSql(QStringLiteral("insert into kimlik (%1) values (%2)")
                     .arg(cols.join(u','), params.join(u',')));
        s.setParam("ID", id);
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        dm.Transaction->commitRetaining();
        return id;
    }

    QVariantMap kayitli(qint64 id) { return kayitliSatir(db.guestPath(), id); }

    int kayitliSayi()
    {
        return storedValue(db.guestPath(), QStringLiteral("select count(*) from kimlik")).toInt();
    }
};

// Another front desk on the same database, through a connection of its own: a change it has
// written and not yet committed holds the guest's record against every other desk.
class BaskaMasa
{
public:
    explicit BaskaMasa(const QString &path)
    {
        db.setDatabaseName(path);
        db.open();
        tr = std::make_unique<fb::Transaction>(&db);
    }
    ~BaskaMasa()
    {
        tr->rollback();
        tr.reset();
        db.close();
    }

    void degistir(qint64 id, const QString &column, const QVariant &value)
    {
        fb::Statement s(&db, tr.get());
        s.setSql(QStringLiteral("update kimlik set %1 = :v where id = :id").arg(column));
        s.setParam("V", value);
        s.setParam("ID", id);
        s.execute();
    }
    void kaydet() { tr->commit(); }

    fb::Database db;
    std::unique_ptr<fb::Transaction> tr;
};

// Saves a picture of a window when ARDEMO_SCREENSHOT_DIR names a folder, for looking at it.
inline void resimKaydet(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name));
}

inline QStringList metinler(const QList<Messages::Shown> &shown)
{
    QStringList out;
    for (const Messages::Shown &s : shown)
        out << s.text;
    return out;
}
