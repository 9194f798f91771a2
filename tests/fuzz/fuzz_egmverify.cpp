#include "egmdogrulayici.h"
#include "egmdosyasi.h"
#include "egmornek.h"
#include "fuzztarget.h"
#include "iso88599.h"
#include "md5.h"
#include "notificationcommands.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <iconv.h>
#include <libxml/parser.h>

using namespace Qt::StringLiterals;

// `ardemo-admin verify` on any bytes, judged against an oracle of its own: a file the verifier
// accepts must be well-formed XML to libxml2 (after the C library decodes its ISO-8859-9) and
// carry in its hash line the digest of its body, recomputed here. Random changes nearly always
// break the digest and are refused for that alone, so each input is also tried with its hash
// line made right, which lets the changes reach the checks behind the digest.
//
// Built with EGM_EKILMIS_HATA it checks a verifier with a planted fault instead (one that
// overlooks control characters in values); the test fuzz_egmverify_planted expects the oracle
// to catch it.

namespace {

struct Parcalar
{
    QByteArray bas;   // declaration line with its CR LF
    QByteArray ozet;  // the hash line's text, without CR LF
    QByteArray govde; // everything after the hash line's CR LF
};

bool parcala(const QByteArray &b, Parcalar &p)
{
    const qsizetype bir = b.indexOf("\r\n");
    if (bir < 0)
        return false;
    const qsizetype iki = b.indexOf("\r\n", bir + 2);
    if (iki < 0)
        return false;
    p.bas = b.left(bir + 2);
    p.ozet = b.mid(bir + 2, iki - bir - 2);
    p.govde = b.mid(iki + 2);
    return true;
}

QByteArray ozetSatiri(const QByteArray &govde)
{
    return ("<?hash " + TurkceBuyukHarf(MD5Ozet(iso88599Coz(govde))) + "?>").toLatin1();
}

// The same bytes with a hash line that fits the body.
QByteArray ozetiDuzelt(const QByteArray &b)
{
    Parcalar p;
    if (!parcala(b, p))
        return b;
    return p.bas + ozetSatiri(p.govde) + "\r\n" + p.govde;
}

// ISO-8859-9 to UTF-8 by iconv, not by the program's own decoder.
QByteArray utf8e(const QByteArray &b)
{
    static const iconv_t cd = iconv_open("UTF-8", "ISO-8859-9");
    FUZZ_CHECK(cd != iconv_t(-1), "iconv knows ISO-8859-9");
    QByteArray sonuc(b.size() * 3 + 4, Qt::Uninitialized);
    char *girdi = const_cast<char *>(b.constData());
    size_t kalan = size_t(b.size());
    char *cikti = sonuc.data();
    size_t yer = size_t(sonuc.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    FUZZ_CHECK(iconv(cd, &girdi, &kalan, &cikti, &yer) != size_t(-1), "every byte decodes");
    sonuc.truncate(sonuc.size() - qsizetype(yer));
    return sonuc;
}

bool iyiBicimli(const QByteArray &baytlar)
{
    const QByteArray utf8 = utf8e(baytlar);
    xmlDocPtr belge = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool iyi = belge != nullptr;
    xmlFreeDoc(belge);
    return iyi;
}

// The digest recomputed from the characters iconv decodes.
bool ozetTutar(const QByteArray &baytlar)
{
    Parcalar p;
    if (!parcala(baytlar, p))
        return false;
    const QString govde = QString::fromUtf8(utf8e(p.govde));
    return p.ozet == ("<?hash " + TurkceBuyukHarf(MD5Ozet(govde)) + "?>").toLatin1();
}

#ifdef EGM_EKILMIS_HATA
// Checks layout and digest but lets control characters in values through.
EgmDogrulama denenen(const QByteArray &b)
{
    Parcalar p;
    if (!parcala(b, p) || p.ozet != ozetSatiri(p.govde))
        return EgmDogrulayici::verify(b);
    QByteArray temiz = b;
    for (char &c : temiz) {
        if ((uchar(c) < 0x20 && c != '\r' && c != '\n') || (uchar(c) >= 0x7f && uchar(c) <= 0x9f))
            c = 'x';
    }
    return EgmDogrulayici::verify(ozetiDuzelt(temiz));
}
#else
EgmDogrulama denenen(const QByteArray &b)
{
    return EgmDogrulayici::verify(b);
}
#endif

void sina(const QByteArray &bytes)
{
    const EgmDogrulama d = denenen(bytes);
    FUZZ_CHECK(d.ok || !d.error.isEmpty(), "a refusal says why");
    if (d.ok) {
        FUZZ_CHECK(iyiBicimli(bytes), "accepted a file that is not well-formed XML");
        FUZZ_CHECK(ozetTutar(bytes), "accepted a file whose digest does not match its body");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes = fuzzBytes(data, size);
    sina(bytes);
    const QByteArray duzeltilmis = ozetiDuzelt(bytes);
    if (duzeltilmis != bytes)
        sina(duzeltilmis);

    // The command gives the same answer from the file.
    const QString path = dir.filePath("2024-03-05.xml");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        f.write(bytes);
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = verifyCommand(path, o, e);
    FUZZ_CHECK(rc == (EgmDogrulayici::verify(bytes).ok ? 0 : 1), "exit code follows the checker");
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    const QByteArray good = egmornek::dosyaBaytlari();
    FUZZ_CHECK(EgmDogrulayici::verify(good).ok, "the worked example is good");
    // Values with every kind of character the builder replaces, removes or transliterates.
    QVariantMap ozel = egmornek::aliKaya();
    ozel[u"ADI"_s] = u"A&B <\"C\"> 'D'\tE\r\nF"_s;
    ozel[u"SOYADI"_s] = u"DVOŘÁK ИВАН 李 \u0001\u007f\u0085"_s;
    const EgmGirdi girdi{
        u"12345"_s, egmornek::olusturma(), QDate(2018, 7, 20), {ozel, egmornek::aliKaya()}};
    const QByteArray cesitli = egmDosyaIcerigi(egmGovdeSatirlari(girdi));
    FUZZ_CHECK(EgmDogrulayici::verify(cesitli).ok, "the builder's file is good");
    return {good, good.left(good.size() / 2), cesitli};
}
