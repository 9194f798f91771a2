#include "ReportDumpCommand.h"

#include "PreparedReportDumper.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "TsvDataLoader.h"

int reportDumpCommand(const QString &templatePath, const QString &dataTsvPath, QTextStream &out)
{
    ReportTemplate report;
    const TemplateFile::LoadResult loaded = TemplateFile::load(templatePath, report);
    if (loaded.status == TemplateFile::LoadStatus::Missing) {
        out << "error \"Şablon dosyası bulunamadı: " << templatePath << "\"\n";
        return 1;
    }
    if (loaded.status == TemplateFile::LoadStatus::Damaged) {
        out << "error \"" << loaded.error << "\"\n";
        return 1;
    }
    ReportDataSources sources;
    TsvDataLoader loader;
    QString error;
    if (!dataTsvPath.isEmpty() && !loader.load(dataTsvPath, sources, &error)) {
        out << "error \"" << error << "\"\n";
        return 2;
    }
    ReportPreparer preparer(sources);
    if (loader.now().isValid())
        preparer.setNow(loader.now());
    PreparedReport prepared = preparer.prepare(report);
    prepared.warnings = loaded.warnings + prepared.warnings;
    prepared.warnings.removeDuplicates();
    PreparedReportDumper::dump(prepared, out);
    out.flush();
    return prepared.ok() ? 0 : 3;
}
