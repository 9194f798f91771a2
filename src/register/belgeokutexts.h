/*
 * Shared constants, declared inline so every file that includes this header uses the same QString
 * and QColor objects. Texts with %1 or %2 are templates: the caller fills them with QString::arg,
 * and the argument order matches the placeholders.
 */
#pragma once

#include <QColor>
#include <QString>

// Every text of reading an identity document's zone into the check-in window, in one place.
namespace BelgeOkuTexts {

inline const QString kBelgedenOku = QStringLiteral("Belgeden Oku");
// The dialog's title is the same text as the "Belgeden Oku" action, so changing kBelgedenOku
// changes both.
inline const QString kBaslik = kBelgedenOku;
inline const QString kResimdenOku = QStringLiteral("Resimden Oku");
inline const QString kResimOkunuyor = QStringLiteral("Resim okunuyor...");
inline const QString kIptal = QStringLiteral("İptal");
inline const QString kAktar = QStringLiteral("Aktar");
inline const QString kAciklama =
    QStringLiteral("Belgenin alt kısmındaki makine okunur satırları okuyucudan okutun, yazın ya "
                   "da yapıştırın:");
inline const QString kBekleniyor = QStringLiteral("Makine okunur alan bekleniyor.");
inline const QString kSonGecerlilikTarihi = QStringLiteral("Son Geçerlilik Tarihi");
inline const QString kSuresiDolmus = QStringLiteral(" (süresi dolmuş)");
inline const QString kKisiselNo = QStringLiteral("Kişisel No");
inline const QString kBilesik = QStringLiteral("bileşik denetim hanesi");
// %1 takes the names of the check digits that failed, kBilesik among them.
inline const QString kDenetimYanlis = QStringLiteral("Denetim hanesi tutmuyor: %1.");
inline const QString kDenetimDogru = QStringLiteral("Denetim haneleri doğru (%1).");
inline const QString kBelgeSuresiDolmus = QStringLiteral("Belgenin geçerlilik süresi dolmuş.");
inline const QString kSupheliVar =
    QStringLiteral("Resimden okunan satırlarda şüpheli karakterler var; belgeyle karşılaştırın.");
// %1 is the nationality code read from the document.
inline const QString kListedeYok = QStringLiteral("%1: ülke listesinde yok, seçiniz");
inline const QString kUyrukSeciniz =
    QStringLiteral("Belgedeki uyruk kodu (%1) ülke listesinde bulunamadı. Lütfen uyruğu "
                   "listeden seçiniz.");
inline const QString kYineDeAktar = QStringLiteral(
    "Belgenin denetim haneleri tutmuyor ya da okunan karakterler şüpheli. Bilgiler yine de "
    "aktarılsın mı?");
inline const QString kResimDosyalari =
    QStringLiteral("Resimler (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.pbm *.pgm *.ppm)");
// The serial-port code fills this as arg(name, errorString()): %1 is the port name given in the
// settings and %2 is QSerialPort's reason. The result is kept and shown in the dialog as an error.
inline const QString kPortAcilamadi =
    QStringLiteral("Belge okuyucunun bağlı olduğu seri port (%1) açılamadı: %2");
// %1 is the port's name. The dialog shows it as information, not as an error.
inline const QString kOkuyucuPortu = QStringLiteral("Belge okuyucu: %1");
inline const QColor kKirmizi = QColor(Qt::red);

} // namespace BelgeOkuTexts
