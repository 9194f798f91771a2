#include "args.h"
#include "commands.h"

#include "database.h"
#include "facility.h"
#include "fberror.h"
#include "formats.h"
#include "gonderimverisi.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The whole text must have the form, digits where it has letters: "2026-12-13xyz" or
// "2026-2-3" is no date. The parse then refuses what is no real date or time.
bool tamBicim(const QString &metin, const char *desen)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(desen)))
        .match(metin)
        .hasMatch();
}

} // namespace

int notifyCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"facility", "date", "folder", "now", "db"});
    const QString code = a.options.value("facility");
    const QString dateText = a.options.value("date");
    const QDate date = tamBicim(dateText, "[0-9]{4}-[0-9]{2}-[0-9]{2}")
                           ? QDate::fromString(dateText, Formats::kIsoDate)
                           : QDate();
    if (a.options.contains("date") && !date.isValid()) {
        err << "--date YYYY-MM-DD biçiminde geçerli bir tarih olmalı.\n";
        return 2;
    }
    QDateTime now;
    if (a.options.contains("now")) {
        const QString nowText = a.options.value("now");
        if (tamBicim(nowText, "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"))
            now = QDateTime::fromString(nowText, Formats::kIsoDateTime);
        if (!now.isValid()) {
            err << "--now \"YYYY-MM-DD HH:MM:SS\" biçiminde olmalı.\n";
            return 2;
        }
    }
    if (!a.positional.isEmpty() || !a.flags.isEmpty() || code.isEmpty() || !date.isValid()) {
        err << "Kullanım: ardemo-admin notify --facility KOD --date YYYY-MM-DD [--folder KLASÖR] "
               "[--now \"YYYY-MM-DD HH:MM:SS\"] [--db VERİ_TABANI_KLASÖRÜ]\n";
        return 2;
    }
    try {
        Tesis tesis(a);
        if (!tesis.bul(code, err))
            return 1;
        fb::DataSet *f = tesis.satir();
        const QString tahsisKodu = f->text(QStringLiteral("TAHSISKODU"));
        if (tahsisKodu.isEmpty()) {
            err << "Emniyetten Alınan Tesis Kodunuzu Giriniz.\n";
            return 1;
        }
        const QString folder = a.options.value("folder", f->text(QStringLiteral("EGMKLASORU")));

        tesis.misafirleriAc();
        TFrm_DataModule &dm = tesis.dm;
        GonderimVerisi::kisileriAktar(dm, date);
        const EgmSonuc r = GonderimVerisi::dosyaOlustur(dm, tahsisKodu, folder, date, now, false);
        dm.Database->close(); // the work table stays filled, as after the wizard
        if (!r.ok) {
            err << r.error << "\n";
            return 1;
        }
        out << r.path << "\n";
        return 0;
    } catch (const fb::Error &e) {
        err << "Veri tabanı hatası.\n" << e.message() << "\n";
        return 1;
    }
}
