#pragma once

#include "database.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QDate>
#include <QTime>

// Puts guests straight into the register, as earlier check-ins would have left them.
struct GuestRow
{
    QString room;
    QString name;
    QString surname = QStringLiteral("YILMAZ");
    QString status = QStringLiteral("0");
    QDate arrival = QDate(2024, 3, 5);
    QTime arrivalTime = QTime(14, 5);
};

inline void insertGuests(TFrm_DataModule &dm, const QList<GuestRow> &rows)
{
    fb::Statement s(dm.Database, dm.Transaction);
    s.setSql(QStringLiteral(
        "insert into kimlik (id, odano, adi, soyadi, durumu, gelistarihi, gelissaati, uyruk, "
        "cinsiyet, medenihali, kimlikbelgesituru) values (gen_id(gen_kimlik_id, 1), :odano, "
        ":adi, :soyadi, :durumu, :gelistarihi, :gelissaati, 'TC', 'E', 'B', 'N')"));
    for (const GuestRow &r : rows) {
        s.setParam(0, r.room);
        s.setParam(1, r.name);
        s.setParam(2, r.surname);
        s.setParam(3, r.status);
        s.setParam(4, r.arrival);
        s.setParam(5, r.arrivalTime);
        s.execute();
    }
    dm.Transaction->commitRetaining();
}

inline QList<GuestRow> guestsInRooms(const QStringList &rooms)
{
    QList<GuestRow> out;
    for (const QString &room : rooms)
        out.append({room, QStringLiteral("MİSAFİR ") + room});
    return out;
}
