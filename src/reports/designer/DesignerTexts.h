/*
 * Gathers the designer's user-facing Turkish texts as inline functions, each returning a fresh
 * QString, so dialogs and menus share one wording. Most are fixed. openFailed and askRemovePage
 * fill %1 with the name passed in, and the two kind-name functions map each band or object kind to
 * its display name.
 */
#pragma once

#include "ReportBand.h"
#include "ReportObject.h"

#include <QString>

// The designer's own texts, in one place.
namespace DesignerTexts {
inline QString title()
{
    return QStringLiteral("Rapor Tasarımcısı");
}
inline QString untitled()
{
    return QStringLiteral("Adsız");
}
inline QString templateFilter()
{
    // Uses Qt file dialog filter syntax: entries are separated by ;; and each entry lists its
    // patterns in brackets. The first entry offers .fr3 template files and the second offers all
    // files.
    return QStringLiteral("Rapor şablonları (*.fr3);;Tüm dosyalar (*)");
}
inline QString pictureFilter()
{
    return QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp);;Tüm dosyalar (*)");
}
inline QString saveFailed()
{
    return QStringLiteral("Rapor şablonu kaydedilemedi.");
}
inline QString askSave()
{
    return QStringLiteral("Şablondaki değişiklikler kaydedilsin mi?");
}
inline QString pageSetup()
{
    return QStringLiteral("Sayfa ayarları");
}
inline QString noBand()
{
    return QStringLiteral("Nesne eklemek için önce bir bant ekleyin.");
}
inline QString openFailed(const QString &name)
{
    // arg puts the file name in place of %1, so the message names the template that could not be
    // opened.
    return QStringLiteral("%1 şablonu açılamadı.").arg(name);
}
inline QString fileMissing()
{
    return QStringLiteral("Dosya bulunamadı.");
}
inline QString lastPage()
{
    // Shown when a removal would take the template's last page, which the document keeps.
    return QStringLiteral("Şablonun son sayfası silinemez.");
}
inline QString askRemovePage(const QString &name)
{
    // Asks whether the named page should be deleted together with all its bands and objects; %1 is
    // the page name.
    return QStringLiteral("%1 sayfası bütün bantları ve nesneleriyle silinsin mi?").arg(name);
}
inline QString previewRefused()
{
    return QStringLiteral("Rapor hazırlanamadı.");
}

// Unsupported breaks out of the switch, as any value outside the enum would, and both get the
// generic unsupported-band name.
inline QString bandKindName(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::ReportTitle:
        return QStringLiteral("Rapor Başlığı");
    case ReportBand::Kind::ReportSummary:
        return QStringLiteral("Rapor Özeti");
    case ReportBand::Kind::PageHeader:
        return QStringLiteral("Sayfa Başlığı");
    case ReportBand::Kind::PageFooter:
        return QStringLiteral("Sayfa Altlığı");
    case ReportBand::Kind::ColumnHeader:
        return QStringLiteral("Sütun Başlığı");
    case ReportBand::Kind::ColumnFooter:
        return QStringLiteral("Sütun Altlığı");
    case ReportBand::Kind::Header:
        return QStringLiteral("Başlık");
    case ReportBand::Kind::Footer:
        return QStringLiteral("Altlık");
    case ReportBand::Kind::MasterData:
        return QStringLiteral("Ana Veri");
    case ReportBand::Kind::GroupHeader:
        return QStringLiteral("Grup Başlığı");
    case ReportBand::Kind::GroupFooter:
        return QStringLiteral("Grup Altlığı");
    case ReportBand::Kind::Unsupported:
        break;
    }
    return QStringLiteral("Desteklenmeyen Bant");
}

// Follows the same pattern as bandKindName: each supported kind has its own name, while
// Unsupported or an unknown value gets the unsupported-object text.
inline QString objectKindName(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Memo:
        return QStringLiteral("Metin");
    case ReportObject::Kind::SysMemo:
        return QStringLiteral("Sistem Metni");
    case ReportObject::Kind::Line:
        return QStringLiteral("Çizgi");
    case ReportObject::Kind::Shape:
        return QStringLiteral("Şekil");
    case ReportObject::Kind::Picture:
        return QStringLiteral("Resim");
    case ReportObject::Kind::CheckBox:
        return QStringLiteral("Onay Kutusu");
    case ReportObject::Kind::Barcode:
        return QStringLiteral("Barkod");
    case ReportObject::Kind::RichText:
        return QStringLiteral("Zengin Metin");
    case ReportObject::Kind::Gradient:
        return QStringLiteral("Renk Geçişi");
    case ReportObject::Kind::Chart:
        return QStringLiteral("Grafik");
    case ReportObject::Kind::CrossTab:
        return QStringLiteral("Çapraz Tablo");
    case ReportObject::Kind::Unsupported:
        break;
    }
    return QStringLiteral("Desteklenmeyen Nesne");
}
} // namespace DesignerTexts
