/*
 * Holds every caption, menu entry, message, message template and SQL select that the main window
 * shows or runs, as inline const QStrings. Being C++17 inline variables, each one has a single
 * definition shared by every file that includes the header, so no separate source file is needed.
 * The strings are grouped by where they appear. Entries holding %1, %2 or %3 are templates that
 * the caller fills with QString::arg. Entries holding :name are SQL placeholders that the caller
 * binds before the query runs.
 */
#pragma once

#include <QString>

// Every text the main window shows, in one place.
namespace AnaFormTexts {

inline const QString kTitle = QStringLiteral("Kavro Yazılım  - Ardemo Programı 4.0.2");

// Toolbar
inline const QString kKonaklayanlar = QStringLiteral("Konaklayanlar");
inline const QString kAyrilanlar = QStringLiteral("Ayrılanlar");
inline const QString kEmniyetDosyasi = QStringLiteral("Emniyet Dosyası Oluştur (XML)");
inline const QString kTanimlar = QStringLiteral("Tanımlar");
inline const QString kKullanimBilgisi = QStringLiteral("Kullanım Bilgisi");
inline const QString kYardim = QStringLiteral("Yardım");
inline const QString kProgramdanCikis = QStringLiteral("Programdan Çıkış");

// "Tanımlar" menu
inline const QString kTesisTanimlari = QStringLiteral("Tesis Tanımları");
inline const QString kKullaniciTanimlari = QStringLiteral("Kullanıcı Tanımları");
inline const QString kIlTanimlari = QStringLiteral("İl Tanımları");
inline const QString kIlceTanimlari = QStringLiteral("İlçe Tanımları");
inline const QString kUlkeTanimlari = QStringLiteral("Ülke Tanımları");
inline const QString kYedekleme = QStringLiteral("Yedekleme");
inline const QString kCiktiTasarla = QStringLiteral("Çıktı Tasarla");

// "Yardım" menu
inline const QString kHakkinda = QStringLiteral("Kavro Yazılım  Hakkında");
inline const QString kMakerWebPage = QStringLiteral("Kavro Yazılım Web Sayfası");
// Starts with a space, so it can be appended straight after a name. For example, a name X plus
// this suffix reads "X Web Sayfası".
inline const QString kWebPageSuffix = QStringLiteral(" Web Sayfası");
inline const QString kMailGonder = QStringLiteral("Kavro Yazılım'a E-Mail Gönder");
inline const QString kCalistigiKlasor = QStringLiteral("Programın Çalıştığı Klasör");
inline const QString kMailSubject = QStringLiteral("Kavro Yazilim Ardemo Hakkinda...");
// Ends with " :" so that a value can follow it on the same line.
inline const QString kCalistigiKlasorMesaj = QStringLiteral("Programın Çalıştığı Klasör :");

// Header strip of the current guests
inline const QString kGiris = QStringLiteral("<< GİRİŞ");
inline const QString kKonaklayanGiris = QStringLiteral("Konaklayan Giriş >>");
inline const QString kGuncelle = QStringLiteral("Güncelle");
inline const QString kKayitSil = QStringLiteral("Kayıt Sil");
inline const QString kKonaklayanCikis = QStringLiteral("<< Konaklayan Çıkış");
inline const QString kKimlikSorgula = QStringLiteral("Kimlik Sorgula");
inline const QString kExceleAktar = QStringLiteral("Excel'e Aktar");
inline const QString kKayitAra = QStringLiteral("Kayıt Ara");

// Header strip of the departed guests
inline const QString kCikis = QStringLiteral("ÇIKIŞ >>");
inline const QString kCikisiGeriAl = QStringLiteral("<< Çıkışı Geri Al");
inline const QString kCikisiGeriAlHint = QStringLiteral("Müşteri çıkış işleminin geri alınması");
inline const QString kBugunAyrilanlar = QStringLiteral("Bugün Ayrılanlar");
inline const QString kAyrilanlarinTumu = QStringLiteral("Ayrılanların Tümü");
inline const QString kListeyiYazdir = QStringLiteral("Listeyi Yazdır");

// "Kimlik Sorgula" menu and the population registry's pages
inline const QString kTcSorgulama = QStringLiteral("T.C. Kimlik No Sorgulama");
inline const QString kTcDogrulama = QStringLiteral("T.C. Kimlik No Doğrulama");
inline const QString kYabanciSorgulama = QStringLiteral("Yabancı Kimlik No Sorgulama");
// The host and the three paths are kept apart and joined when used. Each path begins with a slash,
// so the host followed by one path forms a whole address without adding a separator.
inline const QString kNviHost = QStringLiteral("https://tckimlik.nvi.gov.tr");
inline const QString kTcSorgulamaPath = QStringLiteral("/Web/QueryIdentityNumber.aspx");
inline const QString kTcDogrulamaPath = QStringLiteral("/Web/VerifyIdentityNumber.aspx");
inline const QString kYabanciSorgulamaPath = QStringLiteral("/web/ForeignQueryIdentityNumber.aspx");

// Context menu of the list
inline const QString kPopupKonaklayanGiris = QStringLiteral("Konaklayan Giriş ");
inline const QString kPopupKonaklayanCikis = QStringLiteral("Konaklayan Çıkış");

// The lists
inline const QString kFilterPrompt =
    QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın.");

// Detail panels
inline const QString kKonaklayanBilgileri = QStringLiteral("KONAKLAYAN  BİLGİLERİ");
inline const QString kKimlikBilgileri = QStringLiteral("KİMLİK BİLGİLERİ");
inline const QString kNufusBilgileri = QStringLiteral("NÜFUS BİLGİLERİ");
inline const QString kDigerBilgiler = QStringLiteral("DİĞER BİLGİLER");

// Messages
inline const QString kBilgi = QStringLiteral("Bilgi");
// These are short captions for message boxes, as the titles above the longer sentences below.
inline const QString kOnay = QStringLiteral("Onay");
inline const QString kUyari = QStringLiteral("Uyarı");
inline const QString kDegistirilecekYok = QStringLiteral("Değiştirilecek kayıt bulunamadı !");
inline const QString kSilinecekYok = QStringLiteral("Silinecek kayıt bulunamadı !");
inline const QString kCikisYapilacakYok = QStringLiteral("Çıkış yapılacak kayıt bulunamadı !");
inline const QString kSilmeSorusu = QStringLiteral("Seçili Kişiyi Silmek İstiyor musunuz?");
// Filled in order by arg. %1 is the room, and %2 and %3 are the two parts that follow the dash.
// For example, arg("12", "A", "B") gives "Oda 12 - A B".
inline const QString kSilinecekKisi = QStringLiteral("Oda %1 - %2 %3");
inline const QString kCikisSorusu = QStringLiteral("Programdan çıkmak istiyor musunuz?");
inline const QString kSilinemedi = QStringLiteral("Kayıt silinemedi.");
inline const QString kGeriAlinamadi = QStringLiteral("Çıkış geri alınamadı.");
inline const QString kDikkat = QStringLiteral("Dikkat");
inline const QString kKayitBulunamadi = QStringLiteral("Kayıt bulunamadı !");
inline const QString kGeriAlmaSorusu =
    QStringLiteral("Seçili kişiyi tesise geri almayı onaylıyor musunuz?");
inline const QString kGeriAlindi = QStringLiteral("Seçili kayıt geri alındı.");
// A sentence without the error's own text, which can be shown alongside the failure's details.
inline const QString kListeYuklenemedi = QStringLiteral("Liste veritabanından okunamadı.");
// While a long list is still being read; %1 is the count read so far.
inline const QString kYukleniyor = QStringLiteral("Yükleniyor: %1 kayıt");
inline const QString kExcelYazilamadi = QStringLiteral("Excel dosyası yazılamadı.");
// Follows the Qt file-dialog filter form: a description, then a wildcard pattern in parentheses.
inline const QString kExcelFilter = QStringLiteral("Microsoft Excel Belgesi (*.xls)");
// Has no leading dot, unlike the pattern in the filter above.
inline const QString kExcelSuffix = QStringLiteral("xls");

// Current-guest select
inline const QString kKonaklayanlarSql = QStringLiteral("Select * from Kimlik where durumu='0'");
inline const QString kAyrilanlarSql = QStringLiteral("Select * From Kimlik where durumu=:durum");
// Both :durum and :ayrilis must be bound before the query runs. ayrilistarihi is compared for
// equality, so only rows whose departure date matches the bound value exactly are returned.
inline const QString kBugunAyrilanlarSql =
    QStringLiteral("Select * From Kimlik where durumu=:durum and ayrilistarihi=:ayrilis");

} // namespace AnaFormTexts
