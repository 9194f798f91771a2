// Scrolling the preview through a long guest list: each step jumps to a page far from the
// last and draws what the window shows, as a drag of the scroll bar does. The time of a step
// should not grow with the report's length; BM_DrawOnePage is the same window's drawing of a
// one-page report, the floor a step cannot go under.
#include "ReportPreviewWidget.h"
#include "guestlistreport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace {

// About 50 guests fit a page of the list
PreparedReport guestPages(int pages)
{
    const ReportDataSources sources = guestlist::guests(pages * 55);
    return ReportPreparer(sources).prepare(guestlist::loadTemplate());
}

void scrollSteps(benchmark::State &state, const PreparedReport &report)
{
    ReportPreviewWidget preview;
    preview.resize(1000, 760);
    preview.setReport(report);
    preview.show();
    QCoreApplication::processEvents();
    QScrollArea *scroll = preview.findChild<QScrollArea *>();
    QWidget *viewport = scroll->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    int page = 0;
    for (auto _ : state) {
        page = (page + 617) % preview.pageCount();
        preview.setCurrentPage(page);
        QPainter painter(&frame);
        viewport->render(&painter);
    }
    state.counters["pages"] = double(preview.pageCount());
    state.counters["steps/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScrollLongReport(benchmark::State &state)
{
    scrollSteps(state, guestPages(int(state.range(0))));
}

void BM_DrawOnePage(benchmark::State &state)
{
    scrollSteps(state, guestPages(1));
}

} // namespace

BENCHMARK(BM_DrawOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollLongReport)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
