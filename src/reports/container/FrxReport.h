#pragma once

#include "PreparedReport.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "ReportTemplate.h"
#include "TemplateFile.h"

#include <QDateTime>

namespace fb {
class DataSet;
}

// The program's one report object: a template loaded from its file, the named data sets a
// template may address, and the pages last prepared from the two. It knows nothing of
// windows, so the command-line tool prints with exactly what the windows print with.
class FrxReport
{
public:
    static inline const QString kFrRapor = QStringLiteral("Fr_Rapor");
    static inline const QString kFrFirma = QStringLiteral("Fr_Firma");
    static inline const QString kFrRaporUst = QStringLiteral("Fr_Rapor_Ust");
    static inline const QString kFrRaporAlt = QStringLiteral("Fr_Rapor_Alt");

    // Replaces every earlier binding: Fr_Rapor reads `guests`, Fr_Firma reads `facilities`
    // (its current row is the current facility); the other two names stay unconnected.
    void bind(fb::DataSet *guests, fb::DataSet *facilities);
    const ReportDataSources &dataSets() const { return m_dataSets; }

    // Empties the report, then reads the file. A missing file leaves it empty and is no
    // error; the name is remembered either way, for saving from the designer.
    TemplateFile::LoadResult loadFromFile(const QString &path);
    void clear();
    QString fileName() const { return m_fileName; }
    // After the designer saved under a new name
    void setFileName(const QString &path) { m_fileName = path; }
    ReportTemplate &reportTemplate() { return m_template; }
    const ReportTemplate &reportTemplate() const { return m_template; }

    // Discards earlier pages and prepares anew; false when the template cannot be
    // prepared or the handler cancelled (prepared().error says which).
    bool prepareReport(const ReportPreparer::ProgressHandler &progress = {},
                       const ReportPreparer::FinalPassHandler &finalPass = {});
    const PreparedReport &prepared() const { return m_prepared; }
    void setNow(const QDateTime &now) { m_now = now; }

private:
    ReportTemplate m_template;
    QString m_fileName;
    QStringList m_loadWarnings;
    ReportDataSources m_dataSets;
    PreparedReport m_prepared;
    QDateTime m_now;
};
