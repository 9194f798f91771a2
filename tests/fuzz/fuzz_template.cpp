#include "ChartDrawing.h"
#include "GzipCodec.h"
#include "MemoryDataSource.h"
#include "PdfExporter.h"
#include "ReportDataSources.h"
#include "ReportLimits.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "fuzztarget.h"
#include "hostiletemplates.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QFile>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Any bytes as a report template: loaded, prepared with guests and drawn to PDF in memory,
// as the preview and every export do. Loading either succeeds or says why, warnings stay
// short, and no input crashes or takes more than its share of time or memory: a watchdog
// thread stops the run on an input that does.
namespace {

constexpr double cpuSecondsPerInput = 10;
constexpr qint64 megabytesPerInput = 1024;

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

qint64 residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

// Caps measured from the start of each input: CPU time of the thread running it (a busy
// machine does not make an input fail) and growth of the resident memory
class Watchdog
{
public:
    Watchdog()
    {
        pthread_getcpuclockid(pthread_self(), &m_clock);
        std::thread([this] { watch(); }).detach();
    }

    void start()
    {
        m_baseline = residentMegabytes();
        m_started = cpuSeconds(m_clock);
        m_running = true;
    }
    void stop() { m_running = false; }

private:
    void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!m_running)
                continue;
            FUZZ_CHECK(cpuSeconds(m_clock) - m_started < cpuSecondsPerInput,
                       "an input stays within its time");
            FUZZ_CHECK(residentMegabytes() - m_baseline < megabytesPerInput,
                       "an input stays within its memory");
        }
    }

    clockid_t m_clock{};
    std::atomic<bool> m_running{false};
    std::atomic<double> m_started{0};
    std::atomic<qint64> m_baseline{0};
};

struct Harness
{
    Harness()
    {
        // A fault found is reported by the fuzzer; a core file would only be left behind
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Fonts, PDF and charts need an application object; it lives as long as the process
        static int argc = 1;
        static char name[] = "fuzz_template";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        ChartDrawing::install();

        auto guests = std::make_shared<MemoryDataSource>(
            QStringLiteral("Fr_Rapor"),
            QStringList{"ID", "ADI", "SOYADI", "UYRUK", "ODANO", "UCRET", "GELISTARIHI"});
        for (int i = 1; i <= 40; ++i)
            guests->addRow({i, QStringLiteral("Ad %1").arg(i), QStringLiteral("Soyad"),
                            i % 3 ? "TC" : "DE", QString::number(100 + i % 7), i * 10.5,
                            QDate(2024, 1, 1 + i % 28)});
        sources.add(guests);
        // More facilities than a cross table shows, so its bound is reached
        auto facilities = std::make_shared<MemoryDataSource>(QStringLiteral("Fr_Firma"),
                                                             QStringList{"ID", "UNVANI"});
        for (int i = 1; i <= ReportLimits::crossTabRows + 100; ++i)
            facilities->addRow({i, QStringLiteral("Otel %1").arg(i)});
        sources.add(facilities);
        sources.declareUnconnected(QStringLiteral("Fr_Rapor_Ust"));
        sources.declareUnconnected(QStringLiteral("Fr_Rapor_Alt"));
    }

    ReportDataSources sources;
    Watchdog watchdog;
};

Harness &harness()
{
    static Harness h;
    return h;
}

void prepareAndDraw(const QByteArray &input)
{
    Harness &h = harness();
    ReportTemplate report;
    const TemplateFile::LoadResult loaded = TemplateFile::loadFromData(input, report);
    FUZZ_CHECK(loaded.status != TemplateFile::LoadStatus::Damaged || !loaded.error.isEmpty(),
               "a refusal says why");
    if (loaded.status != TemplateFile::LoadStatus::Loaded)
        return;
    const PreparedReport prepared = ReportPreparer(h.sources).prepare(report);
    for (const QString &w : prepared.warnings)
        FUZZ_CHECK(w.size() <= ReportLimits::warningChars, "a warning stays short");
    for (const PreparedPage &page : prepared.pages)
        FUZZ_CHECK(page.width > 0 && page.height > 0, "a page has a size");
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QString error;
    FUZZ_CHECK(PdfExporter::exportToDevice(prepared, &pdf, &error), "the PDF is drawn");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Harness &h = harness();
    h.watchdog.start();
    prepareAndDraw(fuzzBytes(data, size));
    h.watchdog.stop();
    return 0;
}

// The shipped templates, and templates made to defeat the engine: arithmetic that traps,
// rich text that reads files, tables and texts of unbounded size, gzip bombs. The large
// ones are compressed, so every seed stays small.
QList<QByteArray> fuzzSeeds()
{
    using namespace HostileTemplates;
    QList<QByteArray> seeds;
    const QString root = QString::fromUtf8(ARDEMO_SOURCE_ROOT);
    for (const QString &path :
         {root + "/tests/reports/golden/bands.fr3", root + "/resources/Rapor/Egm.fr3"}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            seeds << f.readAll();
    }
    for (const char *e :
         {"(0 - 9223372036854775807 - 1) div (0 - 1)", "(0 - 9223372036854775807 - 1) mod (0 - 1)",
          "99999999999999999999999.0 div (0 - 1)", "9223372036854775807 + 1",
          "(0 - 9223372036854775807 - 1) * (0 - 1)", "1 div 0", "1 mod 0", "1 / 0",
          "IntToStr(99999999999999999999999.0)"})
        seeds << expression(QString::fromLatin1(e));
    seeds << richText(QStringLiteral("<img src=\"/dev/zero\"><img src=\"/etc/hostname\">"))
          << richText(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" "
                                     "href=\"/dev/zero\"><table background=\"/dev/zero\">"
                                     "<tr><td>a</td></tr></table>"))
          << crossTable(QStringLiteral("Fr_Firma"), QStringLiteral("ID"))
          << picture(pngHeader(20000, 20000)) << GzipCodec::compress(longMemo(2 * 1024 * 1024))
          << gzipBomb(ReportLimits::templateBytes + 1024 * 1024)
          << GzipCodec::compress(manyElements(int(ReportLimits::templateElements)));
    return seeds;
}
