#pragma once

#include <QColor>
#include <QString>

// Every text the check-in window shows, in one place.
namespace KimlikTexts {

inline const QString kTitle = QStringLiteral("Konaklayan Kimlik Bilgi Girişi");
inline const QString kBaslik = QStringLiteral("Konaklayan Kimlik Bilgileri :");
inline const QString kYardim1 =
    QStringLiteral("Bu ekranda konaklayanlara ait kimlik bilgilerininin girşi yapılır.");
inline const QString kYardim2 = QStringLiteral("Yeni kimlik ekleyip var olan kimlik bilgisini "
                                               "düzenler veya kimlik bilgisini sile bilirsiniz.");

// Legend of the caption colours
inline const QString kZorunlu = QStringLiteral("Doldurulması Zorunlu Alan");
inline const QString kZorunluTc = QStringLiteral("Doldurulması Zorunlu Alan (Sade. Türk Vat.için)");
inline const QString kZorunluDegil = QStringLiteral("Zorunlu Değil");
inline const QColor kZorunluRenk = QColor(Qt::red);
inline const QColor kZorunluTcRenk = QColor(Qt::blue);

// Pages
inline const QString kGenelBilgiler = QStringLiteral("Genel Bilgiler");
inline const QString kDetayBilgileri = QStringLiteral("Detay Bilgileri");

// First page
inline const QString kGelisTarihi = QStringLiteral("Geliş Tarihi");
inline const QString kGelisSaati = QStringLiteral("Geliş Saati");
inline const QString kOdaNo = QStringLiteral("Oda No");
inline const QString kKimlikBilgileri = QStringLiteral("KİMLİK BİLGİLERİ");
inline const QString kUyrugu = QStringLiteral("Uyruğu");
inline const QString kCinsiyeti = QStringLiteral("Cinsiyeti");
inline const QString kKimlikBelgesiTuru = QStringLiteral("Kimlik Belgesi Türü");
inline const QString kKimlikSeriNo = QStringLiteral("Kimlik Seri No");
inline const QString kTcKimlikNo = QStringLiteral("TC.Kimlik No");
inline const QString kAdi = QStringLiteral("Adı");
inline const QString kSoyadi = QStringLiteral("Soyadı");
inline const QString kBabaAdi = QStringLiteral("Baba Adı");
inline const QString kAnaAdi = QStringLiteral("Ana Adı");
inline const QString kDogumTarihi = QStringLiteral("Doğum Tarihi ");
inline const QString kKayitliIl = QStringLiteral("Kayıtlı Olduğu İl");
inline const QString kKayitliIlce = QStringLiteral("Kayıtlı Olduğu İlçe");
inline const QString kIkametgahAdresi = QStringLiteral("İkametgah Adresi");

// Second page
inline const QString kNufusBilgileri = QStringLiteral("NÜFUS BİLGİLERİ");
inline const QString kDogumYeri = QStringLiteral("Doğum Yeri");
inline const QString kMedeniHali = QStringLiteral("Medeni Hali");
inline const QString kMahalleKoy = QStringLiteral("K. Olduğu Mahalle/Köy");
inline const QString kCiltNo = QStringLiteral("Nüfus Cilt No");
inline const QString kAileSiraNo = QStringLiteral("Nüfus Aile Sıra No");
inline const QString kSiraNo = QStringLiteral("Nüfus Sıra No");
inline const QString kDigerBilgiler = QStringLiteral("DİĞER BİLGİLER");
inline const QString kEvTelefonu = QStringLiteral("Ev Telefonu ");
inline const QString kIsTelefonu = QStringLiteral("İş Telefonu");
inline const QString kCepTelefonu = QStringLiteral("Cep Telefonu");
inline const QString kMeslegi = QStringLiteral("Mesleği");
inline const QString kAracPlakaNo = QStringLiteral("Araç Plaka No");
inline const QString kReferansi = QStringLiteral("Referansı");
inline const QString kEmailAdresi = QStringLiteral("E-Mail Adresi");
inline const QString kOzelNotlar = QStringLiteral("Özel Notlar");

// Pick lists
inline const QString kErkek = QStringLiteral("ERKEK");
inline const QString kBayan = QStringLiteral("BAYAN");
inline const QString kPasaport = QStringLiteral("Pasaport");
inline const QString kAbKimligi = QStringLiteral("Avrupa Birliği Kimliği");
inline const QString kNufusCuzdani = QStringLiteral("Nüfus Hüviyet Cüzdanı");
inline const QString kEhliyet = QStringLiteral("Ehliyet");
inline const QString kDiger = QStringLiteral("Diğer");
inline const QString kEvli = QStringLiteral("EVLİ");
inline const QString kBekar = QStringLiteral("BEKAR");

// Lookup column titles
inline const QString kUlke = QStringLiteral("Ülke");
inline const QString kKodu = QStringLiteral("Kodu");

// Buttons
inline const QString kYeniKayit = QStringLiteral("&Yeni Kayıt");
inline const QString kKayitSil = QStringLiteral("Kayıt &Sil");
inline const QString kKaydet = QStringLiteral("&Kaydet");
inline const QString kVazgec = QStringLiteral("&Vazgeç");

// Messages
inline const QString kUyari = QStringLiteral("Uyarı");
inline const QString kOnay = QStringLiteral("Onay");
inline const QString kTcYanlis = QStringLiteral("T.C. Kimlik No Yanlış Lütfen Kontrol Ediniz.");
inline const QString kEksikBilgi = QStringLiteral("Eksik Bilgi Girdiniz!");
inline const QString kKaydedildi = QStringLiteral("Bilgiler kaydedildi.");
inline const QString kSilinecekYok = QStringLiteral("Silinecek kayıt bulunamadı !");
inline const QString kSilmeSorusu = QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?");
inline const QString kSilindi = QStringLiteral("Seçili kayıt silindi !");
inline const QString kVazgecSorusu =
    QStringLiteral("Yapılan değişiklikler kaydedilmeyecek. Vazgeçmek istiyor musunuz?");
inline const QString kVeriTabaniHatasi = QStringLiteral("Veri tabanı işlemi yapılamadı.");

inline const QString kTc = QStringLiteral("TC");

} // namespace KimlikTexts
