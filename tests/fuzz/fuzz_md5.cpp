#include "fuzztarget.h"
#include "md5.h"

#include <QCryptographicHash>

// The digest of any text is 32 lower-case hex digits; for texts within U+0000..U+00FF it is
// the ordinary MD5 of their Latin-1 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString latin = QString::fromLatin1(bytes);
    const QString ozet = MD5Ozet(latin);
    FUZZ_CHECK(ozet == QString::fromLatin1(
                           QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()),
               "MD5 of Latin-1 text");
    const QString wide = QString::fromUtf8(bytes);
    const QString w = MD5Ozet(wide);
    FUZZ_CHECK(w.size() == 32, "length");
    for (QChar c : w)
        FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'), "hex digit");
    FUZZ_CHECK(MD5Ozet(wide) == w, "same text, same digest");
    TurkceBuyukHarf(wide);
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    return {"",
            "a",
            QByteArray(55, 'x'),
            QByteArray(56, 'x'),
            QByteArray(64, 'x'),
            "<Kayit Adi=\"ÇİĞDEM\"/>"};
}
