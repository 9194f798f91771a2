#pragma once

#include <QString>

// The report container's own texts, in one place.
namespace RaporTexts {
inline QString damagedTemplate()
{
    return QStringLiteral("Rapor şablonu okunamadı.");
}
inline QString refusedCaption()
{
    return QStringLiteral("Uyarı");
}
inline QString designerMissing()
{
    return QStringLiteral("Rapor tasarımcısı bu sürümde yok; şablon önizleme olarak açıldı. "
                          "Şablon dosyası: %1");
}
inline QString preparing()
{
    return QStringLiteral("Rapor hazırlanıyor...");
}
inline QString preparedPages()
{
    return QStringLiteral("Rapor hazırlanıyor... %1 sayfa hazır.");
}
inline QString cancel()
{
    return QStringLiteral("İptal");
}
} // namespace RaporTexts
