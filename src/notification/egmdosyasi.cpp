#include "egmdosyasi.h"

#include "iso88599.h"
#include "md5.h"

#include <QDir>
#include <QSaveFile>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const QString kSatirSonu = u"\r\n"_s;

// Date and time columns become text in the program-wide forms; the file then takes those
// texts apart by position.
QString kolonMetni(const QVariant &deger)
{
    if (!deger.isValid())
        return {};
    switch (deger.typeId()) {
    case QMetaType::QDate:
        return deger.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QTime:
        return deger.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QDateTime:
        return deger.toDateTime().toString(u"dd.MM.yyyy HH:mm:ss"_s);
    default:
        return deger.toString();
    }
}

// A value with a quote, ampersand or angle bracket would otherwise make the document one that
// no XML parser accepts; a raw line break would be folded into a blank by the parser.
QString xmlDegeri(const QString &metin)
{
    QString sonuc;
    sonuc.reserve(metin.size());
    for (const QChar ch : metin) {
        switch (ch.unicode()) {
        case u'&':
            sonuc += u"&amp;"_s;
            break;
        case u'<':
            sonuc += u"&lt;"_s;
            break;
        case u'>':
            sonuc += u"&gt;"_s;
            break;
        case u'"':
            sonuc += u"&quot;"_s;
            break;
        case u'\r':
            sonuc += u"&#13;"_s;
            break;
        case u'\n':
            sonuc += u"&#10;"_s;
            break;
        default:
            sonuc += ch;
            break;
        }
    }
    return sonuc;
}

QString kisiNiteligi(const QString &ad, const QString &deger)
{
    return u"       "_s + ad + u"=\""_s + xmlDegeri(deger) + u'"';
}

void kisiSatirlariEkle(QStringList &satirlar, int siraNo, const QVariantMap &kayit)
{
    const auto metin = [&kayit](const char16_t *kolon) {
        return kolonMetni(kayit.value(QString::fromUtf16(kolon)));
    };

    QString anaAdi = metin(u"ANAADI");
    if (anaAdi.isEmpty())
        anaAdi = u"yok"_s;

    const QString gelis = egmYilAyGun(metin(u"GELISTARIHI")) + u' ' + metin(u"GELISSAATI");

    // A stored departure time without a departure date is not a departure.
    QString ayrilis;
    const QString ayrilisTarihi = metin(u"AYRILISTARIHI");
    if (!ayrilisTarihi.isEmpty())
        ayrilis = egmYilAyGun(ayrilisTarihi) + u' ' + metin(u"AYRILISSAATI");

    satirlar << u"   <Kisi"_s;
    satirlar << kisiNiteligi(u"SiraNo"_s, QString::number(siraNo));
    satirlar << kisiNiteligi(u"TCKimlikNo"_s, metin(u"TCKIMLIKNO"));
    satirlar << kisiNiteligi(u"Adi"_s, metin(u"ADI"));
    satirlar << kisiNiteligi(u"Soyadi"_s, metin(u"SOYADI"));
    satirlar << kisiNiteligi(u"BabaAdi"_s, metin(u"BABAADI"));
    satirlar << kisiNiteligi(u"AnaAdi"_s, anaAdi);
    satirlar << kisiNiteligi(u"DogumYeri"_s, metin(u"DOGUMYERI"));
    satirlar << kisiNiteligi(u"DogumTarihi"_s, egmYilAyGun(metin(u"DOGUMTARIHI")));
    satirlar << kisiNiteligi(u"Uyrugu"_s, metin(u"UYRUK"));
    satirlar << kisiNiteligi(u"KimlikBelgesiTuru"_s, metin(u"KIMLIKBELGESITURU"));
    satirlar << kisiNiteligi(u"KimlikSeriNo"_s, metin(u"SERINO"));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguIl"_s, metin(u"NUFKAYIL"));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguIlce"_s, metin(u"NUFKAYILCE"));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguMahalle"_s, metin(u"NUFKAYKOY"));
    satirlar << kisiNiteligi(u"Cinsiyet"_s, metin(u"CINSIYET"));
    satirlar << kisiNiteligi(u"Isi"_s, metin(u"MESLEGI"));
    satirlar << kisiNiteligi(u"IkametAdresi"_s, metin(u"IKAMETADRESI"));
    satirlar << kisiNiteligi(u"GelisTarihi"_s, gelis);
    satirlar << kisiNiteligi(u"AyrilisTarihi"_s, ayrilis);
    satirlar << kisiNiteligi(u"VerilenOdaNo"_s, metin(u"ODANO"));
    satirlar << kisiNiteligi(u"AracPlakaNo"_s, metin(u"ARABAPLAKASI"));
    satirlar << kisiNiteligi(u"NufusCilt"_s, metin(u"CILTNO"));
    satirlar << kisiNiteligi(u"NufusAileSira"_s, metin(u"AILENO"));
    satirlar << kisiNiteligi(u"NufusSiraNo"_s, metin(u"SIRANO"));
    satirlar << kisiNiteligi(u"MedeniHali"_s, metin(u"MEDENIHALI")) + u"/>"_s;
}

