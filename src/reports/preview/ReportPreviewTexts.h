#pragma once

#include <QString>

// The preview's own texts, in one place.
namespace ReportPreviewTexts {
inline QString print()
{
    return QStringLiteral("Yazdır");
}
inline QString exportPdf()
{
    return QStringLiteral("PDF Olarak Kaydet");
}
inline QString zoomIn()
{
    return QStringLiteral("Yakınlaştır");
}
inline QString zoomOut()
{
    return QStringLiteral("Uzaklaştır");
}
inline QString firstPage()
{
    return QStringLiteral("İlk Sayfa");
}
inline QString previousPage()
{
    return QStringLiteral("Önceki Sayfa");
}
inline QString nextPage()
{
    return QStringLiteral("Sonraki Sayfa");
}
inline QString lastPage()
{
    return QStringLiteral("Son Sayfa");
}
inline QString pageOf()
{
    return QStringLiteral("/ %1");
}
inline QString pageLabel()
{
    return QStringLiteral("Sayfa:");
}
inline QString zoomLabel()
{
    return QStringLiteral("Yakınlık:");
}
inline QString emptyReport()
{
    return QStringLiteral("Raporda sayfa yok.");
}
inline QString warningsTitle()
{
    return QStringLiteral("Uyarılar");
}
inline QString warningsSummary()
{
    return QStringLiteral("Bu raporda %1 uyarı var: %2");
}
inline QString pdfFilter()
{
    return QStringLiteral("PDF dosyaları (*.pdf)");
}
inline QString pdfSaveTitle()
{
    return QStringLiteral("PDF Olarak Kaydet");
}
inline QString errorTitle()
{
    return QStringLiteral("Hata");
}
inline QString windowTitle()
{
    return QStringLiteral("Önizleme");
}
inline QString printing()
{
    return QStringLiteral("Yazdırılıyor...");
}
inline QString openReport()
{
    return QStringLiteral("Aç");
}
inline QString saveReport()
{
    return QStringLiteral("Kaydet");
}
inline QString preparedFilter()
{
    return QStringLiteral("Hazır rapor dosyaları (*.fpx)");
}
inline QString openTitle()
{
    return QStringLiteral("Hazır Rapor Aç");
}
inline QString saveTitle()
{
    return QStringLiteral("Hazır Raporu Kaydet");
}
inline QString find()
{
    return QStringLiteral("Bul");
}
inline QString findPlaceholder()
{
    return QStringLiteral("Aranacak metin");
}
inline QString notFound()
{
    return QStringLiteral("\"%1\" bulunamadı.");
}
inline QString outline()
{
    return QStringLiteral("Ana Hatlar");
}
inline QString outlinePage()
{
    return QStringLiteral("Sayfa %1");
}
inline QString thumbnails()
{
    return QStringLiteral("Küçük Resimler");
}
inline QString pageSetup()
{
    return QStringLiteral("Sayfa Ayarları");
}
inline QString pageWidth()
{
    return QStringLiteral("Sayfa Genişliği");
}
inline QString wholePage()
{
    return QStringLiteral("Tüm Sayfa");
}
inline QString exportMenu()
{
    return QStringLiteral("Dışa Aktar");
}
} // namespace ReportPreviewTexts
