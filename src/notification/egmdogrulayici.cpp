/*
 * Checks a notification file against the exact layout the builder writes and reports the first
 * fault found as Turkish text. verifyFile screens a path and hands the open file to verify. verify
 * reads CR LF lines into one bounded buffer, decodes each from the code page and passes it to a
 * Denetci. Denetci's state moves through the declaration, the hash line, five head lines, then
 * Kisi elements until the closing line, and it digests every line from <Konaklama on. son must be
 * called once, after the last line, and compares that digest with the hash line.
 */
#include "egmdogrulayici.h"

#include "egmdosyasi.h"
#include "iso88599.h"
#include "md5.h"
#include "safefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

EgmDogrulama hata(const QString &metin)
{
    return EgmDogrulama{false, metin};
}

QString satirHatasi(qint64 indeks, const QString &beklenen)
{
    return u"%1. satır hatalı; beklenen: %2"_s.arg(indeks + 1).arg(beklenen);
}

// Whether XML allows the character in a document (XML 1.0, production Char).
bool xmlKarakteri(char32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// What is wrong with an attribute value as the builder writes it, or an empty text: no raw
// quote or less-than sign, an ampersand only as the start of a reference to a character XML
// allows, and no control character (the builder removes them, and XML refuses most).
QString degerHatasi(QStringView deger)
{
    // Only these five entity names are accepted by name; any other reference must be numeric.
    static const QStringList adlar = {u"amp"_s, u"lt"_s, u"gt"_s, u"quot"_s, u"apos"_s};
    for (qsizetype i = 0; i < deger.size(); ++i) {
        const char16_t c = deger.at(i).unicode();
        if (c == u'"' || c == u'<')
            return u"değerde çıplak %1 işareti var"_s.arg(QChar(c));
        // C0 and C1 control characters, tab, CR and LF among them, are refused raw; the builder
        // writes those three as numeric references.
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return u"değerde denetim karakteri var (U+%1)"_s.arg(int(c), 4, 16, QChar(u'0'));
        if (c != u'&')
            continue;
        // The reference runs to the next semicolon; without one the ampersand stands bare.
        const qsizetype son = deger.indexOf(u';', i + 1);
        if (son < 0)
            return u"değerde tamamlanmamış & başvurusu var"_s;
        const QStringView ad = deger.mid(i + 1, son - i - 1);
        bool gecerli = adlar.contains(ad);
        // The name may be at most nine characters, so "#x10FFFF" fits. Only a lowercase x marks
        // hexadecimal, so in "#X41" the digits "X41" fail and the reference is refused.
        if (!gecerli && ad.startsWith(u'#') && ad.size() > 1 && ad.size() <= 9) {
            const bool onaltili = ad.at(1) == u'x';
            const QStringView rakamlar = ad.mid(onaltili ? 2 : 1);
            bool sayi = !rakamlar.isEmpty();
            for (const QChar r : rakamlar)
                sayi = sayi && (onaltili ? r.unicode() < 0x80 && std::isxdigit(r.unicode())
                                         : r >= u'0' && r <= u'9');
            if (sayi)
                gecerli = xmlKarakteri(char32_t(rakamlar.toUInt(nullptr, onaltili ? 16 : 10)));
        }
        if (!gecerli)
            return u"değerde geçersiz başvuru var (&%1;)"_s.arg(ad.left(12));
        // Jumps to the semicolon so the reference's own characters are not checked again.
        i = son;
    }
    return {};
}

// "   Name="value"" and the like: the value between prefix and suffix must be a clean value.
QString nitelikHatasi(QStringView satir, const QString &onEk, QStringView sonEk, qint64 indeks,
                      const QString &beklenen)
{
    // The size test keeps prefix and suffix from sharing characters: the line `   TesisKodu="`
    // starts with the prefix and ends with a quote, but its 14 characters are fewer than 14 + 1.
    if (!satir.startsWith(onEk) || !satir.endsWith(sonEk) ||
        satir.size() < onEk.size() + sonEk.size())
        return satirHatasi(indeks, beklenen);
    const QString neden =
        degerHatasi(satir.mid(onEk.size(), satir.size() - onEk.size() - sonEk.size()));
    if (!neden.isEmpty())
        return u"%1. satır hatalı: %2."_s.arg(indeks + 1).arg(neden);
    return {};
}

// The file's lines one after another, each checked as it comes.
class Denetci
{
public:
    // An empty text while all is well so far.
    QString satir(qint64 i, const QString &s);
    QString son(qint64 satirSayisi);

private:
    // The parts of the file in the order they must come; each satir call handles one line of the
    // current part and may move on to the next.
    enum class Yer { Bildirim, Ozet, Bas, KisiYaDaSon, Nitelik, Bitti };
    Yer m_yer = Yer::Bildirim;
    // Counts the five head lines, so their position decides which test applies.
    qint64 m_basIndeksi = 0;
    // Where the open Kisi element began, for son's message about an unfinished element.
    qint64 m_kisiBasi = 0;
    // Index into egmKisiNitelikleri() of the attribute the next line must carry.
    qsizetype m_nitelik = 0;
    // Kisi elements seen so far, which is also the SiraNo the current one must carry.
    int m_siraNo = 0;
    qint64 m_sonSatir = -1;
    QString m_dosyadaki;
    Md5Ozetleyici m_ozet;
};

QString Denetci::satir(qint64 i, const QString &s)
{
    static const QString kSatirSonu = u"\r\n"_s;
    // The digest covers only the body, each line followed by CR LF as egmOzet joins them; the
    // declaration and hash line stay outside it.
    if (m_yer != Yer::Bildirim && m_yer != Yer::Ozet) {
        m_ozet.ekle(s);
        m_ozet.ekle(kSatirSonu);
    }
    switch (m_yer) {
    case Yer::Bildirim:
        if (s != QString::fromUtf16(kEgmBildirimSatiri))
            return satirHatasi(i, QString::fromUtf16(kEgmBildirimSatiri));
        m_yer = Yer::Ozet;
        return {};
    case Yer::Ozet: {
        static const QRegularExpression ozetSatiri(u"^<\\?hash ([0-9A-F]{32})\\?>$"_s);
        const QRegularExpressionMatch eslesme = ozetSatiri.match(s);
        if (!eslesme.hasMatch())
            return satirHatasi(i, u"<?hash ve 32 büyük harfli onaltılık rakam"_s);
        m_dosyadaki = eslesme.captured(1);
        m_yer = Yer::Bas;
        return {};
    }
    case Yer::Bas: {
        static const QRegularExpression tarih(
            u"^   Tarih=\"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\"$"_s);
        switch (m_basIndeksi++) {
        case 0:
            if (s != u"<Konaklama"_s)
                return satirHatasi(i, u"<Konaklama"_s);
            break;
        case 1:
            // An empty result means the value passed, so the line is accepted.
            return nitelikHatasi(s, u"   TesisKodu=\""_s, u"\"", i, u"TesisKodu niteliği"_s);
        case 2:
            if (!tarih.match(s).hasMatch())
                return satirHatasi(i, u"Tarih niteliği (yyyy-aa-gg ss:dd:ss)"_s);
            break;
        case 3:
            if (s != u"   GonderenProgram=\"KavroOtel\""_s)
                return satirHatasi(i, u"GonderenProgram niteliği"_s);
            break;
        default:
            if (s != u"   GonderenProgramVersiyon=\"4.0.2\">"_s)
                return satirHatasi(i, u"GonderenProgramVersiyon niteliği"_s);
            m_yer = Yer::KisiYaDaSon;
            break;
        }
        return {};
    }
    case Yer::KisiYaDaSon:
        if (s == u"       </Konaklama>"_s) {
            m_sonSatir = i;
            m_yer = Yer::Bitti;
            return {};
        }
        if (s != u"   <Kisi"_s)
            return satirHatasi(i, u"   <Kisi veya </Konaklama>"_s);
        m_kisiBasi = i;
        m_nitelik = 0;
        // SiraNo must run 1, 2, 3 in element order, so a dropped or repeated element shows at the
        // next one.
        ++m_siraNo;
        m_yer = Yer::Nitelik;
        return {};
    case Yer::Nitelik: {
        const QStringList &adlar = egmKisiNitelikleri();
        const QString &ad = adlar.at(m_nitelik);
        const bool sonuncu = m_nitelik + 1 == adlar.size();
        const QString beklenen = ad + u" niteliği"_s;
        if (m_nitelik == 0) {
            const QString siraNo = u"       SiraNo=\"%1\""_s.arg(m_siraNo);
            if (s != siraNo)
                return satirHatasi(i, u"SiraNo=\"%1\""_s.arg(m_siraNo));
        } else {
            const QString neden =
                nitelikHatasi(s, u"       %1=\""_s.arg(ad), sonuncu ? u"\"/>" : u"\"", i, beklenen);
            if (!neden.isEmpty())
                return neden;
        }
        if (++m_nitelik == adlar.size())
            m_yer = Yer::KisiYaDaSon;
        return {};
    }
    case Yer::Bitti:
        // Any line after the closing line is refused, whatever it holds.
        return u"%1. satırdan sonra fazladan satır var."_s.arg(m_sonSatir + 1);
    }
    return {};
}

QString Denetci::son(qint64 satirSayisi)
{
    // Eight lines is the smallest file: declaration, hash line, five head lines and the closing
    // line, as for a day with no guests.
    if (satirSayisi < 8)
        return u"Dosya eksik: %1 satır var, en az 8 gerekir."_s.arg(satirSayisi);
    if (m_yer == Yer::Nitelik)
        return u"%1. satırda başlayan Kisi öğesi eksik."_s.arg(m_kisiBasi + 1);
    if (m_yer != Yer::Bitti)
        return satirHatasi(satirSayisi - 1, u"       </Konaklama>"_s);
    // Upper-cased because the hash line only matches uppercase digits.
    const QString hesaplanan = TurkceBuyukHarf(m_ozet.sonuc());
    if (m_dosyadaki != hesaplanan)
        return u"Özet uyuşmuyor: dosyadaki %1, gövdenin özeti %2."_s.arg(m_dosyadaki, hesaplanan);
    return {};
}

QString cokBuyuk()
{
    // With 128 MB as the limit, the message says 128.
    return u"Dosya çok büyük: bir bildirim dosyası en çok %1 MB olur."_s.arg(
        EgmDogrulayici::kEnBuyukBoyut / (1024 * 1024));
}

} // namespace

