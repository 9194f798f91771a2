#pragma once

// The guest of the worked notification file and that file's exact lines, shared by the tests.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

namespace egmornek {

using namespace Qt::StringLiterals;

inline QVariantMap aliKaya()
{
    return {
        {u"ID"_s, 7},
        {u"TCKIMLIKNO"_s, u"11111111110"_s},
        {u"ADI"_s, u"ALİ"_s},
        {u"SOYADI"_s, u"KAYA"_s},
        {u"BABAADI"_s, u"HASAN"_s},
        {u"ANAADI"_s, u"AYŞE"_s},
        {u"DOGUMYERI"_s, u"ANKARA"_s},
        {u"DOGUMTARIHI"_s, QDate(1980, 3, 15)},
        {u"UYRUK"_s, u"TC"_s},
        {u"KIMLIKBELGESITURU"_s, u"N"_s},
        {u"SERINO"_s, u"A01 000001"_s},
        {u"NUFKAYIL"_s, u"ANKARA"_s},
        {u"NUFKAYILCE"_s, u"ÇANKAYA"_s},
        {u"NUFKAYKOY"_s, QVariant()},
        {u"CINSIYET"_s, u"E"_s},
        {u"MESLEGI"_s, u"MÜHENDİS"_s},
        {u"IKAMETADRESI"_s, u"KIZILAY MAH. ANKARA"_s},
        {u"GELISTARIHI"_s, QDate(2018, 7, 20)},
        {u"GELISSAATI"_s, QTime(14, 30, 0)},
        {u"AYRILISTARIHI"_s, QVariant()},
        {u"AYRILISSAATI"_s, QVariant()},
        {u"ODANO"_s, u"101"_s},
        {u"ARABAPLAKASI"_s, QVariant()},
        {u"CILTNO"_s, u"12"_s},
        {u"AILENO"_s, u"34"_s},
        {u"SIRANO"_s, u"56"_s},
        {u"MEDENIHALI"_s, u"E"_s},
        {u"DURUMU"_s, u"0"_s},
        {u"EVTELEFONU"_s, u"0312 000 00 00"_s},
        {u"OZELNOT"_s, u"not written"_s},
    };
}

inline QDateTime olusturma()
{
    return QDateTime(QDate(2018, 7, 20), QTime(21, 45, 10));
}

inline QStringList satirlar()
{
    return {
        u"<?xml version=\"1.0\" encoding=\"iso-8859-9\"?>"_s,
        u"<?hash 5FBAD723326EA3581300B06BBE449BA3?>"_s,
        u"<Konaklama"_s,
        u"   TesisKodu=\"12345\""_s,
        u"   Tarih=\"2018-07-20 21:45:10\""_s,
        u"   GonderenProgram=\"KavroOtel\""_s,
        u"   GonderenProgramVersiyon=\"4.0.2\">"_s,
        u"   <Kisi"_s,
        u"       SiraNo=\"1\""_s,
        u"       TCKimlikNo=\"11111111110\""_s,
        u"       Adi=\"ALİ\""_s,
        u"       Soyadi=\"KAYA\""_s,
        u"       BabaAdi=\"HASAN\""_s,
        u"       AnaAdi=\"AYŞE\""_s,
        u"       DogumYeri=\"ANKARA\""_s,
        u"       DogumTarihi=\"1980-03-15\""_s,
        u"       Uyrugu=\"TC\""_s,
        u"       KimlikBelgesiTuru=\"N\""_s,
        u"       KimlikSeriNo=\"A01 000001\""_s,
        u"       NufusaKayitliOlduguIl=\"ANKARA\""_s,
        u"       NufusaKayitliOlduguIlce=\"ÇANKAYA\""_s,
        u"       NufusaKayitliOlduguMahalle=\"\""_s,
        u"       Cinsiyet=\"E\""_s,
        u"       Isi=\"MÜHENDİS\""_s,
        u"       IkametAdresi=\"KIZILAY MAH. ANKARA\""_s,
        u"       GelisTarihi=\"2018-07-20 14:30:00\""_s,
        u"       AyrilisTarihi=\"\""_s,
        u"       VerilenOdaNo=\"101\""_s,
        u"       AracPlakaNo=\"\""_s,
        u"       NufusCilt=\"12\""_s,
        u"       NufusAileSira=\"34\""_s,
        u"       NufusSiraNo=\"56\""_s,
        u"       MedeniHali=\"E\"/>"_s,
        u"       </Konaklama>"_s,
    };
}

// The file's bytes spelled out without the library's encoder: the example needs only the four
// Turkish capitals beyond Latin-1's shared range.
inline QByteArray dosyaBaytlari()
{
    QByteArray sonuc;
    for (const QString &satir : satirlar()) {
        for (const QChar ch : satir) {
            switch (ch.unicode()) {
            case u'İ':
                sonuc += char(0xdd);
                break;
            case u'Ş':
                sonuc += char(0xde);
                break;
            case u'Ç':
                sonuc += char(0xc7);
                break;
            case u'Ü':
                sonuc += char(0xdc);
                break;
            default:
                Q_ASSERT(ch.unicode() < 0x80);
                sonuc += char(ch.unicode());
                break;
            }
        }
        sonuc += "\r\n";
    }
    return sonuc;
}

} // namespace egmornek
