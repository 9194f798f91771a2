#include "TemplateFile.h"

#include "GzipCodec.h"
#include "ReportLimits.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"
#include "safefile.h"

#include <QFile>
#include <QFileInfo>

TemplateFile::LoadResult TemplateFile::load(const QString &path, ReportTemplate &report)
{
    report = ReportTemplate();
    LoadResult result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        result.status = LoadStatus::Missing;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = LoadStatus::Damaged;
        result.error =
            QStringLiteral("Şablon dosyası açılamadı: %1\n%2").arg(path, file.errorString());
        return result;
    }
    // One byte past the bound is enough to refuse the file without reading all of it
    return loadFromData(file.read(ReportLimits::templateBytes + 1), report);
}

TemplateFile::LoadResult TemplateFile::loadFromData(const QByteArray &data, ReportTemplate &report)
{
    report = ReportTemplate();
    LoadResult result;
    QByteArray xml = data;
    const bool inflated = GzipCodec::isGzip(data);
    const bool readable =
        !inflated || GzipCodec::decompress(data, xml, ReportLimits::templateBytes);
    if (xml.size() > ReportLimits::templateBytes) {
        result.status = LoadStatus::Damaged;
        result.error = QStringLiteral("Şablon dosyası çok büyük: en çok %1 MB okunur%2.")
                           .arg(ReportLimits::templateBytes / (1024 * 1024))
                           .arg(inflated ? QStringLiteral(" (açılmış hâliyle)") : QString());
        return result;
    }
    if (!readable) {
        result.status = LoadStatus::Damaged;
        result.error = QStringLiteral("Sıkıştırılmış şablon dosyası bozuk.");
        return result;
    }
    TemplateReader reader;
    if (!reader.read(xml, report, &result.error)) {
        report = ReportTemplate();
        result.status = LoadStatus::Damaged;
        return result;
    }
    result.status = LoadStatus::Loaded;
    result.warnings = reader.warnings();
    ReportLimits::shortenWarnings(result.warnings);
    return result;
}

bool TemplateFile::save(const ReportTemplate &report, const QString &path, QString *error,
                        bool compressed)
{
    QByteArray data = TemplateWriter().write(report);
    if (compressed)
        data = GzipCodec::compress(data);
    return writeFileSafely(path, data, error);
}
