// Reading an identity document's zone from a 300-dpi scan of an A4 page with the document's
// data page on it, as a flatbed scanner gives it: finding the zone, OCR and mending.
#include "mrzocr.h"
#include "mrzornek.h"
#include "mrzresim.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QImage a4Sayfa(const QStringList &zone, double derece)
{
    const auto mm = [](double v) { return int(v * MrzResim::kDpi / 25.4); };
    QImage page(mm(210), mm(297), QImage::Format_Grayscale8);
    page.fill(255);
    page.setDotsPerMeterX(qRound(MrzResim::kDpi / 0.0254));
    page.setDotsPerMeterY(qRound(MrzResim::kDpi / 0.0254));
    MrzResim::Bozma b;
    b.derece = derece;
    b.gurultu = 10;
    QPainter p(&page);
    p.drawImage(mm(15), mm(20), MrzResim::ciz(zone, b));
    return page;
}

void BM_ReadZoneFromA4Page(benchmark::State &state)
{
    MrzOrnek::Belge belge;
    belge.optional = QStringLiteral("ZE184226B");
    const QStringList zone = MrzOrnek::olustur(belge);
    const QImage page = a4Sayfa(zone, double(state.range(0)));
    for (auto _ : state) {
        const MrzOcr::Sonuc s = MrzOcr::oku(page, QDate(2024, 6, 15));
        if (s.lines != zone) {
            state.SkipWithError("the zone did not read back exactly");
            break;
        }
    }
    state.counters["pixels"] = double(page.width()) * page.height();
}

// Straight on the glass, and turned two degrees.
BENCHMARK(BM_ReadZoneFromA4Page)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The test page is drawn with fonts, which only a GUI application has; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