// Unbuffered and written until done: through Qt's write buffer a short write on a full disk is
// dropped at flush and the truncated file committed as if complete. Writing on after a short
// write brings out the system's reason.
bool hepsiniYaz(QSaveFile &dosya, const QByteArray &icerik)
{
    qint64 yazilan = 0;
    while (yazilan < icerik.size()) {
        const qint64 n = dosya.write(icerik.constData() + yazilan, icerik.size() - yazilan);
        if (n <= 0)
            return false;
        yazilan += n;
    }
    return true;
}

} // namespace

QString egmYilAyGun(const QString &tarihMetni)
{
    return tarihMetni.mid(6, 4) + u'-' + tarihMetni.mid(3, 2) + u'-' + tarihMetni.mid(0, 2);
}

QString egmDosyaAdi(const QDate &gonderimTarihi)
{
    return egmYilAyGun(gonderimTarihi.toString(u"dd.MM.yyyy"_s)) + u".xml"_s;
}

QStringList egmGovdeSatirlari(const EgmGirdi &girdi)
{
    QStringList satirlar;
    satirlar.reserve(6 + 26 * girdi.kayitlar.size());
    satirlar << u"<Konaklama"_s;
    satirlar << u"   TesisKodu=\""_s + xmlDegeri(girdi.tahsisKodu) + u'"';
    const QString tarih = egmYilAyGun(girdi.olusturma.date().toString(u"dd.MM.yyyy"_s));
    const QString saat = girdi.olusturma.time().toString(u"HH:mm:ss"_s);
    satirlar << u"   Tarih=\""_s + tarih + u' ' + saat + u'"';
    satirlar << u"   GonderenProgram=\"KavroOtel\""_s;
    satirlar << u"   GonderenProgramVersiyon=\"4.0.2\">"_s;

    int siraNo = 0;
    for (const QVariantMap &kayit : girdi.kayitlar)
        kisiSatirlariEkle(satirlar, ++siraNo, kayit);

    satirlar << u"       </Konaklama>"_s;
    return satirlar;
}

QString egmOzet(const QStringList &govde)
{
    QString ozetMetni;
    qsizetype uzunluk = 0;
    for (const QString &satir : govde)
        uzunluk += satir.size() + 2;
    ozetMetni.reserve(uzunluk);
    for (const QString &satir : govde) {
        ozetMetni += satir;
        ozetMetni += kSatirSonu;
    }
    return TurkceBuyukHarf(MD5Ozet(ozetMetni));
}

QByteArray egmDosyaIcerigi(const QStringList &govde)
{
    QString metin = QString::fromUtf16(kEgmBildirimSatiri) + kSatirSonu;
    metin += u"<?hash "_s + egmOzet(govde) + u"?>"_s + kSatirSonu;
    for (const QString &satir : govde) {
        metin += satir;
        metin += kSatirSonu;
    }
    return iso88599Kodla(metin);
}

EgmSonuc EgmDosyasiOlustur(const EgmGirdi &girdi, const QString &klasor)
{
    EgmSonuc sonuc;
    sonuc.body = egmGovdeSatirlari(girdi);

    // An empty folder would put the notification into whatever the working folder happens to be.
    if (klasor.trimmed().isEmpty()) {
        sonuc.error = u"EGM dosyasının oluşturulacağı klasör belirtilmemiş."_s;
        return sonuc;
    }
    if (!girdi.gonderimTarihi.isValid()) {
        sonuc.error = u"Gönderim tarihi geçersiz."_s;
        return sonuc;
    }

    const QString yol =
        QDir::toNativeSeparators(QDir(klasor).filePath(egmDosyaAdi(girdi.gonderimTarihi)));
    const QByteArray icerik = egmDosyaIcerigi(sonuc.body);

    // Written beside the target and renamed over it when complete: a failure leaves the earlier
    // file of the day as it was, never a half-written one.
    QSaveFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !hepsiniYaz(dosya, icerik) ||
        !dosya.commit()) {
        sonuc.error = u"%1 dosyası oluşturulamadı.\n%2"_s.arg(yol, dosya.errorString());
        return sonuc;
    }

    sonuc.ok = true;
    sonuc.path = yol;
    return sonuc;
}

EgmSonuc EgmDosyasiOlustur(const QString &tahsisKodu, const QString &klasor,
                           const QDate &gonderimTarihi, const QList<QVariantMap> &kayitlar)
{
    return EgmDosyasiOlustur(
        EgmGirdi{tahsisKodu, QDateTime::currentDateTime(), gonderimTarihi, kayitlar}, klasor);
}
