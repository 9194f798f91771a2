#include "gonderimverisi.h"

#include "dataset.h"
#include "schema.h"
#include "statement.h"
#include "tfrm_datamodule.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace GonderimVerisi {

namespace {

// Rows copied per step: small enough for a window to show progress, large enough that the
// steps cost nothing next to the copy itself.
constexpr int kAdim = 2000;
// A day of at most this many guests is copied in one step: it takes well under the moment after
// which a window shows progress at all.
constexpr int kTekAdimSiniri = 10000;

const QString kSecim = QStringLiteral("durumu='0' or (ayrilistarihi=:ayrilis)");
// The same selection in a form no index but the key's can serve: a step then reads only its key
// range, where the engine would otherwise build the whole selection's bitmap from the status
// and departure indexes again at every step. No index is named, so a register whose key index
// bears another name works the same.
const QString kAdimSecimi = QStringLiteral("durumu||''='0' or (ayrilistarihi+0=:ayrilis)");

// The file's columns of the work table, in the order the rows were copied; past the keys of
// earlier copies when they are known.
void tempOkumasi(fb::Statement &okuma, const TFrm_DataModule &dm)
{
    const QString kolonlar = egmKolonlari().join(u',');
    if (!dm.tempAnahtarAltSiniri) {
        okuma.setSql(QStringLiteral("SELECT %1 FROM TEMP ORDER BY ID").arg(kolonlar));
        return;
    }
    okuma.setSql(QStringLiteral("SELECT %1 FROM TEMP WHERE ID > :alt ORDER BY ID").arg(kolonlar));
    okuma.setParam(0, *dm.tempAnahtarAltSiniri);
}

// Rows read from the engine, packed as it sent them, on their way to the file's writer.
struct Parti
{
    fb::PackedRowStore store;
    std::vector<const unsigned char *> rows;
};

// Between the reader and the writer: a few parties at most, so a day's rows are never all held
// at once; emptied parties go back to the reader for reuse.
class PartiKuyrugu
{
public:
    // Waits for room; false once the writer has stopped taking parties.
    bool koy(std::unique_ptr<Parti> parti)
    {
        std::unique_lock lock(m_mutex);
        m_degisti.wait(lock, [this] { return m_dolu.size() < kEnCok || m_yaziciBirakti; });
        if (m_yaziciBirakti)
            return false;
        m_dolu.push_back(std::move(parti));
        m_degisti.notify_all();
        return true;
    }
    // The next party; null at the end. Throws when reading stopped on an error, so that the
    // writer abandons a file that would lack rows.
    std::unique_ptr<Parti> al()
    {
        std::unique_lock lock(m_mutex);
        m_degisti.wait(lock, [this] { return !m_dolu.empty() || m_bitti; });
        if (m_dolu.empty()) {
            if (m_okumaHatali)
                throw OkumaDurdu();
            return nullptr;
        }
        std::unique_ptr<Parti> parti = std::move(m_dolu.front());
        m_dolu.pop_front();
        m_degisti.notify_all();
        return parti;
    }
    void geriVer(std::unique_ptr<Parti> parti)
    {
        parti->store.rewind();
        parti->rows.clear();
        std::lock_guard lock(m_mutex);
        m_bos.push_back(std::move(parti));
    }
    std::unique_ptr<Parti> bosParti()
    {
        std::lock_guard lock(m_mutex);
        if (m_bos.empty())
            return std::make_unique<Parti>();
        std::unique_ptr<Parti> parti = std::move(m_bos.back());
        m_bos.pop_back();
        return parti;
    }
    void bitir(bool hatali)
    {
        std::lock_guard lock(m_mutex);
        m_bitti = true;
        m_okumaHatali = hatali;
        if (hatali)
            m_dolu.clear();
        m_degisti.notify_all();
    }
    void yaziciBirakti()
    {
        std::lock_guard lock(m_mutex);
        m_yaziciBirakti = true;
        m_degisti.notify_all();
    }

    struct OkumaDurdu
    {
    };

private:
    static constexpr std::size_t kEnCok = 4;
    std::mutex m_mutex;
    std::condition_variable m_degisti;
    std::deque<std::unique_ptr<Parti>> m_dolu;
    std::vector<std::unique_ptr<Parti>> m_bos;
    bool m_bitti = false;
    bool m_okumaHatali = false;
    bool m_yaziciBirakti = false;
};

constexpr std::size_t kPartiSatiri = 256;

} // namespace

