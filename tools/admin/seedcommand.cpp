/*
 * Fills one facility's guest table with random sample guests. seedCommand finds the facility's
 * data folder in the company database by its code. If departed guests are asked for, seedDeparted
 * makes them inside the engine with an EXECUTE BLOCK, in batches, with forced writes off and the
 * table's own indexes inactive. The staying guests are then inserted one by one from the client in
 * a single transaction. Both paths read the same name lists: the client picks from them directly,
 * and the block gets them as fixed-width padded strings.
 */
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

// Each list must stay non-empty for pick. The block gets each list as one padded string: these
// twelve names are at most seven characters wide, so MALE is 84 characters long.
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
// One nationality for foreign guests; the block reaches its names only by position, so the layout
// of kForeigners matters.
struct Foreigner
{
    // Must be three characters, since the joined NATIONS string is sliced at K * 3 + 1 for 3.
    const char *code;
    QStringList male, female, surnames;
};
// The block picks a nation with MOD(R, 4) and a name at K * 3 plus 0 to 2, so it relies on exactly
// four entries here, each with exactly three names in every list.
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
    // The first digit is drawn from 1 to 9, never 0.
    d[0] = rng.bounded(1, 10);
    for (int i = 1; i < 9; ++i)
        d[i] = rng.bounded(10);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // odd * 7 - even can be negative, for example 7 - 36 = -29, and C++ % keeps the sign (-9), so
    // 10 is added and % 10 applied again, giving 1. For digits 1 to 9, odd = 25 and even = 20, so
    // d[9] = 155 % 10 = 5.
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    // Continuing the example, the first ten digits sum to 45 + 5 = 50, so d[10] = 0 and the result
    // is "12345678950".
    d[10] = sum % 10;
    QString s;
    for (int v : d)
        s += QChar(u'0' + v);
    return s;
}

template <typename T> const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    // bounded(size) yields an index from 0 to size - 1.
    return list[rng.bounded(int(list.size()))];
}

// A list as one parameter the block below can index without a loop: every word padded to the
// same width, so word k sits at k * width.
struct PaddedList
{
    // The words joined, each left-justified to width.
    QString text;
    // Width of each slot: the longest word, or the minimum passed in if that is larger.
    int width = 0;
    int count = 0;
};

// `width` at least: lists read with one width share it.
PaddedList padded(const QStringList &words, int width = 0)
{
    PaddedList p;
    p.width = width;
    for (const QString &w : words)
        p.width = std::max(p.width, int(w.size()));
    for (const QString &w : words)
        p.text += w.leftJustified(p.width, u' ');
    p.count = int(words.size());
    return p;
}

// Years of departed guests, made by the engine itself: a client round trip per row would take
// minutes for a million. A small congruential generator seeded from the command line keeps a
// run repeatable; one call makes one batch.
const char *const kDepartedBlock = R"(
EXECUTE BLOCK (N INTEGER = :N, FIRST_ID BIGINT = :FIRST_ID, TODAY DATE = :TODAY,
               SEED BIGINT = :SEED,
               MALE VARCHAR(400) = :MALE, MW INTEGER = :MW, MC INTEGER = :MC,
               FEMALE VARCHAR(400) = :FEMALE, FW INTEGER = :FW, FC INTEGER = :FC,
               SURNAMES VARCHAR(400) = :SURNAMES, SW INTEGER = :SW, SC INTEGER = :SC,
               CITIES VARCHAR(400) = :CITIES, CW INTEGER = :CW, CC INTEGER = :CC,
               FMALE VARCHAR(400) = :FMALE, FFEMALE VARCHAR(400) = :FFEMALE,
               FSURNAMES VARCHAR(400) = :FSURNAMES, FNW INTEGER = :FNW,
               NATIONS VARCHAR(40) = :NATIONS)
