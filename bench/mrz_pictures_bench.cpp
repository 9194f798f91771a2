// MRZ from pictures: the picture reader against plain Tesseract on the same documents, drawn on
// their own (mrzpictures.h) at three levels. Reports per level the zones read exactly and sure,
// those read wrong but accepted (every check digit passing, no cell doubtful), those refused
// or marked, and CPU time per picture. Nothing here asserts: it is run by hand.
#include "mrzocr.h"
#include "mrzpictures.h"

#include <QGuiApplication>
#include <tesseract/baseapi.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Tesseract as it comes: the page as it is, English, every line of its text; the zone is
// read when each of its lines is one of them.
bool plainTesseract(tesseract::TessBaseAPI &api, const QImage &img, const QStringList &zone)
{
    const QImage gray = img.convertToFormat(QImage::Format_Grayscale8);
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    api.SetSourceResolution(qRound(img.dotsPerMeterX() * 0.0254));
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    QStringList lines;
    for (QString l : QString::fromUtf8(text.get()).split(u'\n'))
        lines << l.remove(u' ');
    return std::all_of(zone.cbegin(), zone.cend(),
                       [&lines](const QString &z) { return lines.contains(z); });
}

struct Tally
{
    int exact = 0, wrongAccepted = 0, refusedOrMarked = 0, plainExact = 0;
    double ms = 0, plainMs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 60;
    quint32 seed = 20240615;
    QString saveTo; // where to keep the pictures, to look at them
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--count"))
            count = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--save"))
            saveTo = args[i + 1];
    }
    if (MrzPictures::ocrBFamily().isEmpty()) {
        std::fprintf(stderr, "the OCR-B font (fonts-ocr-b) is not installed\n");
        return 1;
    }
    tesseract::TessBaseAPI plain;
    if (plain.Init(nullptr, "eng") != 0) {
        std::fprintf(stderr, "Tesseract's English data is not installed\n");
        return 1;
    }
    plain.SetPageSegMode(tesseract::PSM_AUTO);
    const QDate today(2024, 6, 15);
    const struct
    {
        MrzPictures::Level level;
        const char *name;
    } levels[] = {{MrzPictures::Level::Clean, "clean"},
                  {MrzPictures::Level::Mild, "mild"},
                  {MrzPictures::Level::Hard, "hard"}};
    std::printf("MRZ from pictures: %d pictures per level, seed %u\n", count, seed);
    std::printf("%-6s %8s %16s %18s %12s %14s %14s\n", "level", "exact", "wrong accepted",
                "refused or marked", "ms/picture", "plain exact", "plain ms");
    MrzPictures::Generator gen(seed);
    for (const auto &l : levels) {
        Tally t;
        for (int n = 0; n < count; ++n) {
            const MrzPictures::Picture p = gen.next(l.level);
            if (!saveTo.isEmpty())
                p.image.save(QStringLiteral("%1/%2-%3.png").arg(saveTo).arg(l.name).arg(n));
            double start = cpuMs();
            const MrzOcr::Sonuc s = MrzOcr::oku(p.image, today);
            t.ms += cpuMs() - start;
            const auto z =
                s.lines.isEmpty() ? std::nullopt : Mrz::parse(s.lines.join(u'\n'), today);
            const bool accepted = z && z->valid() && s.supheli.isEmpty();
            if (accepted && s.lines == p.zone)
                ++t.exact;
            else if (accepted)
                ++t.wrongAccepted;
            else
                ++t.refusedOrMarked;
            if (accepted && s.lines != p.zone && qEnvironmentVariableIsSet("MRZ_BENCH_VERBOSE"))
                std::fprintf(stderr, "wrong: %s\n  read %s\n", qPrintable(p.zone.join(u' ')),
                             qPrintable(s.lines.join(u' ')));
            start = cpuMs();
            t.plainExact += plainTesseract(plain, p.image, p.zone);
            t.plainMs += cpuMs() - start;
        }
        std::printf("%-6s %5d/%-3d %16d %18d %12.0f %10d/%-3d %14.0f\n", l.name, t.exact, count,
                    t.wrongAccepted, t.refusedOrMarked, t.ms / count, t.plainExact, count,
                    t.plainMs / count);
        std::fflush(stdout);
    }
    plain.End();
    return 0;
}
