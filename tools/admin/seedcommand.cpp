#include "args.h"
#include "commands.h"

#include "database.h"
#include "dbpaths.h"
#include "fberror.h"
#include "schema.h"
#include "settings.h"
#include "statement.h"
#include "transaction.h"

#include <QDate>
#include <QDir>
#include <QRandomGenerator>

namespace {

const QStringList kMaleNames = {"AHMET",   "MEHMET", "MUSTAFA", "ALİ",  "HÜSEYİN", "HASAN",
                                "İBRAHİM", "MURAT",  "ÖMER",    "EMRE", "BURAK",   "ÇAĞRI"};
const QStringList kFemaleNames = {"AYŞE",  "FATMA", "EMİNE", "HATİCE", "ZEYNEP", "ELİF",
                                  "MERVE", "ŞEYMA", "GÜL",   "ÖZLEM",  "DİLEK",  "İPEK"};
const QStringList kSurnames = {"YILMAZ", "KAYA",     "DEMİR",  "ŞAHİN", "ÇELİK",
                               "YILDIZ", "YILDIRIM", "ÖZTÜRK", "AYDIN", "ÖZDEMİR",
                               "ARSLAN", "DOĞAN",    "KILIÇ",  "ASLAN", "ÇETİN",
                               "KOÇ",    "KURT",     "ÖZKAN",  "ŞİMŞEK"};
const QStringList kCities = {"İSTANBUL", "ANKARA",  "İZMİR",     "BURSA", "ANTALYA",
                             "KONYA",    "TRABZON", "ESKİŞEHİR", "MUĞLA", "ŞANLIURFA"};
struct Foreigner
{
    const char *code;
    QStringList male, female, surnames;
};
const QList<Foreigner> kForeigners = {
    {"DEU", {"HANS", "JONAS", "LUKAS"}, {"ANNA", "LENA", "MARIE"}, {"MÜLLER", "SCHMIDT", "WEBER"}},
    {"GBR",
     {"JAMES", "OLIVER", "HARRY"},
     {"EMMA", "OLIVIA", "AMELIA"},
     {"SMITH", "JONES", "TAYLOR"}},
    {"RUS",
     {"IVAN", "DMITRY", "SERGEY"},
     {"OLGA", "ANNA", "ELENA"},
     {"IVANOV", "PETROV", "SMIRNOV"}},
    {"NLD",
     {"DAAN", "SEM", "LUCAS"},
     {"JULIA", "SOPHIE", "EMMA"},
     {"DE JONG", "JANSEN", "DE VRIES"}},
};

// An eleven-digit number that passes the published identity number rule.
QString validTckn(QRandomGenerator &rng)
{
    int d[11];
    d[0] = rng.bounded(1, 10);
    for (int i = 1; i < 9; ++i)
        d[i] = rng.bounded(10);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    d[10] = sum % 10;
    QString s;
    for (int v : d)
        s += QChar(u'0' + v);
    return s;
}

template <typename T> const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list[rng.bounded(int(list.size()))];
}

} // namespace

int seedCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"facility", "guests", "departed", "seed"});
    const QString code = a.options.value("facility");
    bool okGuests = false, okDeparted = true;
    const int guests = a.options.value("guests").toInt(&okGuests);
    const int departed =
        a.options.contains("departed") ? a.options.value("departed").toInt(&okDeparted) : 0;
    if (a.positional.size() != 1 || code.isEmpty() || !okGuests || !okDeparted || guests < 0 ||
        departed < 0 || departed > guests) {
        err << "Kullanım: ardemo-admin seed KLASÖR --facility KOD --guests N [--departed M] "
               "(M en çok N)\n";
        return 2;
    }
    const QString folder = a.positional.first();
    const Settings::DbSettings cred =
        Settings::readDbSettings(Settings::dbAyarPath(Settings::programFolder()));
    QRandomGenerator rng(a.options.value("seed", "20081029").toUInt());

    try {
        fb::Database firma;
        firma.setDatabaseName(DbPaths::resolve(DbPaths::firmaDatabase(folder)));
        firma.setUserName(cred.user);
        firma.setPassword(cred.password);
        firma.open();
        QString dataYol;
        bool found = false;
        {
            fb::Transaction tr(&firma);
            fb::Statement s(&firma, &tr);
            s.setSql(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :KOD "
                                    "ORDER BY ID"));
            s.setParam(0, code);
            const auto rows = s.fetchAll();
            if (!rows.isEmpty()) {
                found = true;
                dataYol = rows.first().value(0).toString();
            }
        }
        firma.close();
        if (!found) {
            err << "Tesis bulunamadı: " << code << "\n";
            return 1;
        }

        fb::Database db;
        db.setDatabaseName(DbPaths::resolve(DbPaths::guestDatabase(folder, dataYol)));
        db.setUserName(cred.user);
        db.setPassword(cred.password);
        db.open();
        fb::Transaction tr(&db);
        fb::Statement ins(&db, &tr);
        QStringList params;
        for (const QString &c : Schema::kimlikColumns())
            params << u':' + c;
        ins.setSql(QStringLiteral("INSERT INTO KIMLIK (%1) VALUES (%2)")
                       .arg(Schema::kimlikColumns().join(u','), params.join(u',')));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < guests; ++i) {
            ins.clearParams();
            const bool male = rng.bounded(2) == 0;
            const bool citizen = rng.bounded(100) < 75;
            const bool left = i < departed;
            auto set = [&ins](const char *col, const QVariant &v) {
                ins.setParam(QString::fromLatin1(col), v);
            };
            set("ID", fb::nextGeneratorValue(&db, &tr, QStringLiteral("GEN_KIMLIK_ID")));
            set("ODANO", QString::number(100 * rng.bounded(1, 6) + rng.bounded(1, 21)));
            set("CINSIYET", male ? "E" : "K");
            set("MEDENIHALI", rng.bounded(2) ? "E" : "B");
            set("DOGUMTARIHI",
                QDate(rng.bounded(1940, 2006), rng.bounded(1, 13), rng.bounded(1, 29)));
            const QDate arrival = today.addDays(-rng.bounded(0, 10));
            set("GELISTARIHI", arrival);
            set("GELISSAATI", QTime(rng.bounded(0, 24), rng.bounded(0, 60), rng.bounded(0, 60)));
            if (citizen) {
                set("ADI", pick(rng, male ? kMaleNames : kFemaleNames));
                set("SOYADI", pick(rng, kSurnames));
                set("BABAADI", pick(rng, kMaleNames));
                set("ANAADI", pick(rng, kFemaleNames));
                set("DOGUMYERI", pick(rng, kCities));
                set("NUFKAYIL", pick(rng, kCities));
                set("NUFKAYILCE", QStringLiteral("MERKEZ"));
                set("UYRUK", "TC");
                set("TCKIMLIKNO", validTckn(rng));
                set("KIMLIKBELGESITURU", "N");
                set("SERINO", QStringLiteral("A%1").arg(rng.bounded(10000000, 99999999)));
                set("IKAMETADRESI", QStringLiteral("%1 MAH. %2 SOK. NO:%3 %4")
                                        .arg(pick(rng, kSurnames), pick(rng, kMaleNames))
                                        .arg(rng.bounded(1, 120))
                                        .arg(pick(rng, kCities)));
            } else {
                const Foreigner &f = pick(rng, kForeigners);
                set("ADI", pick(rng, male ? f.male : f.female));
                set("SOYADI", pick(rng, f.surnames));
                set("UYRUK", QString::fromLatin1(f.code));
                set("KIMLIKBELGESITURU", "P");
                set("SERINO", QStringLiteral("P%1").arg(rng.bounded(1000000, 9999999)));
                set("IKAMETADRESI", QStringLiteral("%1 STREET %2")
                                        .arg(pick(rng, f.surnames))
                                        .arg(rng.bounded(1, 300)));
            }
            if (left) {
                set("DURUMU", "1");
                set("AYRILISTARIHI", std::min(today, arrival.addDays(rng.bounded(1, 5))));
                set("AYRILISSAATI", QTime(rng.bounded(6, 13), rng.bounded(0, 60), 0));
            } else {
                set("DURUMU", "0");
            }
            ins.execute();
        }
        tr.commit();
        db.close();
    } catch (const fb::Error &e) {
        err << "Örnek konuklar eklenemedi.\n" << e.message() << "\n";
        return 1;
    }
    out << guests << " örnek konuk eklendi (" << departed << " ayrılmış).\n";
    return 0;
}