AS
DECLARE I INTEGER = 0;
DECLARE X BIGINT;
DECLARE R INTEGER;
DECLARE MALE_GUEST SMALLINT;
DECLARE K INTEGER;
DECLARE ARRIVAL DATE;
DECLARE FIRSTNAME VARCHAR(50);
DECLARE SURNAME VARCHAR(50);
DECLARE D0 INTEGER; DECLARE D1 INTEGER; DECLARE D2 INTEGER; DECLARE D3 INTEGER;
DECLARE D4 INTEGER; DECLARE D5 INTEGER; DECLARE D6 INTEGER; DECLARE D7 INTEGER;
DECLARE D8 INTEGER; DECLARE D9 INTEGER;
DECLARE TCKN VARCHAR(11);
BEGIN
  X = SEED;
  WHILE (I < N) DO
  BEGIN
    X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
    MALE_GUEST = MOD(R, 2);
    X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
    ARRIVAL = TODAY - 10 - MOD(R, 3650);
    X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
    IF (MOD(R, 100) < 75) THEN
    BEGIN
      X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
      IF (MALE_GUEST = 1) THEN
        FIRSTNAME = TRIM(SUBSTRING(MALE FROM MOD(R, MC) * MW + 1 FOR MW));
      ELSE
        FIRSTNAME = TRIM(SUBSTRING(FEMALE FROM MOD(R, FC) * FW + 1 FOR FW));
      X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
      SURNAME = TRIM(SUBSTRING(SURNAMES FROM MOD(R, SC) * SW + 1 FOR SW));
      X = MOD(X * 1103515245 + 12345, 2147483648);
      D0 = 1 + MOD(X / 65536, 9);
      D1 = MOD(X / 7, 10); D2 = MOD(X / 70, 10); D3 = MOD(X / 700, 10);
      D4 = MOD(X / 7000, 10); D5 = MOD(X / 70000, 10); D6 = MOD(X / 700000, 10);
      X = MOD(X * 1103515245 + 12345, 2147483648);
      D7 = MOD(X / 65536, 10); D8 = MOD(X / 655360, 10);
      D9 = MOD(MOD((D0 + D2 + D4 + D6 + D8) * 7 - (D1 + D3 + D5 + D7), 10) + 10, 10);
      TCKN = D0 || D1 || D2 || D3 || D4 || D5 || D6 || D7 || D8 || D9 ||
             MOD(D0 + D1 + D2 + D3 + D4 + D5 + D6 + D7 + D8 + D9, 10);
      X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
      INSERT INTO KIMLIK (ID, ODANO, CINSIYET, MEDENIHALI, DOGUMTARIHI, GELISTARIHI, GELISSAATI,
                          ADI, SOYADI, BABAADI, ANAADI, DOGUMYERI, NUFKAYIL, NUFKAYILCE, UYRUK,
                          TCKIMLIKNO, KIMLIKBELGESITURU, SERINO, IKAMETADRESI, DURUMU,
                          AYRILISTARIHI, AYRILISSAATI)
      VALUES (::FIRST_ID + ::I, 100 * (1 + MOD(::R, 5)) + 1 + MOD(::R / 5, 20),
              IIF(::MALE_GUEST = 1, 'E', 'K'), IIF(MOD(::R / 100, 2) = 1, 'E', 'B'),
              DATEADD(MOD(::R, 24000) DAY TO DATE '1940-01-01'), ::ARRIVAL,
              DATEADD(MOD(::X, 86400) SECOND TO TIME '00:00:00'),
              ::FIRSTNAME, ::SURNAME,
              TRIM(SUBSTRING(::MALE FROM MOD(::R / 3, ::MC) * ::MW + 1 FOR ::MW)),
              TRIM(SUBSTRING(::FEMALE FROM MOD(::R / 7, ::FC) * ::FW + 1 FOR ::FW)),
              TRIM(SUBSTRING(::CITIES FROM MOD(::R / 11, ::CC) * ::CW + 1 FOR ::CW)),
              TRIM(SUBSTRING(::CITIES FROM MOD(::R / 13, ::CC) * ::CW + 1 FOR ::CW)), 'MERKEZ', 'TC',
              ::TCKN, 'N', 'A' || (10000000 + MOD(::X, 89999999)),
              ::SURNAME || ' MAH. ' || TRIM(SUBSTRING(::MALE FROM MOD(::R / 17, ::MC) * ::MW + 1 FOR ::MW)) ||
                ' SOK. NO:' || (1 + MOD(::R, 119)) || ' ' ||
                TRIM(SUBSTRING(::CITIES FROM MOD(::R / 29, ::CC) * ::CW + 1 FOR ::CW)),
              '1', ::ARRIVAL + 1 + MOD(::R / 19, 4),
              DATEADD(MOD(::X / 3, 25200) SECOND TO TIME '06:00:00'));
    END
    ELSE
    BEGIN
      X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;
      K = MOD(R, 4);
      IF (MALE_GUEST = 1) THEN
        FIRSTNAME = TRIM(SUBSTRING(FMALE FROM (K * 3 + MOD(R / 4, 3)) * FNW + 1 FOR FNW));
      ELSE
        FIRSTNAME = TRIM(SUBSTRING(FFEMALE FROM (K * 3 + MOD(R / 4, 3)) * FNW + 1 FOR FNW));
      SURNAME = TRIM(SUBSTRING(FSURNAMES FROM (K * 3 + MOD(R / 12, 3)) * FNW + 1 FOR FNW));
      INSERT INTO KIMLIK (ID, ODANO, CINSIYET, MEDENIHALI, DOGUMTARIHI, GELISTARIHI, GELISSAATI,
                          ADI, SOYADI, UYRUK, KIMLIKBELGESITURU, SERINO, IKAMETADRESI, DURUMU,
                          AYRILISTARIHI, AYRILISSAATI)
      VALUES (::FIRST_ID + ::I, 100 * (1 + MOD(::R, 5)) + 1 + MOD(::R / 5, 20),
              IIF(::MALE_GUEST = 1, 'E', 'K'), IIF(MOD(::R / 100, 2) = 1, 'E', 'B'),
              DATEADD(MOD(::R, 24000) DAY TO DATE '1940-01-01'), ::ARRIVAL,
              DATEADD(MOD(::X, 86400) SECOND TO TIME '00:00:00'),
              ::FIRSTNAME, ::SURNAME, SUBSTRING(::NATIONS FROM ::K * 3 + 1 FOR 3), 'P',
              'P' || (1000000 + MOD(::X, 8999999)),
              ::SURNAME || ' STREET ' || (1 + MOD(::R / 23, 299)),
              '1', ::ARRIVAL + 1 + MOD(::R / 19, 4),
              DATEADD(MOD(::X / 3, 25200) SECOND TO TIME '06:00:00'));
    END
    I = I + 1;
  END
