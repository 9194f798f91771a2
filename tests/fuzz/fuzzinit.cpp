// libFuzzer start-up: the target's seeds go into the corpus folder named by
// ARDEMO_FUZZ_CORPUS, so a run starts from well-formed inputs.
#include "fuzztarget.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString corpus = qEnvironmentVariable("ARDEMO_FUZZ_CORPUS");
    if (corpus.isEmpty())
        return 0;
    QDir dir(corpus);
    dir.mkpath(".");
    int n = 0;
    for (const QByteArray &s : fuzzSeeds()) {
        QFile f(dir.filePath(QStringLiteral("seed%1").arg(n++)));
        if (f.open(QIODevice::WriteOnly))
            f.write(s);
    }
    return 0;
}
