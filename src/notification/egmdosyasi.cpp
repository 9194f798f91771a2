#include "egmdosyasi.h"

#include "formats.h"
#include "iso88599.h"
#include "latin5yazimi.h"
#include "md5.h"
#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cerrno>

#include <algorithm>
#include <array>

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
        return d.toString(Formats::kDateText);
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
        return t.toString(Formats::kTimeText);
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
        return deger.toDateTime().toString(Formats::kDateTimeText);
    default:
        return deger.toString();
    }
}

// A value with a quote, ampersand or angle bracket would otherwise make the document one that
// no XML parser accepts; a raw tab or line break would be folded into a blank by the parser.
QString xmlDegeri(const QString &metin)
{
    const auto ozel = [](QChar ch) {
        return ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'\r' || ch == u'\n' ||
               ch == u'\t';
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
        case u'\t':
            sonuc += u"&#9;"_s;
            break;
        default:
            sonuc += ch;
            break;
        }
    }
    return sonuc;
}

// A written value: in the code page's range first, then with XML's reserved characters replaced.
QString dosyaDegeri(const QString &deger)
{
    return xmlDegeri(latin5Yazimi(deger));
}

// A line handed over in its pieces, which the taker copies where it keeps the line.
using Parcalar = std::initializer_list<QStringView>;

// Appends the pieces, then `son`, with one growth of the text: a day's file is made of millions
// of short pieces, and appending them one by one cost more than everything else in the line.
void ekle(QString &hedef, Parcalar parcalar, QStringView son = {})
{
    qsizetype boy = hedef.size() + son.size();
    for (const QStringView p : parcalar)
        boy += p.size();
    qsizetype yer = hedef.size();
    hedef.resize(boy);
    QChar *veri = hedef.data();
    for (const QStringView p : parcalar) {
        std::copy(p.cbegin(), p.cend(), veri + yer);
        yer += p.size();
    }
    std::copy(son.cbegin(), son.cend(), veri + yer);
}

// Characters written as they stand: the code page's printable ones but XML's reserved ones.
const std::array<bool, 0x100> kDuzLatin1 = [] {
    std::array<bool, 0x100> t{};
    for (char16_t c = 0; c < 0x100; ++c)
        t[c] = c >= 0x20 && c != 0x7f && !(c >= 0x80 && c <= 0x9f) && c != u'&' && c != u'<' &&
               c != u'>' && c != u'"' && latin5Karakteri(c);
    return t;
}();

// Whether dosyaDegeri would give the value back as it is, as nearly every value is.
bool yazildigiGibi(const QString &deger)
{
    return std::all_of(deger.cbegin(), deger.cend(), [](QChar ch) {
        const char16_t c = ch.unicode();
        return c < 0x100 ? kDuzLatin1[c] : latin5Karakteri(c);
    });
}

const QString kGirinti = u"       "_s;
const QString kEsittir = u"=\""_s;
const QString kTirnak = u"\""_s;
const QString kSonTirnak = u"\"/>"_s;

// A Kisi attribute's line.
template <typename SatirEkle>
void kisiNiteligi(SatirEkle &satirEkle, const QString &ad, const QString &deger, bool son)
{
    const QStringView kapanis = son ? kSonTirnak : kTirnak;
    if (yazildigiGibi(deger)) {
        satirEkle({kGirinti, ad, kEsittir, deger, kapanis});
    } else {
        const QString yazilan = dosyaDegeri(deger);
        satirEkle({kGirinti, ad, kEsittir, yazilan, kapanis});
    }
}

// Positions in egmKolonlari().
enum Kolon {
    TCKIMLIKNO,
    ADI,
    SOYADI,
    BABAADI,
    ANAADI,
    DOGUMYERI,
    DOGUMTARIHI,
    UYRUK,
    KIMLIKBELGESITURU,
    SERINO,
    NUFKAYIL,
    NUFKAYILCE,
    NUFKAYKOY,
    CINSIYET,
    MESLEGI,
    IKAMETADRESI,
    GELISTARIHI,
    GELISSAATI,
    AYRILISTARIHI,
    AYRILISSAATI,
    ODANO,
    ARABAPLAKASI,
    CILTNO,
    AILENO,
    SIRANO,
    MEDENIHALI,
    kKolonSayisi
};

// What egmYilAyGun makes of the value's text, without the text in between for a stored date.
QString yilAyGun(const QVariant &deger)
{
    if (deger.typeId() == QMetaType::QDate) {
        const QDate d = deger.toDate();
        if (d.isValid() && d.year() >= 1000 && d.year() <= 9999) {
            QString s;
            s.reserve(10);
            ikiHane(s, d.year() / 100);
            ikiHane(s, d.year() % 100);
            s += u'-';
            ikiHane(s, d.month());
            s += u'-';
            ikiHane(s, d.day());
            return s;
        }
    }
    return egmYilAyGun(kolonMetni(deger));
}

// The attributes after SiraNo, one fewer per date joined with its time.
constexpr int kDegerSayisi = kKolonSayisi - 2;
using KisiDegerleri = std::array<QString, kDegerSayisi>;

