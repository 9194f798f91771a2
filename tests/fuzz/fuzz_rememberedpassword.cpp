#include "fuzztarget.h"
#include "rememberedpassword.h"

#include <cstring>

// Any stored text decodes without harm; any password of eight-bit characters survives
// encoding and decoding, and its encoding uses only the alphabet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    RememberedPassword::decode(QString::fromLatin1(bytes));
    RememberedPassword::decode(QString::fromUtf8(bytes));

    const QString password = QString::fromLatin1(bytes);
    QString encoded;
    FUZZ_CHECK(RememberedPassword::encode(password, &encoded), "eight-bit password");
    for (QChar c : encoded)
        FUZZ_CHECK(c.unicode() < 128 &&
                       std::strchr(RememberedPassword::kAlphabet, char(c.unicode())) &&
                       c.unicode() != 0,
                   "symbol outside the alphabet");
    FUZZ_CHECK(RememberedPassword::decode(encoded) == password, "round trip");

    const QString wide = QString::fromUtf8(bytes);
    bool eightBit = true;
    for (QChar c : wide)
        eightBit = eightBit && c.unicode() < 256;
    QString e2;
    FUZZ_CHECK(RememberedPassword::encode(wide, &e2) == eightBit, "wide characters refused");
    if (!eightBit)
        FUZZ_CHECK(e2.isEmpty(), "refused password leaves nothing");
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    return {"Gizli123", "", "\xFD\xFE\xF0\xDD\xDE\xD0", "a b=c;d"};
}
