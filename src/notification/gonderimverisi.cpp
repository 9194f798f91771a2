#include "gonderimverisi.h"

#include "dataset.h"
#include "schema.h"
#include "statement.h"
#include "tfrm_datamodule.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace GonderimVerisi {

namespace {

// Rows copied per step: small enough for a window to show progress, large enough that the
// steps cost nothing next to the copy itself.
constexpr int kAdim = 2000;

const QString kSecim = QStringLiteral("durumu='0' or (ayrilistarihi=:ayrilis)");
// The same selection in a form no index but the key's can serve: a step then reads only its key
// range, where the engine would otherwise build the whole selection's bitmap from the status
// and departure indexes again at every step. No index is named, so a register whose key index
// bears another name works the same.
const QString kAdimSecimi = QStringLiteral("durumu||''='0' or (ayrilistarihi+0=:ayrilis)");

// The file's columns of the work table, in the order the rows were copied.
QString tempOkumaSql()
{
    return QStringLiteral("SELECT %1 FROM TEMP ORDER BY ID").arg(egmKolonlari().join(u','));
}

} // namespace

int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi,
                  const std::function<void(int, int)> &ilerleme)
{
    dm.Tbl_Temp->close();
    dm.sql->setSql(QStringLiteral("Delete from temp"));
    dm.sql->execute();

    // The keys of the selection, in one pass: their number is the whole for the progress, and
    // every kAdim-th key closes a step. A key is four bytes, so a large day's keys cost little.
    fb::Statement secim(dm.Database, dm.Transaction);
    secim.setSql(QStringLiteral("SELECT ID FROM KIMLIK WHERE %1 ORDER BY ID").arg(kSecim));
    secim.setParam(0, gonderimTarihi);
    std::vector<int> anahtarlar;
    secim.execute([&anahtarlar](const fb::Row &r) { anahtarlar.push_back(r.value(0).toInt()); });
    const int toplam = int(anahtarlar.size());
    if (ilerleme)
        ilerleme(0, toplam);

    // Copied inside the server: a day's thousands of guests never travel to the program and
    // back row by row. Every column but the key, by name; the key comes from the work table's
    // own sequence, drawn in the order of the guests' records (the database promises no order
    // otherwise). Each step takes a range of keys through the primary key alone.
    const QString columns = Schema::kimlikColumns().mid(1).join(u',');
    fb::Statement copy(dm.Database, dm.Transaction);
    copy.setSql(QStringLiteral("INSERT INTO TEMP (ID, %1) SELECT NEXT VALUE FOR GEN_TEMP_ID, %1 "
                               "FROM KIMLIK WHERE (%2) AND ID > :alt AND ID <= :ust ORDER BY ID")
                    .arg(columns, kAdimSecimi));
    int alt = std::numeric_limits<int>::min();
    qint64 kopyalanan = 0;
    for (std::size_t i = 0; i < anahtarlar.size(); i += kAdim) {
        // The last step runs to the end of the keys: a guest checked in meanwhile goes too.
        const bool sonAdim = i + kAdim >= anahtarlar.size();
        const int ust = sonAdim ? std::numeric_limits<int>::max() : anahtarlar[i + kAdim - 1];
        copy.setParam(QStringLiteral("ayrilis"), gonderimTarihi);
        copy.setParam(QStringLiteral("alt"), alt);
        copy.setParam(QStringLiteral("ust"), ust);
        copy.execute();
        kopyalanan += copy.affectedRows();
        if (ilerleme && !sonAdim)
            ilerleme(int(std::min<qint64>(kopyalanan, toplam)), toplam);
        alt = ust;
    }
    if (ilerleme)
        ilerleme(toplam, toplam);
    return int(kopyalanan);
}

void tempKayitlariniGez(TFrm_DataModule &dm, const std::function<void(const QVariantMap &)> &her)
{
    const QStringList &kolonlar = egmKolonlari();
    fb::Statement okuma(dm.Database, dm.Transaction);
    okuma.setSql(tempOkumaSql());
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
    girdi.degerKaynagi = [&dm](const std::function<void(const QVariant *)> &her) {
        fb::Statement okuma(dm.Database, dm.Transaction);
        okuma.setSql(tempOkumaSql());
        okuma.execute([&her](const fb::Row &r) { her(r.constData()); });
    };
    girdi.govdeSatirlariniVer = govdeSatirlari;
    EgmSonuc sonuc = EgmDosyasiOlustur(girdi, klasor);
    if (dm.Tbl_Temp->isOpen())
        dm.Tbl_Temp->first();
    return sonuc;
}

} // namespace GonderimVerisi