END
)";

// The guest table's own indexes (not those of its key), active or not.
QStringList kimlikIndexes(fb::Database &db, bool active)
{
    // Runs in a transaction of its own and commits it before returning, so it does not touch a
    // caller's transaction.
    fb::Transaction tr(&db);
    fb::Statement s(&db, &tr);
    // A NULL inactive flag counts as active through COALESCE. Indexes that back a constraint are
    // left out, so only the table's plain indexes are ever switched.
    s.setSql(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'KIMLIK' "
        "AND COALESCE(RDB$INDEX_INACTIVE, 0) = :INACTIVE AND RDB$INDEX_NAME NOT IN "
        "(SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME IS NOT NULL)"));
    // Asking for active indexes means an inactive flag of 0.
    s.setParam(0, active ? 0 : 1);
    QStringList names;
    for (const fb::Row &r : s.fetchAll())
        names << r.value(0).toString();
    tr.commit();
    return names;
}

void setIndexes(fb::Database &db, const QStringList &names, bool active)
{
    // Each name goes in as a quoted identifier, with any double quote doubled, and each ALTER runs
    // on its own.
    for (const QString &name : names)
        db.executeImmediate(
            QStringLiteral("ALTER INDEX \"%1\" %2")
                .arg(QString(name).replace(u'"', QStringLiteral("\"\"")),
                     active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

// Makes `count` departed guests in batches of their own transaction each, so that neither the
// engine's undo log nor a signal's rollback grows with the whole run. The table's indexes are
// left for the caller to build once at the end, a sort being far cheaper than a million inserts
// into each.
void seedDeparted(fb::Database &db, int count, quint32 seed)
{
    // The indexes are turned off before the first batch. If the run stops part way, they stay
    // inactive until seedCommand switches the inactive ones back on.
    setIndexes(db, kimlikIndexes(db, true), false);
    // Example: 250000 guests run as batches of 100000, 100000 and 50000.
    constexpr int kBatch = 100000;
    QStringList fMale, fFemale, fSurnames, nations;
    // The foreign lists are joined in kForeigners order, so nation K's names start at slot K * 3,
    // as the block expects.
    for (const Foreigner &f : kForeigners) {
        fMale << f.male;
        fFemale << f.female;
        fSurnames << f.surnames;
        nations << QString::fromLatin1(f.code);
    }
    const PaddedList male = padded(kMaleNames), female = padded(kFemaleNames),
                     surnames = padded(kSurnames), cities = padded(kCities);
    // One width is shared by all three foreign lists, because the block reads them all with the
    // single FNW.
    int foreignWidth = 0;
    for (const QStringList *l : {&fMale, &fFemale, &fSurnames})
        for (const QString &w : *l)
            foreignWidth = std::max(foreignWidth, int(w.size()));
    const QDate today = QDate::currentDate();
    // batch counts the calls and goes into each call's seed.
    for (int done = 0, batch = 0; done < count; ++batch) {
        const int n = std::min(kBatch, count - done);
        fb::Transaction tr(&db);
        // The code takes the returned value as the last of n reserved ids. For example, last =
        // 1500 and n = 100 give FIRST_ID 1401, and the rows get 1401 to 1500.
        const qint64 last = fb::nextGeneratorValue(&db, &tr, QStringLiteral("GEN_KIMLIK_ID"), n);
        fb::Statement s(&db, &tr);
        s.setSql(QString::fromLatin1(kDepartedBlock));
        const auto set = [&s](const char *name, const QVariant &v) {
            s.setParam(QString::fromLatin1(name), v);
        };
        set("N", n);
        set("FIRST_ID", last - n + 1);
        set("TODAY", today);
        set("SEED", qint64((quint64(seed) * 2654435761u + quint64(batch)) % 2147483648u));
        set("MALE", male.text);
        set("MW", male.width);
        set("MC", male.count);
        set("FEMALE", female.text);
        set("FW", female.width);
        set("FC", female.count);
        set("SURNAMES", surnames.text);
        set("SW", surnames.width);
        set("SC", surnames.count);
        set("CITIES", cities.text);
        set("CW", cities.width);
        set("CC", cities.count);
        set("FMALE", padded(fMale, foreignWidth).text);
        set("FFEMALE", padded(fFemale, foreignWidth).text);
        set("FSURNAMES", padded(fSurnames, foreignWidth).text);
        set("FNW", foreignWidth);
        set("NATIONS", nations.join(QString()));
        // The whole batch is inserted by this one call on the server.
        s.execute();
        // Committing each batch keeps its work once the call returns, even if a later batch fails.
        tr.commit();
        done += n;
    }
}

} // namespace

// Returns 2 for bad usage, 1 for an unknown facility or a database error, and 0 on success.
int seedCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"facility", "guests", "departed", "seed"});
    const QString code = a.options.value("facility");
    // okDeparted starts true, so leaving out --departed passes the check below.
    bool okGuests = false, okDeparted = true;
    const int guests = a.options.value("guests").toInt(&okGuests);
    const int departed =
        a.options.contains("departed") ? a.options.value("departed").toInt(&okDeparted) : 0;
    // The departed guests count as part of --guests: with guests 10 and departed 3, the block
    // makes 3 and the loop below makes 7.
    if (a.positional.size() != 1 || code.isEmpty() || !okGuests || !okDeparted || guests < 0 ||
        departed < 0 || departed > guests) {
        err << "Kullanım: ardemo-admin seed KLASÖR --facility KOD --guests N [--departed M] "
               "(M en çok N)\n";
        return 2;
    }
    const QString folder = a.positional.first();
    // The database user and password come from the settings file in the program folder.
    const Settings::DbSettings cred =
        Settings::readDbSettings(Settings::dbAyarPath(Settings::programFolder()));
    // QString::toUInt returns 0 for text that is not a number, so a malformed --seed silently
    // becomes seed 0.
    const quint32 seed = a.options.value("seed", "20081029").toUInt();
    // The same seed drives both the client rows and the block's batches, so a run can be repeated.
    QRandomGenerator rng(seed);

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
            // If a code appears more than once, the row with the lowest ID wins.
            s.setSql(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :KOD "
                                    "ORDER BY ID"));
            s.setParam(0, code);
            const auto rows = s.fetchAll();
            if (!rows.isEmpty()) {
                found = true;
                dataYol = rows.first().value(0).toString();
            }
        }
        // The company database is closed before the guest database is opened.
        firma.close();
        if (!found) {
            err << "Tesis bulunamadı: " << code << "\n";
            return 1;
        }

        fb::Database db;
        // The guest database sits under the folder at the DATA_YOL path read above.
        db.setDatabaseName(DbPaths::resolve(DbPaths::guestDatabase(folder, dataYol)));
        db.setUserName(cred.user);
        db.setPassword(cred.password);
        if (departed > 0) {
            // Sample data in bulk: a page flushed to disk at every write would make a million
            // guests take minutes. Forced writes come back on before the staying guests.
            db.setForcedWrites(false);
            db.open();
            seedDeparted(db, departed, seed);
            db.close();
            db.setForcedWrites(true);
        }
        // The guest database is opened again whether or not a departed batch just ran.
        db.open();
        // Also mends the indexes an interrupted run left inactive.
        setIndexes(db, kimlikIndexes(db, false), true);
        // All staying guests share this one transaction, which is committed only after the last
        // insert.
        fb::Transaction tr(&db);
        fb::Statement ins(&db, &tr);
        QStringList params;
        // Each parameter is named after its column, so set() can address values by column name.
        for (const QString &c : Schema::kimlikColumns())
            params << u':' + c;
        ins.setSql(QStringLiteral("INSERT INTO KIMLIK (%1) VALUES (%2)")
                       .arg(Schema::kimlikColumns().join(u','), params.join(u',')));
        const QDate today = QDate::currentDate();
        // Makes guests - departed rows, after the departed ones.
        for (int i = departed; i < guests; ++i) {
            // Foreign guests set fewer columns than citizens, so the previous row's values are
            // cleared first.
            ins.clearParams();
            const bool male = rng.bounded(2) == 0;
            // About three in four guests are citizens, the same share the block uses with MOD(R,
            // 100) < 75.
            const bool citizen = rng.bounded(100) < 75;
            auto set = [&ins](const char *col, const QVariant &v) {
                ins.setParam(QString::fromLatin1(col), v);
            };
            set("ID", fb::nextGeneratorValue(&db, &tr, QStringLiteral("GEN_KIMLIK_ID")));
            set("ODANO", QString::number(100 * rng.bounded(1, 6) + rng.bounded(1, 21)));
            set("CINSIYET", male ? "E" : "K");
            set("MEDENIHALI", rng.bounded(2) ? "E" : "B");
            set("DOGUMTARIHI",
                QDate(rng.bounded(1940, 2006), rng.bounded(1, 13), rng.bounded(1, 29)));
            // Staying guests arrived 0 to 9 days ago. The block puts departed arrivals at least 10
            // days back.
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
                // Name, surname and nation all come from one Foreigner, so they always match.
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
            set("DURUMU", "0");
            // One round trip per guest.
            ins.execute();
        }
        tr.commit();
        db.close();
    } catch (const fb::Error &e) {
        // The departed batches committed before the error stay in the database.
        err << "Örnek konuklar eklenemedi.\n" << e.message() << "\n";
        return 1;
    }
    // The count printed includes the departed guests.
    out << guests << " örnek konuk eklendi (" << departed << " ayrılmış).\n";
    return 0;
}
