#include "FrxReport.h"

#include "DataSetReportSource.h"

void FrxReport::bind(fb::DataSet *guests, fb::DataSet *facilities)
{
    m_dataSets.clear();
    if (guests)
        m_dataSets.add(std::make_shared<DataSetReportSource>(kFrRapor, guests));
    if (facilities)
        m_dataSets.add(std::make_shared<DataSetReportSource>(kFrFirma, facilities));
    m_dataSets.declareUnconnected(kFrRaporUst);
    m_dataSets.declareUnconnected(kFrRaporAlt);
}

TemplateFile::LoadResult FrxReport::loadFromFile(const QString &path)
{
    clear();
    m_fileName = path;
    TemplateFile::LoadResult result = TemplateFile::load(path, m_template);
    m_loadWarnings = result.warnings;
    return result;
}

void FrxReport::clear()
{
    m_template = ReportTemplate();
    m_fileName.clear();
    m_loadWarnings.clear();
    m_prepared = PreparedReport();
}

bool FrxReport::prepareReport(const ReportPreparer::ProgressHandler &progress,
                              const ReportPreparer::FinalPassHandler &finalPass)
{
    m_prepared = PreparedReport();
    ReportPreparer preparer(m_dataSets);
    if (m_now.isValid())
        preparer.setNow(m_now);
    if (progress)
        preparer.setProgressHandler(progress);
    if (finalPass)
        preparer.setFinalPassHandler(finalPass);
    m_prepared = preparer.prepare(m_template);
    QStringList warnings = m_loadWarnings + m_prepared.warnings;
    warnings.removeDuplicates();
    m_prepared.warnings = warnings;
    return m_prepared.ok();
}