// The stored texts of a Kisi element's attributes after SiraNo, in egmKisiNitelikleri() order,
// from a record's values in egmKolonlari() order. Filled in place: a day's rows reuse one set.
void kisiDegerleri(const QVariant *deger, KisiDegerleri &d)
{
    const auto metin = [deger](Kolon kolon) { return kolonMetni(deger[kolon]); };

    QString anaAdi = metin(ANAADI);
    if (anaAdi.isEmpty())
        anaAdi = u"yok"_s;

    // A stored departure time without a departure date is not a departure.
    QString ayrilis;
    const QString ayrilisTarihi = metin(AYRILISTARIHI);
    if (!ayrilisTarihi.isEmpty())
        ayrilis = yilAyGun(deger[AYRILISTARIHI]) + u' ' + metin(AYRILISSAATI);

    d = {metin(TCKIMLIKNO),
         metin(ADI),
         metin(SOYADI),
         metin(BABAADI),
         anaAdi,
         metin(DOGUMYERI),
         yilAyGun(deger[DOGUMTARIHI]),
         metin(UYRUK),
         metin(KIMLIKBELGESITURU),
         metin(SERINO),
         metin(NUFKAYIL),
         metin(NUFKAYILCE),
         metin(NUFKAYKOY),
         metin(CINSIYET),
         metin(MESLEGI),
         metin(IKAMETADRESI),
         yilAyGun(deger[GELISTARIHI]) + u' ' + metin(GELISSAATI),
         ayrilis,
         metin(ODANO),
         metin(ARABAPLAKASI),
         metin(CILTNO),
         metin(AILENO),
         metin(SIRANO),
         metin(MEDENIHALI)};
}

void kisiDegerleri(const QVariantMap &kayit, KisiDegerleri &d)
{
    const QStringList &kolonlar = egmKolonlari();
    QVariant degerler[kKolonSayisi];
    for (int i = 0; i < kKolonSayisi; ++i)
        degerler[i] = kayit.value(kolonlar.at(i));
    kisiDegerleri(degerler, d);
}

// Calls satirEkle for every body line, <Konaklama to </Konaklama>, in order, with the line's
// pieces, which last until the call returns.
template <typename SatirEkle> void govdeyiUret(const EgmGirdi &girdi, SatirEkle &&satirEkle)
{
    satirEkle({u"<Konaklama"_s});
    satirEkle({u"   TesisKodu=\""_s, dosyaDegeri(girdi.tahsisKodu), kTirnak});
    const QString tarih = egmYilAyGun(girdi.olusturma.date().toString(Formats::kDateText));
    const QString saat = girdi.olusturma.time().toString(Formats::kTimeText);
    satirEkle({u"   Tarih=\""_s, tarih, u" "_s, saat, kTirnak});
    satirEkle({u"   GonderenProgram=\"KavroOtel\""_s});
    satirEkle({u"   GonderenProgramVersiyon=\"4.0.2\">"_s});

    const QStringList &adlar = egmKisiNitelikleri();
    const QString kisiBasi = u"   <Kisi"_s;
    int siraNo = 0;
    KisiDegerleri degerler;
    const auto kisi = [&](const auto &kayit) {
        satirEkle({kisiBasi});
        kisiNiteligi(satirEkle, adlar.at(0), QString::number(++siraNo), false);
        kisiDegerleri(kayit, degerler);
        for (int i = 0; i < kDegerSayisi; ++i)
            kisiNiteligi(satirEkle, adlar.at(i + 1), degerler[i], i + 1 == kDegerSayisi);
    };
    if (girdi.degerKaynagi) {
        girdi.degerKaynagi([&kisi](const QVariant *kayit) { kisi(kayit); });
    } else if (girdi.kayitKaynagi) {
        girdi.kayitKaynagi([&kisi](const QVariantMap &kayit) { kisi(kayit); });
    } else {
        for (const QVariantMap &kayit : girdi.kayitlar)
            kisi(kayit);
    }

    satirEkle({u"       </Konaklama>"_s});
}

QString dosyaHatasi(const QString &yol, const QString &neden)
{
    return u"%1 dosyası oluşturulamadı.\n%2"_s.arg(yol, neden);
}

} // namespace

QString egmYilAyGun(const QString &tarihMetni)
{
    return tarihMetni.mid(6, 4) + u'-' + tarihMetni.mid(3, 2) + u'-' + tarihMetni.mid(0, 2);
}

