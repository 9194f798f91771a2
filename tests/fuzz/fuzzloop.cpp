// Seeded random-input driver for a fuzz target, for builds without libFuzzer. Inputs are
// random bytes and mutations of the target's seeds (flips, insertions, deletions, cuts,
// splices); the seed makes a failing input repeat. Arguments: -runs=N (default 20000),
// -seed=S, -write-seeds=DIR (writes the seeds as a libFuzzer corpus and stops), and files
// to run as they are.
#include "fuzztarget.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace {

QByteArray mutate(QByteArray b, const QList<QByteArray> &seeds, QRandomGenerator &rng)
{
    const int steps = 1 + int(rng.bounded(8));
    for (int s = 0; s < steps; ++s) {
        const int pos = b.isEmpty() ? 0 : int(rng.bounded(int(b.size()) + 1));
        switch (rng.bounded(7)) {
        case 0: // flip a byte
            if (!b.isEmpty())
                b[std::min(pos, int(b.size()) - 1)] = char(rng.bounded(256));
            break;
        case 1: // insert random bytes
            for (int i = int(rng.bounded(8)); i >= 0; --i)
                b.insert(pos, char(rng.bounded(256)));
            break;
        case 2: // delete a run
            b.remove(pos, int(rng.bounded(16)) + 1);
            break;
        case 3: // cut the end off
            b.truncate(pos);
            break;
        case 4: { // repeat a run
            const QByteArray run = b.mid(pos, int(rng.bounded(64)) + 1);
            b.insert(int(rng.bounded(int(b.size()) + 1)), run);
            break;
        }
        case 5: { // splice in a piece of another seed
            if (seeds.isEmpty())
                break;
            const QByteArray &o = seeds[int(rng.bounded(int(seeds.size())))];
            const int from = o.isEmpty() ? 0 : int(rng.bounded(int(o.size())));
            b.insert(pos, o.mid(from, int(rng.bounded(64)) + 1));
            break;
        }
        default: { // an interesting byte: markup, quotes, line ends, UTF-8 lead bytes
            static const char kIlginc[] = "<>&\"'=[]\r\n\t ;:%_\\/0\xC4\xB0\xC3\xFF\x80";
            if (!b.isEmpty())
                b[std::min(pos, int(b.size()) - 1)] = kIlginc[rng.bounded(int(sizeof kIlginc) - 1)];
            break;
        }
        }
    }
    return b;
}

void run(const QByteArray &b)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(b.constData()), size_t(b.size()));
}

} // namespace

int main(int argc, char **argv)
{
    qint64 runs = 20000;
    quint32 seed = 1;
    if (qEnvironmentVariableIsSet("ARDEMO_FUZZ_RUNS"))
        runs = qEnvironmentVariableIntValue("ARDEMO_FUZZ_RUNS");
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("-runs="))
            runs = a.mid(6).toLongLong();
        else if (a.startsWith("-seed="))
            seed = a.mid(6).toUInt();
        else if (a.startsWith("-write-seeds=")) {
            QDir dir(a.mid(13));
            dir.mkpath(".");
            int n = 0;
            for (const QByteArray &s : fuzzSeeds()) {
                QFile f(dir.filePath(QStringLiteral("seed%1").arg(n++)));
                if (!f.open(QIODevice::WriteOnly) || f.write(s) != s.size())
                    return 2;
            }
            return 0;
        } else
            files << a;
    }
    if (!files.isEmpty()) {
        for (const QString &path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 2;
            run(f.readAll());
        }
        return 0;
    }
    const QList<QByteArray> seeds = fuzzSeeds();
    for (const QByteArray &s : seeds)
        run(s);
    QRandomGenerator rng(seed);
    for (qint64 i = 0; i < runs; ++i) {
        QByteArray input;
        if (seeds.isEmpty() || rng.bounded(4) == 0) {
            input.resize(int(rng.bounded(200)));
            for (char &c : input)
                c = char(rng.bounded(256));
        } else {
            input = mutate(seeds[int(rng.bounded(int(seeds.size())))], seeds, rng);
        }
        run(input);
    }
    std::printf("%lld inputs run (seed %u) besides %d seeds\n", runs, seed, int(seeds.size()));
    return 0;
}
