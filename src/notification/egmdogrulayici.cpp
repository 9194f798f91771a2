#include "egmdogrulayici.h"

#include "egmdosyasi.h"
#include "iso88599.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QStringList &kisiNitelikleri()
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

// An attribute value as the builder writes it: no raw quote or less-than sign, an ampersand
// only as the start of a reference.
const QString kDeger = uR"((?:[^"<&]|&(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)*)"_s;

EgmDogrulama hata(const QString &metin)
{
    return EgmDogrulama{false, metin};
}

QString satirHatasi(qsizetype indeks, const QString &beklenen)
{
    return u"%1. satır hatalı; beklenen: %2"_s.arg(indeks + 1).arg(beklenen);
}

} // namespace

EgmDogrulama EgmDogrulayici::verify(const QByteArray &fileBytes)
{
    if (fileBytes.isEmpty())
        return hata(u"Dosya boş."_s);
    if (!fileBytes.endsWith("\r\n"))
        return hata(u"Dosya CR LF ile bitmiyor."_s);

    const QStringList satirlar =
        iso88599Coz(fileBytes.chopped(2)).split(u"\r\n"_s, Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        if (satirlar.at(i).contains(u'\r') || satirlar.at(i).contains(u'\n'))
            return hata(u"%1. satırın sonu CR LF değil."_s.arg(i + 1));
    }
    if (satirlar.size() < 8)
        return hata(u"Dosya eksik: %1 satır var, en az 8 gerekir."_s.arg(satirlar.size()));

    if (satirlar.at(0) != QString::fromUtf16(kEgmBildirimSatiri))
        return hata(satirHatasi(0, QString::fromUtf16(kEgmBildirimSatiri)));

    static const QRegularExpression ozetSatiri(u"^<\\?hash ([0-9A-F]{32})\\?>$"_s);
    const QRegularExpressionMatch ozetEslesme = ozetSatiri.match(satirlar.at(1));
    if (!ozetEslesme.hasMatch())
        return hata(satirHatasi(1, u"<?hash ve 32 büyük harfli onaltılık rakam"_s));

    static const QRegularExpression tesisKodu(u"^   TesisKodu=\"%1\"$"_s.arg(kDeger));
    static const QRegularExpression tarih(
        u"^   Tarih=\"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\"$"_s);
    if (satirlar.at(2) != u"<Konaklama"_s)
        return hata(satirHatasi(2, u"<Konaklama"_s));
    if (!tesisKodu.match(satirlar.at(3)).hasMatch())
        return hata(satirHatasi(3, u"TesisKodu niteliği"_s));
    if (!tarih.match(satirlar.at(4)).hasMatch())
        return hata(satirHatasi(4, u"Tarih niteliği (yyyy-aa-gg ss:dd:ss)"_s));
    if (satirlar.at(5) != u"   GonderenProgram=\"KavroOtel\""_s)
        return hata(satirHatasi(5, u"GonderenProgram niteliği"_s));
    if (satirlar.at(6) != u"   GonderenProgramVersiyon=\"4.0.2\">"_s)
        return hata(satirHatasi(6, u"GonderenProgramVersiyon niteliği"_s));

    static const QList<QRegularExpression> nitelikler = [] {
        QList<QRegularExpression> sonuc;
        const QStringList &adlar = kisiNitelikleri();
        for (qsizetype i = 0; i < adlar.size(); ++i) {
            const QString son = i + 1 == adlar.size() ? u"/>"_s : QString();
            sonuc << QRegularExpression(u"^       %1=\"%2\"%3$"_s.arg(adlar.at(i), kDeger, son));
        }
        return sonuc;
    }();

    const qsizetype sonSatir = satirlar.size() - 1;
    qsizetype i = 7;
    int siraNo = 0;
    while (i < sonSatir) {
        if (satirlar.at(i) == u"       </Konaklama>"_s)
            return hata(u"%1. satırdan sonra fazladan satır var."_s.arg(i + 1));
        if (satirlar.at(i) != u"   <Kisi"_s)
            return hata(satirHatasi(i, u"   <Kisi veya </Konaklama>"_s));
        ++siraNo;
        for (qsizetype k = 0; k < nitelikler.size(); ++k) {
            const qsizetype n = i + 1 + k;
            if (n >= sonSatir)
                return hata(u"%1. satırda başlayan Kisi öğesi eksik."_s.arg(i + 1));
            if (!nitelikler.at(k).match(satirlar.at(n)).hasMatch())
                return hata(satirHatasi(n, kisiNitelikleri().at(k) + u" niteliği"_s));
        }
        if (satirlar.at(i + 1) != u"       SiraNo=\"%1\""_s.arg(siraNo))
            return hata(satirHatasi(i + 1, u"SiraNo=\"%1\""_s.arg(siraNo)));
        i += 26;
    }
    if (satirlar.at(sonSatir) != u"       </Konaklama>"_s)
        return hata(satirHatasi(sonSatir, u"       </Konaklama>"_s));

    const QString dosyadaki = ozetEslesme.captured(1);
    const QString hesaplanan = egmOzet(satirlar.mid(2));
    if (dosyadaki != hesaplanan)
        return hata(
            u"Özet uyuşmuyor: dosyadaki %1, gövdenin özeti %2."_s.arg(dosyadaki, hesaplanan));

    return EgmDogrulama{true, {}};
}
