#include "mrzocr.h"

#include <tesseract/baseapi.h>

#include <QImageReader>
#include <QPainter>
#include <QtMath>

#include <memory>
#include <vector>

namespace MrzOcr {

namespace {

constexpr int kPayi = 4; // how far from a format's length a line OCR read may be
constexpr double kGenisletme = 1.3;

QString temizle(const QString &line)
{
    QString out;
    for (QChar c : line) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'<')
            out += c;
    }
    return out;
}

bool yakin(const QString &line, int len)
{
    return std::abs(int(line.size()) - len) <= kPayi;
}

// OCR loses or doubles fillers in a run of them far more often than anything else: the
// longest run gives or takes what the line lacks or has too much. A line that ends in
// fillers lacks them at its end.
QString uydur(QString line, int len)
{
    if (line.size() < len && line.endsWith(u'<'))
        return line.leftJustified(len, u'<');
    while (line.size() != len) {
        qsizetype best = -1, bestLen = 0;
        for (qsizetype i = 0; i < line.size();) {
            qsizetype j = i;
            while (j < line.size() && line[j] == u'<')
                ++j;
            if (j - i > bestLen) {
                best = i;
                bestLen = j - i;
            }
            i = j == i ? i + 1 : j;
        }
        if (line.size() < len) {
            if (best < 0)
                line += u'<';
            else
                line.insert(best, u'<');
        } else if (bestLen > 1) {
            line.remove(best, 1);
        } else {
            line.chop(1);
        }
    }
    return line;
}

// The lines of a format that end in a check digit, and so come whole from OCR.
bool rakamlaBiter(int satir)
{
    return satir == 1;
}

// The angle the print's lines stand at, from the rows dark pixels fall into when the page is
// turned back by it: the right angle gathers them into the fewest, fullest rows.
double egim(const QImage &gray)
{
    const QImage small =
        gray.width() > 1000 ? gray.scaledToWidth(1000, Qt::SmoothTransformation) : gray;
    QList<QPoint> koyu;
    for (int y = 0; y < small.height(); ++y) {
        const uchar *line = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x) {
            if (line[x] < 110)
                koyu.append({x, y});
        }
    }
    if (koyu.size() < 50)
        return 0;
    double best = 0, bestScore = -1;
    QList<int> satirlar(small.height() + small.width(), 0);
    for (double a = -8; a <= 8.001; a += 0.25) {
        const double r = qDegreesToRadians(a), sn = std::sin(r), cs = std::cos(r);
        satirlar.fill(0);
        for (const QPoint &p : std::as_const(koyu)) {
            const int y = int(p.y() * cs - p.x() * sn) + small.width() / 2;
            if (y >= 0 && y < satirlar.size())
                ++satirlar[y];
        }
        double score = 0;
        for (int v : std::as_const(satirlar))
            score += double(v) * v;
        if (score > bestScore) {
            bestScore = score;
            best = a;
        }
    }
    return best;
}

QImage duzelt(const QImage &gray, double derece)
{
    if (std::abs(derece) < 0.2)
        return gray;
    QImage out(gray.size(), QImage::Format_Grayscale8);
    out.fill(255);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(gray.width() / 2.0, gray.height() / 2.0);
    p.rotate(-derece);
    p.translate(-gray.width() / 2.0, -gray.height() / 2.0);
    p.drawImage(0, 0, gray);
    return out;
}

struct TessDeleter
{
    void operator()(tesseract::TessBaseAPI *api) const
    {
        api->End();
        delete api;
    }
};

} // namespace

QStringList alaniSec(const QString &ocrText, Mrz::Format *format)
{
    QStringList lines;
    for (const QString &l : ocrText.split(u'\n')) {
        const QString t = temizle(l);
        if (!t.isEmpty())
            lines << t;
    }
    // The zone stands at the bottom of the page it is on; look from there.
    const struct
    {
        Mrz::Format format;
        int count;
    } formats[] = {{Mrz::Format::TD3, 2}, {Mrz::Format::TD2, 2}, {Mrz::Format::TD1, 3}};
    for (qsizetype end = lines.size(); end > 0; --end) {
        for (const auto &f : formats) {
            const int len = Mrz::satirUzunlugu(f.format);
            if (end < f.count)
                continue;
            QStringList group = lines.mid(end - f.count, f.count);
            bool ok = true;
            for (int i = 0; i < group.size(); ++i) {
                const QString &l = group[i];
                if (rakamlaBiter(i))
                    ok = ok && yakin(l, len);
                else // fillers at its end may be lost
                    ok = ok && l.size() >= 10 && l.size() <= len + kPayi && l.contains(u'<');
            }
            if (!ok)
                continue;
            for (QString &l : group)
                l = uydur(l, len);
            *format = f.format;
            return group;
        }
    }
    return {};
}

Sonuc oku(const QImage &image, const QDate &today)
{
    Sonuc s;
    if (image.isNull()) {
        s.hata = QStringLiteral("Resim açılamadı.");
        return s;
    }
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Tesseract finds lines turned a few degrees but reads them worse.
    gray = duzelt(gray, egim(gray));
    // The zone's fillers stand close; drawn apart, the recogniser stops merging a run of
    // them or taking one for a K.
    gray = gray.scaled(qRound(gray.width() * kGenisletme), gray.height(), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    std::unique_ptr<tesseract::TessBaseAPI, TessDeleter> api(new tesseract::TessBaseAPI);
    // Dictionaries only pull a zone's letters towards words.
    std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values = {"0", "0"};
    if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) !=
        0) {
        s.hata = QStringLiteral("Yazı tanıma başlatılamadı: Tesseract'ın İngilizce dil "
                                "verisi (tesseract-ocr-eng) kurulu değil.");
        return s;
    }
    api->SetVariable("tessedit_char_whitelist", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<");
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    const int dpi = qRound(image.dotsPerMeterX() * 0.0254);
    api->SetSourceResolution(dpi >= 70 && dpi <= 2400 ? dpi : 300);
    const std::unique_ptr<char[]> text(api->GetUTF8Text());
    Mrz::Format format = Mrz::Format::TD3;
    const QStringList lines = alaniSec(text ? QString::fromUtf8(text.get()) : QString(), &format);
    if (lines.isEmpty()) {
        s.hata = QStringLiteral("Resimde makine okunur alan bulunamadı. Belgenin alt "
                                "kısmındaki iki ya da üç satır net ve düz görünmeli.");
        return s;
    }
    Mrz::Duzeltme d = Mrz::ocrDuzelt(lines, format, today);
    s.lines = d.lines;
    s.supheli = d.supheli;
    return s;
}

Sonuc dosyadanOku(const QString &path, const QDate &today)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // a phone photo's orientation
    const QImage image = reader.read();
    if (image.isNull()) {
        Sonuc s;
        s.hata = QStringLiteral("Resim açılamadı: %1").arg(reader.errorString());
        return s;
    }
    return oku(image, today);
}

} // namespace MrzOcr
