// Preparing and exporting a one-line-per-guest list, the shape of the daily lists, over
// long guest tables. Prints pages and rows per second.
#include "MemoryDataSource.h"
#include "PdfExporter.h"
#include "TemplateFile.h"
#include "guestlistreport.h"
#include "hostiletemplates.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using guestlist::guests;
using guestlist::loadTemplate;

// Records the page count of the last run and two rates. kIsIterationInvariantRate multiplies the
// value by the iteration count and divides by the elapsed time, so rows/s counts the range(0)
// guests once per run. For example, 10000 rows prepared in one iteration taking 0.5 s gives 20000
// rows/s.
void setCounters(benchmark::State &state, qsizetype pages)
{
    state.counters["pages"] = double(pages);
    state.counters["pages/s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The template and the guest table are built before the loop, so only ReportPreparer's work is
// timed.
void BM_Prepare(benchmark::State &state)
{
    const ReportTemplate report = loadTemplate();
    const ReportDataSources sources = guests(int(state.range(0)));
    qsizetype pages = 0;
    for (auto _ : state) {
        PreparedReport prepared = ReportPreparer(sources).prepare(report);
        pages = prepared.pages.size();
        // Keeps the prepared report from being discarded as unused, which would empty the timed
        // loop.
        benchmark::DoNotOptimize(prepared);
    }
    setCounters(state, pages);
}

// Prepares and exports into a QBuffer in memory, so the time covers layout and PDF writing without
// any disk I/O.
void BM_PrepareAndExportPdf(benchmark::State &state)
{
    const ReportTemplate report = loadTemplate();
    const ReportDataSources sources = guests(int(state.range(0)));
    qsizetype pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const PreparedReport prepared = ReportPreparer(sources).prepare(report);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QString error;
        // A failed export marks the benchmark as errored, carrying the exporter's own message.
        if (!PdfExporter::exportToDevice(prepared, &pdf, &error))
            state.SkipWithError(qPrintable(error));
        pages = prepared.pages.size();
        bytes = pdf.size();
    }
    setCounters(state, pages);
    // Bytes to mebibytes: 5242880 bytes shows as 5.
    state.counters["pdf MB"] = double(bytes) / (1024 * 1024);
}

// Hostile templates end within the engine's bounds: a memo of 2 MB unbroken text on 40 rows
// (target: well under 2 s), a cross table of every guest by every guest
void prepareAndDraw(benchmark::State &state, const QByteArray &templateData, int rows)
{
    // The template comes from raw bytes; anything other than Loaded skips the case before the
    // table is built.
    ReportTemplate report;
    if (TemplateFile::loadFromData(templateData, report).status !=
        TemplateFile::LoadStatus::Loaded) {
        state.SkipWithError("template not loaded");
        return;
    }
    // The table is named Fr_Rapor with ID and ADI columns and numbered rows 1..rows. It is filled
    // outside the timed loop.
    auto table =
        std::make_shared<MemoryDataSource>(QStringLiteral("Fr_Rapor"), QStringList{"ID", "ADI"});
    for (int i = 1; i <= rows; ++i)
        table->addRow({i, QStringLiteral("Misafir %1").arg(i)});
    ReportDataSources sources;
    sources.add(table);
    for (auto _ : state) {
        const PreparedReport prepared = ReportPreparer(sources).prepare(report);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QString error;
        if (!PdfExporter::exportToDevice(prepared, &pdf, &error))
            state.SkipWithError(qPrintable(error));
        // Overwritten on each iteration; with Iterations(1) it is the single export's size.
        state.counters["pdf MB"] = double(pdf.size()) / (1024 * 1024);
    }
}

void BM_LongMemoOn40Rows(benchmark::State &state)
{
    // The argument is in KiB: 2048 * 1024 = 2097152, the 2 MB memo of the comment above.
    prepareAndDraw(state, HostileTemplates::longMemo(state.range(0) * 1024), 40);
}

void BM_CrossTableOfEveryGuest(benchmark::State &state)
{
    // Crosses the Fr_Rapor table's ID column with itself over range(0) rows, so 3000 guests.
    prepareAndDraw(state, HostileTemplates::crossTable("Fr_Rapor", "ID"), int(state.range(0)));
}

// Each hostile case runs exactly once; the reported time is that single run against the target.
BENCHMARK(BM_LongMemoOn40Rows)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrossTableOfEveryGuest)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two table sizes, ten times apart, show whether the time grows in step with the rows.
BENCHMARK(BM_Prepare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndExportPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Text layout needs fonts, which only a GUI application has; nothing is shown
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication is constructed first and removes its own options from argc/argv, so
    // benchmark::Initialize sees only the remaining arguments.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument left over after both parsers ends the run with exit code 1 instead of being
    // ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
