#include "egmdosyasi.h"

#include "iso88599.h"
#include "md5.h"

#include <QDir>
#include <QSaveFile>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSatirSonu = u"\r\n"_s;

// Date and time columns become text in the program-wide forms; the file then takes those
// texts apart by position.
void ikiHane(QString &s, int n)
{
    s += QChar(u'0' + n / 10);
    s += QChar(u'0' + n % 10);
}

// The same texts as QDate/QTime::toString with these formats, without parsing the format for
// each of a day's thousands of values.
QString gunAyYil(const QDate &d)
{
    if (d.year() < 1000 || d.year() > 9999)
        return d.toString(u"dd.MM.yyyy"_s);
    QString s;
    s.reserve(10);
    ikiHane(s, d.day());
    s += u'.';
    ikiHane(s, d.month());
    s += u'.';
    ikiHane(s, d.year() / 100);
    ikiHane(s, d.year() % 100);
    return s;
}

QString saatDakikaSaniye(const QTime &t)
{
    if (!t.isValid())
        return t.toString(u"HH:mm:ss"_s);
    QString s;
    s.reserve(8);
    ikiHane(s, t.hour());
    s += u':';
    ikiHane(s, t.minute());
    s += u':';
    ikiHane(s, t.second());
    return s;
}

// Date and time columns become text in the program-wide forms; the file then takes those
// texts apart by position.
QString kolonMetni(const QVariant &deger)
{
    if (!deger.isValid())
        return {};
    switch (deger.typeId()) {
    case QMetaType::QDate:
        return deger.toDate().isValid() ? gunAyYil(deger.toDate()) : QString();
    case QMetaType::QTime:
        return saatDakikaSaniye(deger.toTime());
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
    const auto ozel = [](QChar ch) {
        return ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'\r' || ch == u'\n';
    };
    if (std::none_of(metin.cbegin(), metin.cend(), ozel))
        return metin;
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
    const QString deg = xmlDegeri(deger);
    QString satir;
    satir.reserve(7 + ad.size() + 2 + deg.size() + 1);
    satir += u"       "_s;
    satir += ad;
    satir += u"=\""_s;
    satir += deg;
    satir += u'"';
    return satir;
}

void kisiSatirlariEkle(QStringList &satirlar, int siraNo, const QVariantMap &kayit)
{
    const auto metin = [&kayit](const QString &kolon) { return kolonMetni(kayit.value(kolon)); };

    QString anaAdi = metin(u"ANAADI"_s);
    if (anaAdi.isEmpty())
        anaAdi = u"yok"_s;

    const QString gelis = egmYilAyGun(metin(u"GELISTARIHI"_s)) + u' ' + metin(u"GELISSAATI"_s);

    // A stored departure time without a departure date is not a departure.
    QString ayrilis;
    const QString ayrilisTarihi = metin(u"AYRILISTARIHI"_s);
    if (!ayrilisTarihi.isEmpty())
        ayrilis = egmYilAyGun(ayrilisTarihi) + u' ' + metin(u"AYRILISSAATI"_s);

    satirlar << u"   <Kisi"_s;
    satirlar << kisiNiteligi(u"SiraNo"_s, QString::number(siraNo));
    satirlar << kisiNiteligi(u"TCKimlikNo"_s, metin(u"TCKIMLIKNO"_s));
    satirlar << kisiNiteligi(u"Adi"_s, metin(u"ADI"_s));
    satirlar << kisiNiteligi(u"Soyadi"_s, metin(u"SOYADI"_s));
    satirlar << kisiNiteligi(u"BabaAdi"_s, metin(u"BABAADI"_s));
    satirlar << kisiNiteligi(u"AnaAdi"_s, anaAdi);
    satirlar << kisiNiteligi(u"DogumYeri"_s, metin(u"DOGUMYERI"_s));
    satirlar << kisiNiteligi(u"DogumTarihi"_s, egmYilAyGun(metin(u"DOGUMTARIHI"_s)));
    satirlar << kisiNiteligi(u"Uyrugu"_s, metin(u"UYRUK"_s));
    satirlar << kisiNiteligi(u"KimlikBelgesiTuru"_s, metin(u"KIMLIKBELGESITURU"_s));
    satirlar << kisiNiteligi(u"KimlikSeriNo"_s, metin(u"SERINO"_s));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguIl"_s, metin(u"NUFKAYIL"_s));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguIlce"_s, metin(u"NUFKAYILCE"_s));
    satirlar << kisiNiteligi(u"NufusaKayitliOlduguMahalle"_s, metin(u"NUFKAYKOY"_s));
    satirlar << kisiNiteligi(u"Cinsiyet"_s, metin(u"CINSIYET"_s));
    satirlar << kisiNiteligi(u"Isi"_s, metin(u"MESLEGI"_s));
    satirlar << kisiNiteligi(u"IkametAdresi"_s, metin(u"IKAMETADRESI"_s));
    satirlar << kisiNiteligi(u"GelisTarihi"_s, gelis);
    satirlar << kisiNiteligi(u"AyrilisTarihi"_s, ayrilis);
    satirlar << kisiNiteligi(u"VerilenOdaNo"_s, metin(u"ODANO"_s));
    satirlar << kisiNiteligi(u"AracPlakaNo"_s, metin(u"ARABAPLAKASI"_s));
    satirlar << kisiNiteligi(u"NufusCilt"_s, metin(u"CILTNO"_s));
    satirlar << kisiNiteligi(u"NufusAileSira"_s, metin(u"AILENO"_s));
    satirlar << kisiNiteligi(u"NufusSiraNo"_s, metin(u"SIRANO"_s));
    satirlar << kisiNiteligi(u"MedeniHali"_s, metin(u"MEDENIHALI"_s)) + u"/>"_s;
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

const QStringList &egmKolonlari()
{
    static const QStringList kolonlar = {
        u"TCKIMLIKNO"_s,    u"ADI"_s,          u"SOYADI"_s,
        u"BABAADI"_s,       u"ANAADI"_s,       u"DOGUMYERI"_s,
        u"DOGUMTARIHI"_s,   u"UYRUK"_s,        u"KIMLIKBELGESITURU"_s,
        u"SERINO"_s,        u"NUFKAYIL"_s,     u"NUFKAYILCE"_s,
        u"NUFKAYKOY"_s,     u"CINSIYET"_s,     u"MESLEGI"_s,
        u"IKAMETADRESI"_s,  u"GELISTARIHI"_s,  u"GELISSAATI"_s,
        u"AYRILISTARIHI"_s, u"AYRILISSAATI"_s, u"ODANO"_s,
        u"ARABAPLAKASI"_s,  u"CILTNO"_s,       u"AILENO"_s,
        u"SIRANO"_s,        u"MEDENIHALI"_s};
    return kolonlar;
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
