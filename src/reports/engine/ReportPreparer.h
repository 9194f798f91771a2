#pragma once

#include "AggregateRange.h"
#include "PreparedReport.h"
#include "ReportStructure.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <functional>
#include <memory>

class ReportDataSources;
class ReportDataSource;

// Turns a template and its data into pages of primitives. Master data bands iterate their
// data set; headers, footers, groups, page bands, title and summary print around them. A
// template that shows the total page count is prepared twice.
class ReportPreparer
{
public:
    // Called after each finished page; returning false cancels the preparation
    using ProgressHandler = std::function<bool(int preparedPages)>;
    // Called as the pass whose pages are kept begins, with the report those pages go into;
    // a copy shares them, so a preview shows them while they are made
    using FinalPassHandler = std::function<void(const PreparedReport &pages)>;

    explicit ReportPreparer(const ReportDataSources &sources);
    ~ReportPreparer();

    void setNow(const QDateTime &now) { m_now = now; }
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    void setFinalPassHandler(FinalPassHandler handler) { m_finalPass = std::move(handler); }

    PreparedReport prepare(const ReportTemplate &report);

    // The first data set declared unconnected that the template uses, or empty
    QString findUnconnectedDataSet(const ReportTemplate &report) const;
    static bool usesTotalPages(const ReportTemplate &report);
    // The report variables of the template: name and expression, in their order
    static QList<QPair<QString, QString>> variables(const ReportTemplate &report);

private:
    struct Pass;
    struct Scope
    {
        QHash<QString, AggregateRange> ranges;
        QString defaultBand;
    };

    PreparedReport runPass(const ReportTemplate &report, int totalPages, bool final);
    void preparePage(const ReportPage &page);
    void processBlock(const ReportStructure::DataBlock &block);
    void startPage();
    void finishPage(bool last);
    void newPage();
    void printBand(const ReportBand &band, const Scope &scope);
    void addOutlineEntry(const ReportBand &header, double top);
    void printInPlace(const ReportBand &band, const Scope &scope);
    void keepWithNext(const ReportBand &band, const ReportBand &next);
    void applyScope(const Scope &scope);
    Scope blockScope(const ReportStructure::DataBlock &block, int first, int count) const;
    Scope pageScope() const;
    QVariantList groupKeys(const ReportBand &groupHeader, ReportDataSource *source, int rows);

    const ReportDataSources &m_sources;
    QDateTime m_now;
    ProgressHandler m_progress;
    FinalPassHandler m_finalPass;
    std::unique_ptr<Pass> m_pass;
};
