#include "TemplateFile.h"
#include "fuzztarget.h"

#include <QFile>

// Any bytes as a report template: loading either succeeds or says why, without harm.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReportTemplate report;
    const TemplateFile::LoadResult r = TemplateFile::loadFromData(fuzzBytes(data, size), report);
    FUZZ_CHECK(r.status != TemplateFile::LoadStatus::Damaged || !r.error.isEmpty(),
               "a refusal says why");
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    QList<QByteArray> seeds;
    const QString root = QString::fromUtf8(ARDEMO_SOURCE_ROOT);
    for (const QString &path :
         {root + "/tests/reports/golden/bands.fr3", root + "/resources/Rapor/Egm.fr3"}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            seeds << f.readAll();
    }
    return seeds;
}