QString egmDosyaAdi(const QDate &gonderimTarihi)
{
    return egmYilAyGun(gonderimTarihi.toString(Formats::kDateText)) + u".xml"_s;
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

const QStringList &egmKisiNitelikleri()
{
    static const QStringList adlar = {
        u"SiraNo"_s,
        u"TCKimlikNo"_s,
        u"Adi"_s,
        u"Soyadi"_s,
        u"BabaAdi"_s,
        u"AnaAdi"_s,
        u"DogumYeri"_s,
        u"DogumTarihi"_s,
        u"Uyrugu"_s,
        u"KimlikBelgesiTuru"_s,
        u"KimlikSeriNo"_s,
        u"NufusaKayitliOlduguIl"_s,
        u"NufusaKayitliOlduguIlce"_s,
        u"NufusaKayitliOlduguMahalle"_s,
        u"Cinsiyet"_s,
        u"Isi"_s,
        u"IkametAdresi"_s,
        u"GelisTarihi"_s,
        u"AyrilisTarihi"_s,
        u"VerilenOdaNo"_s,
        u"AracPlakaNo"_s,
        u"NufusCilt"_s,
        u"NufusAileSira"_s,
        u"NufusSiraNo"_s,
        u"MedeniHali"_s,
    };
    return adlar;
}

QStringList egmGovdeSatirlari(const EgmGirdi &girdi)
{
    QStringList satirlar;
    govdeyiUret(girdi, [&satirlar](Parcalar parcalar) {
        QString satir;
        ekle(satir, parcalar);
        satirlar << satir;
    });
    return satirlar;
}

QStringList egmDegisenDegerler(const QVariantMap &kayit)
{
    QStringList sonuc;
    KisiDegerleri degerler;
    kisiDegerleri(kayit, degerler);
    for (int i = 0; i < kDegerSayisi; ++i) {
        const QString yazilan = latin5Yazimi(degerler[i]);
        if (yazilan != degerler[i])
            sonuc << egmKisiNitelikleri().at(i + 1) + u": "_s + yazilan;
    }
    return sonuc;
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

QStringList EgmSonuc::bodyLines() const
{
    return bodyText.isEmpty() ? QStringList() : bodyText.split(u'\n');
}

EgmSonuc EgmDosyasiOlustur(const EgmGirdi &girdi, const QString &klasor)
{
    EgmSonuc sonuc;
    QString hata;
    QString yol;
    // An empty folder would put the notification into whatever the working folder happens to be.
    if (klasor.trimmed().isEmpty())
        hata = u"EGM dosyasının oluşturulacağı klasör belirtilmemiş."_s;
    else if (!girdi.gonderimTarihi.isValid())
        hata = u"Gönderim tarihi geçersiz."_s;
    else
        yol = QDir::toNativeSeparators(QDir(klasor).filePath(egmDosyaAdi(girdi.gonderimTarihi)));
    if (hata.isEmpty() && !QFileInfo(klasor).isDir())
        hata = dosyaHatasi(yol, systemErrorText(ENOENT));

    // The digest heads the file but covers the body after it: the head goes first with a
    // stand-in of the digest's fixed length, the body is streamed and digested behind it, and
    // the digest is put in its place at the end, so a day's lines are never all held in memory
    // nor written twice. Written beside the target and renamed over it when complete: a failure
    // leaves the earlier file of the day as it was, never a half-written one.
    SafeFile dosya(yol);
    dosya.setPermissions(0640);
    QByteArray tampon;
    constexpr qsizetype kTamponBoyu = 1 << 16;
    tampon.reserve(kTamponBoyu + 4096);
    const QString ozetBasi = QString::fromUtf16(kEgmBildirimSatiri) + kSatirSonu + u"<?hash "_s;
    iso88599Ekle(tampon, ozetBasi);
    const qint64 ozetYeri = tampon.size();
    tampon.append(32, '0');
    tampon += "?>\r\n";
    bool yaziliyor = hata.isEmpty() && dosya.open(QIODevice::WriteOnly);
    const auto tamponuYaz = [&] {
        if (yaziliyor && dosya.write(tampon) != tampon.size())
            yaziliyor = false;
        tampon.clear();
    };
    Md5Ozetleyici ozet;
    // Lines are gathered before they are digested and encoded: a line is a few dozen
    // characters, and both go much faster over whole blocks.
    QString parca;
    parca.reserve(kTamponBoyu + 4096);
    const auto parcayiIsle = [&] {
        ozet.ekle(parca);
        if (yaziliyor)
            iso88599Ekle(tampon, parca);
        parca.truncate(0);
        if (tampon.size() >= kTamponBoyu)
            tamponuYaz();
    };
    govdeyiUret(girdi, [&](Parcalar parcalar) {
        if (girdi.govdeSatirlariniVer)
            ekle(sonuc.bodyText, parcalar, u"\n");
        ekle(parca, parcalar, kSatirSonu);
        if (parca.size() >= kTamponBoyu)
            parcayiIsle();
    });
    sonuc.bodyText.chop(1); // the line feed after the last line
    parcayiIsle();
    tamponuYaz();
    if (!hata.isEmpty()) {
        sonuc.error = hata;
        return sonuc;
    }
    // Hexadecimal digits are one byte each in the code page, so the digest fills the stand-in.
    const QByteArray ozetBaytlari = iso88599Kodla(TurkceBuyukHarf(ozet.sonuc()));
    if (!yaziliyor || ozetBaytlari.size() != 32 || !dosya.seek(ozetYeri) ||
        dosya.write(ozetBaytlari) != ozetBaytlari.size() || !dosya.commit()) {
        const int neden = dosya.systemError();
        dosya.cancelWriting();
        sonuc.error = dosyaHatasi(yol, neden != 0 ? systemErrorText(neden) : dosya.errorString());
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