int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi,
                  const std::function<void(int, int)> &ilerleme)
{
    // Counted, and a large day's keys read, before the work table is emptied: the emptying leaves
    // pages to be written out, which a select after it would wait for. The count goes no further
    // than a day copied at once.
    fb::Statement secim(dm.Database, dm.Transaction);
    secim.setSql(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS K FROM KIMLIK WHERE %2)")
            .arg(kTekAdimSiniri + 1)
            .arg(kSecim));
    secim.setParam(0, gonderimTarihi);
    int toplam = 0;
    secim.execute([&toplam](const fb::Row &r) { toplam = r.value(0).toInt(); });

    // Each step copies the keys above the previous step's end up to its own. The last runs to
    // the end of the keys: a guest checked in meanwhile goes too.
    std::vector<int> adimSonlari;
    if (toplam > kTekAdimSiniri) {
        // The keys in one pass, as one list: a row each through the engine's interface would cost
        // more than selecting them. A key is four bytes, so a large day's keys cost little. Their
        // number is the whole for the progress, and every kAdim-th key closes a step.
        secim.setSql(QStringLiteral("SELECT LIST(ID) FROM KIMLIK WHERE %1").arg(kSecim));
        secim.setParam(0, gonderimTarihi);
        QString liste;
        secim.execute([&liste](const fb::Row &r) { liste = r.value(0).toString(); });
        std::vector<int> anahtarlar;
        anahtarlar.reserve(std::size_t(liste.size() / 4));
        for (const QStringView parca : QStringTokenizer(liste, u',', Qt::SkipEmptyParts))
            anahtarlar.push_back(parca.toInt());
        // The list promises no order.
        std::sort(anahtarlar.begin(), anahtarlar.end());
        toplam = int(anahtarlar.size());
        for (std::size_t i = kAdim - 1; i + 1 < anahtarlar.size(); i += kAdim)
            adimSonlari.push_back(anahtarlar[i]);
    }
    adimSonlari.push_back(std::numeric_limits<int>::max());
    dm.Tbl_Temp->close();
    dm.sql->setSql(QStringLiteral("Delete from temp"));
    dm.sql->execute();
    // The copy's keys are drawn from the sequence after this, and nothing is left below it.
    dm.sql->setSql(QStringLiteral("SELECT GEN_ID(GEN_TEMP_ID, 0) FROM RDB$DATABASE"));
    dm.sql->execute([&dm](const fb::Row &r) { dm.tempAnahtarAltSiniri = r.value(0).toLongLong(); });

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
    for (std::size_t i = 0; i < adimSonlari.size(); ++i) {
        const bool sonAdim = i + 1 == adimSonlari.size();
        const int ust = adimSonlari[i];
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
    tempOkumasi(okuma, dm);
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
    girdi.govdeSatirlariniVer = govdeSatirlari;

    fb::Statement okuma(dm.Database, dm.Transaction);
    tempOkumasi(okuma, dm);
    std::unique_ptr<fb::PackedCursor> imlec = okuma.openPackedCursor();
    EgmSonuc sonuc;
    if (!imlec) {
        girdi.degerKaynagi = [&okuma](const std::function<void(const QVariant *)> &her) {
            okuma.execute([&her](const fb::Row &r) { her(r.constData()); });
        };
        sonuc = EgmDosyasiOlustur(girdi, klasor);
    } else {
        // The engine's reading and the file's making take about as long as each other, so the
        // file is made on a thread of its own while this one reads on; the engine is used from
        // this thread alone.
        PartiKuyrugu kuyruk;
        const std::shared_ptr<const fb::PackedLayout> duzen = imlec->layout();
        girdi.degerKaynagi = [&kuyruk, &duzen](const std::function<void(const QVariant *)> &her) {
            std::vector<QVariant> degerler(std::size_t(duzen->columnCount()));
            while (std::unique_ptr<Parti> parti = kuyruk.al()) {
                for (const unsigned char *satir : parti->rows) {
                    for (int i = 0; i < duzen->columnCount(); ++i)
                        degerler[std::size_t(i)] = duzen->value(satir, i);
                    her(degerler.data());
                }
                kuyruk.geriVer(std::move(parti));
            }
        };
        std::exception_ptr yaziciHatasi;
        std::thread yazici([&] {
            try {
                sonuc = EgmDosyasiOlustur(girdi, klasor);
            } catch (const PartiKuyrugu::OkumaDurdu &) {
            } catch (...) {
                yaziciHatasi = std::current_exception();
            }
            kuyruk.yaziciBirakti();
        });
        try {
            bool suruyor = true;
            while (suruyor) {
                std::unique_ptr<Parti> parti = kuyruk.bosParti();
                while (parti->rows.size() < kPartiSatiri) {
                    const unsigned char *satir = imlec->fetchNext(parti->store);
                    if (!satir) {
                        suruyor = false;
                        break;
                    }
                    parti->rows.push_back(satir);
                }
                if (!parti->rows.empty() && !kuyruk.koy(std::move(parti)))
                    break;
            }
        } catch (...) {
            kuyruk.bitir(true);
            yazici.join();
            throw;
        }
        kuyruk.bitir(false);
        yazici.join();
        if (yaziciHatasi)
            std::rethrow_exception(yaziciHatasi);
    }
    if (dm.Tbl_Temp->isOpen())
        dm.Tbl_Temp->first();
    return sonuc;
}

} // namespace GonderimVerisi
