#include "gonderimverisi.h"

#include "dataset.h"
#include "schema.h"
#include "statement.h"
#include "tfrm_datamodule.h"

#include <limits>

namespace GonderimVerisi {

namespace {

// Rows copied per step: small enough for a window to show progress, large enough that the
// steps cost nothing next to the copy itself.
constexpr int kAdim = 2000;

const QString kSecim = QStringLiteral("durumu='0' or (ayrilistarihi=:ayrilis)");

} // namespace

int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi,
                  const std::function<void(int, int)> &ilerleme)
{
    dm.Tbl_Temp->close();
    dm.sql->setSql(QStringLiteral("Delete from temp"));
    dm.sql->execute();

    fb::Statement sayim(dm.Database, dm.Transaction);
    sayim.setSql(QStringLiteral("SELECT COUNT(*) FROM KIMLIK WHERE %1").arg(kSecim));
    sayim.setParam(0, gonderimTarihi);
    int toplam = 0;
    sayim.execute([&toplam](const fb::Row &r) { toplam = r.value(0).toInt(); });
    if (ilerleme)
        ilerleme(0, toplam);

    // Copied inside the server: a day's thousands of guests never travel to the program and
    // back row by row. Every column but the key, by name; the key comes from the work table's
    // own sequence, drawn in the order of the guests' records (the database promises no order
    // otherwise). Each step takes the records up to the last key of its share.
    const QString columns = Schema::kimlikColumns().mid(1).join(u',');
    fb::Statement sinir(dm.Database, dm.Transaction);
    sinir.setSql(QStringLiteral("SELECT FIRST 1 SKIP %1 ID FROM KIMLIK WHERE (%2) AND ID > :alt "
                                "ORDER BY ID")
                     .arg(kAdim - 1)
                     .arg(kSecim));
    fb::Statement copy(dm.Database, dm.Transaction);
    copy.setSql(QStringLiteral("INSERT INTO TEMP (ID, %1) SELECT NEXT VALUE FOR GEN_TEMP_ID, %1 "
                               "FROM KIMLIK WHERE (%2) AND ID > :alt AND ID <= :ust ORDER BY ID")
                    .arg(columns, kSecim));
    int alt = std::numeric_limits<int>::min();
    int kopyalanan = 0;
    for (;;) {
        sinir.setParam(QStringLiteral("ayrilis"), gonderimTarihi);
        sinir.setParam(QStringLiteral("alt"), alt);
        QVariant ust;
        sinir.execute([&ust](const fb::Row &r) { ust = r.value(0); });
        const bool sonAdim = ust.isNull();
        copy.setParam(QStringLiteral("ayrilis"), gonderimTarihi);
        copy.setParam(QStringLiteral("alt"), alt);
        copy.setParam(QStringLiteral("ust"),
                      sonAdim ? std::numeric_limits<int>::max() : ust.toInt());
        copy.execute();
        if (sonAdim)
            break;
        kopyalanan += kAdim;
        if (ilerleme)
            ilerleme(std::min(kopyalanan, toplam), toplam);
        alt = ust.toInt();
    }
    if (ilerleme)
        ilerleme(toplam, toplam);

    fb::Statement kopyalar(dm.Database, dm.Transaction);
    kopyalar.setSql(QStringLiteral("SELECT COUNT(*) FROM TEMP"));
    int sayi = 0;
    kopyalar.execute([&sayi](const fb::Row &r) { sayi = r.value(0).toInt(); });
    return sayi;
}

void tempKayitlariniGez(TFrm_DataModule &dm, const std::function<void(const QVariantMap &)> &her)
{
    const QStringList &kolonlar = egmKolonlari();
    fb::Statement okuma(dm.Database, dm.Transaction);
    okuma.setSql(QStringLiteral("SELECT %1 FROM TEMP ORDER BY ID").arg(kolonlar.join(u',')));
    QVariantMap kayit;
    okuma.execute([&](const fb::Row &r) {
        for (qsizetype i = 0; i < kolonlar.size(); ++i)
            kayit.insert(kolonlar.at(i), r.value(i));
        her(kayit);
    });
}

QList<QVariantMap> tempKayitlari(TFrm_DataModule &dm)
{
    QList<QVariantMap> rows;
    tempKayitlariniGez(dm, [&rows](const QVariantMap &kayit) { rows << kayit; });
    return rows;
}

EgmSonuc dosyaOlustur(TFrm_DataModule &dm, const QString &tahsisKodu, const QString &klasor,
                      const QDate &gonderimTarihi, const QDateTime &olusturma, bool govdeSatirlari)
{
    EgmGirdi girdi;
    girdi.tahsisKodu = tahsisKodu;
    girdi.olusturma = olusturma.isValid() ? olusturma : QDateTime::currentDateTime();
    girdi.gonderimTarihi = gonderimTarihi;
    girdi.kayitKaynagi = [&dm](const std::function<void(const QVariantMap &)> &her) {
        tempKayitlariniGez(dm, her);
    };
    girdi.govdeSatirlariniVer = govdeSatirlari;
    EgmSonuc sonuc = EgmDosyasiOlustur(girdi, klasor);
    if (dm.Tbl_Temp->isOpen())
        dm.Tbl_Temp->first();
    return sonuc;
}

} // namespace GonderimVerisi
