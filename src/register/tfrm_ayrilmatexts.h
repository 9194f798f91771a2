#pragma once

#include <QString>

// Every text the check-out window shows, in one place.
namespace AyrilmaTexts {

inline const QString kTitle = QStringLiteral("Konaklayan Çıkış İşlemi");
inline const QString kAciklama = QStringLiteral("Aşağıdan çıkış işlemi seçiniz.");
inline const QString kSadeceSecili = QStringLiteral("Sadece Seçili Kayıt");
inline const QString kOdakilerinTumu = QStringLiteral("Odakilerin Tümü");
inline const QString kOdaNo = QStringLiteral("Oda No :");
inline const QString kCikisTarihi = QStringLiteral("Çıkış Tarihi :");
inline const QString kCikisSaati = QStringLiteral("Çıkış Saati :");
inline const QString kTamam = QStringLiteral("&Tamam");
inline const QString kIptal = QStringLiteral("İ&ptal");

inline const QString kDikkat = QStringLiteral("Dikkat");
inline const QString kBilgi = QStringLiteral("Bilgi");
inline const QString kSeciliSorusu =
    QStringLiteral("Seçili kişinin tesisten ayrılmasını onaylıyor musunuz?");
inline const QString kOdaSorusu =
    QStringLiteral("Odadaki kişilerin tesisten ayrılmasını onaylıyor musunuz?");
// The guest the window would check out, and the count under a whole room's names.
inline const QString kSeciliKisi = QStringLiteral("Oda %1 - %2 %3");
inline const QString kKisiSayisi = QStringLiteral("Kişi Sayısı : %1");
inline const QString kOdaBulunamadi = QStringLiteral("Konaklama listeside oda no bulunamadı !");
inline const QString kBaskaMasadaCikis =
    QStringLiteral("Bu konuğun çıkışı başka bir masada yapılmış.");
inline const QString kVeriTabaniHatasi = QStringLiteral("Veri tabanı işlemi yapılamadı.");

inline const QString kOdaSql =
    QStringLiteral("Select * from Kimlik where durumu='0' and odano=:oda");

} // namespace AyrilmaTexts
