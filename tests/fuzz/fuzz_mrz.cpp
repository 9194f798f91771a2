#include "fuzztarget.h"
#include "mrz.h"

// Any text is read or refused without harm; what is read is a whole zone, and OCR's mending
// keeps every line at its format's length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    const QDate today(2024, 6, 15);
    QString error;
    const auto z = Mrz::parse(text, today, &error);
    if (z) {
        const int len = Mrz::satirUzunlugu(z->format);
        for (const QString &l : z->lines)
            FUZZ_CHECK(l.size() == len, "line length");
        FUZZ_CHECK(z->lines.size() == (z->format == Mrz::Format::TD1 ? 3 : 2), "line count");
        FUZZ_CHECK(z->sex.size() == 1, "sex");
    } else {
        FUZZ_CHECK(!error.isEmpty(), "a refusal says why");
    }
    const QStringList lines = text.toUpper().split(u'\n');
    for (Mrz::Format f : {Mrz::Format::TD1, Mrz::Format::TD2, Mrz::Format::TD3}) {
        const Mrz::Duzeltme d =
            Mrz::ocrDuzelt(lines.mid(0, f == Mrz::Format::TD1 ? 3 : 2), f, today);
        for (const QString &l : d.lines)
            FUZZ_CHECK(l.size() == Mrz::satirUzunlugu(f), "mended line length");
    }
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    return {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
            "L898902C36UTO7408122F1204159ZE184226B<<<<<10",
            "I<UTOD231458907<<<<<<<<<<<<<<<\n7408122F1204159UTO<<<<<<<<<<<6\n"
            "ERIKSSON<<ANNA<MARIA<<<<<<<<<<",
            "I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\nD231458907UTO7408122F1204159<<<<<<<6",
            "I<UTOD23145890<7349<<<<<<<<<<<\n3407127M9507122UTO<<<<<<<<<<<2\n"
            "STEVENSON<<PETER<JOHN<<<<<<<<<"};
}