EgmDogrulama EgmDogrulayici::verify(const QByteArray &fileBytes)
{
    QBuffer tampon;
    // A QBuffer is not sequential, so the bytes take the end-first path below.
    tampon.setData(fileBytes);
    tampon.open(QIODevice::ReadOnly);
    return verify(tampon);
}

EgmDogrulama EgmDogrulayici::verify(QIODevice &device)
{
    // Where the device allows it, the end is looked at first: a file of bare LF ends is told so
    // as a whole, not by its first line.
    if (!device.isSequential()) {
        // Measured from the current position, because reading starts there.
        const qint64 boyut = device.size() - device.pos();
        if (boyut <= 0)
            return hata(u"Dosya boş."_s);
        if (boyut > kEnBuyukBoyut)
            return hata(cokBuyuk());
        const qint64 bas = device.pos();
        // For a one-byte file only that byte is read, which can never equal CR LF.
        if (!device.seek(device.size() - std::min<qint64>(2, boyut)) || device.read(2) != "\r\n")
            return hata(u"Dosya CR LF ile bitmiyor."_s);
        // Back to where reading starts, so the loop sees every line.
        device.seek(bas);
    }

    Denetci denetci;
    qint64 okunan = 0;
    qint64 indeks = 0;
    // One buffer for every line: a fresh one per line would cost an allocation each.
    QByteArray tampon(kEnUzunSatir + 3, Qt::Uninitialized);
    for (;;) {
        // readLine stores at most size − 1 bytes and a terminating zero, so the longest accepted
        // line is 65536 characters plus CR LF, 65538 bytes, one below the 65539-byte buffer.
        const qint64 n = device.readLine(tampon.data(), tampon.size());
        if (n <= 0)
            break;
        QByteArrayView satir(tampon.constData(), n);
        okunan += n;
        // Counted here as well, since a sequential device was never measured beforehand.
        if (okunan > kEnBuyukBoyut)
            return hata(cokBuyuk());
        // A line without LF was either cut off at the buffer's limit, which means too long, or is
        // the unterminated end of the data.
        if (!satir.endsWith('\n')) {
            if (satir.size() >= kEnUzunSatir + 1)
                return hata(u"%1. satır çok uzun."_s.arg(indeks + 1));
            return hata(u"Dosya CR LF ile bitmiyor."_s);
        }
        if (satir.size() < 2 || satir.at(satir.size() - 2) != '\r')
            return hata(u"%1. satırın sonu CR LF değil."_s.arg(indeks + 1));
        satir.chop(2);
        // With the final CR LF removed, any CR left is a bare one inside the line.
        if (satir.contains('\r'))
            return hata(u"%1. satırın sonu CR LF değil."_s.arg(indeks + 1));
        // Bytes are decoded from the code page first, because the checks compare Unicode text.
        const QString neden = denetci.satir(indeks, iso88599Coz(satir));
        if (!neden.isEmpty())
            return hata(neden);
        ++indeks;
    }
    // Only a sequential device reaches this with nothing read; a sized empty one was refused
    // above.
    if (okunan == 0)
        return hata(u"Dosya boş."_s);
    // indeks now holds the number of lines read.
    const QString neden = denetci.son(indeks);
    if (!neden.isEmpty())
        return hata(neden);
    return EgmDogrulama{true, {}};
}

EgmDogrulama EgmDogrulayici::verifyFile(const QString &path)
{
    const QString gosterilen = QDir::toNativeSeparators(path);
    // Opened without waiting, so that a pipe with no writer cannot hold the check up; what it
    // is is then asked of the open file itself.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return hata(u"%1 açılamadı: %2"_s.arg(gosterilen, systemErrorText(errno)));
    struct stat st
    {
    };
    // fstat asks about the opened descriptor itself, so what is checked is what gets read, even if
    // the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return hata(
            u"%1 bir dosya değil (klasör, boru ya da aygıt); denetlenmedi."_s.arg(gosterilen));
    }
    // The size from fstat lets an oversized file be refused before any byte is read.
    if (st.st_size > kEnBuyukBoyut) {
        ::close(fd);
        return hata(u"%1: "_s.arg(gosterilen) + cokBuyuk());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor is back to blocking reads before QFile takes it, and with AutoCloseHandle the
    // QFile closes it when done.
    QFile dosya;
    if (!dosya.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return hata(u"%1 açılamadı: %2"_s.arg(gosterilen, dosya.errorString()));
    }
    // A QFile on a regular file is not sequential, so verify checks the end first here too.
    return verify(dosya);
}
