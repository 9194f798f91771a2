#include "dbsetup.h"

#include "database.h"
#include "fberror.h"
#include "passwordhash.h"
#include "schema.h"
#include "statement.h"
#include "transaction.h"

#include <QFile>
#include <functional>

namespace DbSetup {

namespace {

void runScript(fb::Database &db, const QString &script)
{
    if (script.isEmpty())
        throw fb::Error(QStringLiteral("Şema betiği okunamadı."));
    for (const QString &stmt : Schema::statements(script))
        db.executeImmediate(stmt);
}

void createWith(const QString &path, const Credentials &c,
                const std::function<void(fb::Database &)> &fill)
{
    fb::Database db;
    db.setDatabaseName(path);
    db.setUserName(c.user);
    db.setPassword(c.password);
    db.create();
    fill(db);
    db.close();
}

QList<QStringList> readTsv(const QString &resource)
{
    Schema::firmaScript(); // makes sure the resources are registered
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Başvuru listesi okunamadı: %1").arg(resource));
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) // the first line names the columns
        rows << lines[i].split(u'\t');
    return rows;
}

} // namespace

void createFirmaDatabase(const QString &path, const Credentials &c)
{
    createWith(path, c, [](fb::Database &db) { runScript(db, Schema::firmaScript()); });
}

void createEmptyGuestDatabase(const QString &path, const Credentials &c)
{
    createWith(path, c, [](fb::Database &db) {
        runScript(db, Schema::dataScript());
        loadReferenceData(db);
    });
}

void loadReferenceData(fb::Database &db)
{
    fb::Transaction tr(&db);
    {
        fb::Statement s(&db, &tr);
        s.setSql(QStringLiteral("INSERT INTO ULKE (KODU, ULKE) VALUES (:KODU, :ULKE)"));
        for (const QStringList &r : readTsv(QStringLiteral(":/ardemo/refdata/ulke.tsv"))) {
            s.setParam(0, r.value(0));
            s.setParam(1, r.value(1));
            s.execute();
        }
        s.setSql(QStringLiteral("INSERT INTO IL_TANIM (ID, KODU, IL) "
                                "VALUES (NEXT VALUE FOR GEN_IL_TANIM_ID, :KODU, :IL)"));
        for (const QStringList &r : readTsv(QStringLiteral(":/ardemo/refdata/il.tsv"))) {
            s.setParam(0, r.value(0).toInt());
            s.setParam(1, r.value(1));
            s.execute();
        }
        s.setSql(QStringLiteral("INSERT INTO ILCE_TANIM (ID, IL_ID, ILCE) "
                                "VALUES (NEXT VALUE FOR GEN_ILCE_TANIM_ID, :IL_ID, :ILCE)"));
        for (const QStringList &r : readTsv(QStringLiteral(":/ardemo/refdata/ilce.tsv"))) {
            s.setParam(0, r.value(0).toInt());
            s.setParam(1, r.value(1));
            s.execute();
        }
    }
    tr.commit();
}

qint64 addFacility(fb::Database &firma, const Facility &f)
{
    fb::Transaction tr(&firma);
    const qint64 id = fb::nextGeneratorValue(&firma, &tr, QStringLiteral("GEN_FIRMA_TANIM_ID"));
    {
        fb::Statement s(&firma, &tr);
        s.setSql(QStringLiteral(
            "INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL, TAHSISKODU, EGMKLASORU) "
            "VALUES (:ID, :FIRMA_KODU, :UNVANI, :DATA_YOL, :TAHSISKODU, :EGMKLASORU)"));
        s.setParam(QStringLiteral("ID"), id);
        s.setParam(QStringLiteral("FIRMA_KODU"), f.code);
        s.setParam(QStringLiteral("UNVANI"), f.name);
        s.setParam(QStringLiteral("DATA_YOL"), f.dataYol);
        s.setParam(QStringLiteral("TAHSISKODU"), f.tahsisKodu);
        s.setParam(QStringLiteral("EGMKLASORU"), f.egmKlasoru);
        s.execute();
    }
    tr.commit();
    return id;
}

qint64 addUser(fb::Database &firma, const QString &name, const QString &password)
{
    fb::Transaction tr(&firma);
    const qint64 id = fb::nextGeneratorValue(&firma, &tr, QStringLiteral("GEN_FIRMA_TANIM_ID"));
    {
        fb::Statement s(&firma, &tr);
        s.setSql(QStringLiteral(
            "INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, "
            "YONETICI) VALUES (:ID, :KULLANICI_ADI, :SIFRE, 1, 1, 1, 1, 1)"));
        s.setParam(QStringLiteral("ID"), id);
        s.setParam(QStringLiteral("KULLANICI_ADI"), name);
        s.setParam(QStringLiteral("SIFRE"), PasswordHash::hash(password));
        s.execute();
    }
    tr.commit();
    return id;
}

} // namespace DbSetup
