#include "egmdogrulayici.h"
#include "egmornek.h"
#include "fuzztarget.h"
#include "notificationcommands.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

// `ardemo-admin verify` on any bytes: it answers (0 or 1) without harm, and says the file is
// good exactly when the checker does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes = fuzzBytes(data, size);
    const EgmDogrulama d = EgmDogrulayici::verify(bytes);
    FUZZ_CHECK(d.ok || !d.error.isEmpty(), "a refusal says why");
    const QString path = dir.filePath("2024-03-05.xml");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        f.write(bytes);
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = verifyCommand(path, o, e);
    FUZZ_CHECK(rc == (d.ok ? 0 : 1), "exit code follows the checker");
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    const QByteArray good = egmornek::dosyaBaytlari();
    FUZZ_CHECK(EgmDogrulayici::verify(good).ok, "the worked example is good");
    return {good, good.left(good.size() / 2)};
}
