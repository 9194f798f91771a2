#include "mrzocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <optional>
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

bool yakin(int uzunluk, int len)
{
    return std::abs(uzunluk - len) <= kPayi;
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

// Where the zone stands among lines of these lengths (some with a filler in them): the
// first of its lines and its format, looking from the bottom of the page, where the zone is.
// Three lines near 30 are a card's zone even a little long; two lines near 30 are a card's
// zone that lost a line, never a TD2 zone.
std::optional<std::pair<qsizetype, Mrz::Format>> alanYeri(const QList<int> &uzunluk,
                                                          const QList<bool> &dolgulu)
{
    auto ilkSatir = [&](qsizetype i, int len) {
        // Fillers at its end may be lost.
        return uzunluk[i] >= 10 && uzunluk[i] <= len + kPayi && dolgulu[i];
    };
    for (qsizetype end = uzunluk.size(); end > 0; --end) {
        if (end >= 3 && ilkSatir(end - 3, 30) && yakin(uzunluk[end - 2], 30) &&
            ilkSatir(end - 1, 30))
            return std::pair{end - 3, Mrz::Format::TD1};
        if (end < 2 || !ilkSatir(end - 2, 44))
            continue;
        // The second line ends in a check digit and so comes whole.
        const int n = uzunluk[end - 1];
        if (n > 33 && n < 40 && ilkSatir(end - 2, 36))
            return std::pair{end - 2, Mrz::Format::TD2};
        if (n >= 40 && yakin(n, 44))
            return std::pair{end - 2, Mrz::Format::TD3};
    }
    return std::nullopt;
}

// The angle the print's lines stand at, from the rows ink falls into when the page is turned
// back by it: the right angle gathers it into the fewest, fullest rows. Ink is what is darker
// than its surroundings, so shade and a photo's dark area do not outweigh the lines.
double egim(const QImage &gray)
{
    const QImage small =
        gray.width() > 1000 ? gray.scaledToWidth(1000, Qt::SmoothTransformation) : gray;
    const int w = small.width(), h = small.height();
    // Running sums for the mean of each pixel's surroundings.
    std::vector<qint64> toplam(size_t(w + 1) * size_t(h + 1), 0);
    for (int y = 0; y < h; ++y) {
        const uchar *line = small.constScanLine(y);
        qint64 satir = 0;
        for (int x = 0; x < w; ++x) {
            satir += line[x];
            toplam[size_t(y + 1) * (w + 1) + x + 1] = toplam[size_t(y) * (w + 1) + x + 1] + satir;
        }
    }
    const int r = std::max(8, w / 60);
    std::vector<QPoint> koyu;
    for (int y = 0; y < h; ++y) {
        const uchar *line = small.constScanLine(y);
        const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const qint64 sum =
                toplam[size_t(y1) * (w + 1) + x1] - toplam[size_t(y0) * (w + 1) + x1] -
                toplam[size_t(y1) * (w + 1) + x0] + toplam[size_t(y0) * (w + 1) + x0];
            const int ortalama = int(sum / (qint64(y1 - y0) * (x1 - x0)));
            if (line[x] + 30 < ortalama && line[x] < 200)
                koyu.push_back({x, y});
        }
    }
    if (koyu.size() < 50)
        return 0;
    std::vector<int> satirlar(size_t(h + w) * 2, 0);
    auto puan = [&](double a) {
        const double rad = qDegreesToRadians(a), sn = std::sin(rad), cs = std::cos(rad);
        std::fill(satirlar.begin(), satirlar.end(), 0);
        for (const QPoint &p : koyu) {
            const int y = int(p.y() * cs - p.x() * sn) + w;
            if (y >= 0 && y < int(satirlar.size()))
                ++satirlar[size_t(y)];
        }
        double score = 0;
        for (int v : satirlar)
            score += double(v) * v;
        return score;
    };
    double best = 0, bestScore = -1;
    for (double a = -10; a <= 10.001; a += 0.5) {
        if (const double sc = puan(a); sc > bestScore) {
            bestScore = sc;
            best = a;
        }
    }
    const double kaba = best;
    for (double a = kaba - 0.4; a <= kaba + 0.401; a += 0.1) {
        if (const double sc = puan(a); sc > bestScore) {
            bestScore = sc;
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

// A symbol the recogniser found, where it stands on its line and what else it might be.
struct Simge
{
    double x; // the middle of its box
    Mrz::Hucre adaylar;
};

// A filler and a K look alike to the recogniser, and no check digit tells them apart; the
// picture does: K stands on a stem as tall as the line, a filler has none. The stem's share
// of the line's height, from 0 (none) to 1; -1 when there is nothing to measure.
double govde(const QImage &gray, const QRect &kutu, int ust, int alt)
{
    const QRect r = kutu.intersected(gray.rect());
    ust = std::max(0, ust);
    alt = std::min(gray.height() - 1, alt);
    if (r.isEmpty() || alt <= ust)
        return -1;
    int enAcik = 0, enKoyu = 255;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *l = gray.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            enKoyu = std::min<int>(enKoyu, l[x]);
            enAcik = std::max<int>(enAcik, l[x]);
        }
    }
    const int esik = (enKoyu + enAcik) / 2;
    int enUzun = 0;
    for (int x = r.left(); x <= r.left() + r.width() * 2 / 5; ++x) {
        int uzun = 0;
        for (int y = ust; y <= alt; ++y) {
            uzun = gray.constScanLine(y)[x] < esik ? uzun + 1 : 0;
            enUzun = std::max(enUzun, uzun);
        }
    }
    return double(enUzun) / (alt - ust + 1);
}

// The recogniser's K against its filler, settled by the stem where the stem leaves no doubt.
void dolguVeyaK(Mrz::Hucre &adaylar, double govdePayi)
{
    const auto k = std::find_if(adaylar.begin(), adaylar.end(),
                                [](const Mrz::Aday &a) { return a.simge == u'K'; });
    const auto dolgu = std::find_if(adaylar.begin(), adaylar.end(),
                                    [](const Mrz::Aday &a) { return a.simge == u'<'; });
    if (k == adaylar.end() || govdePayi < 0)
        return;
    if (dolgu == adaylar.end()) {
        // A K with no stem is a filler even when the recogniser never thought of one.
        if (govdePayi <= 0.55) {
            adaylar.append({u'<', k->guven});
            k->guven = 0;
        }
        return;
    }
    const float en = std::max(k->guven, dolgu->guven);
    if (govdePayi >= 0.8) {
        k->guven = en;
        adaylar.erase(dolgu);
    } else if (govdePayi <= 0.55) {
        dolgu->guven = en;
        adaylar.erase(k);
    }
}

double medyan(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The zone's lines cut into their cells by the print's fixed pitch: each symbol goes to the
// cell it stands in, so a symbol added or lost shifts nothing after it. Two symbols in one
// cell stay there as rivals; a cell nothing stands in stays empty.
QList<QList<Mrz::Hucre>> hucrelereBol(const QList<QList<Simge>> &satirlar, int len)
{
    std::vector<double> farklar;
    for (const QList<Simge> &l : satirlar) {
        for (qsizetype j = 1; j < l.size(); ++j)
            farklar.push_back(l[j].x - l[j - 1].x);
    }
    const double p0 = medyan(farklar);
    QList<QList<Mrz::Hucre>> out;
    if (p0 <= 0)
        return out;
    // Each line's own steps, rounded one by one, then its pitch and origin fitted to them.
    struct Dizi
    {
        double bas, adim;
        QList<int> sira;
    };
    QList<Dizi> diziler;
    for (const QList<Simge> &l : satirlar) {
        Dizi d{l.isEmpty() ? 0 : l.first().x, p0, {}};
        int k = 0;
        for (qsizetype j = 0; j < l.size(); ++j) {
            if (j > 0)
                k += std::max(0, int(std::lround((l[j].x - l[j - 1].x) / p0)));
            d.sira.append(k);
        }
        if (l.size() >= 2 && d.sira.last() > 0) {
            double sk = 0, sx = 0, skk = 0, skx = 0;
            const double n = double(l.size());
            for (qsizetype j = 0; j < l.size(); ++j) {
                sk += d.sira[j];
                sx += l[j].x;
                skk += double(d.sira[j]) * d.sira[j];
                skx += d.sira[j] * l[j].x;
            }
            const double adim = (n * skx - sk * sx) / (n * skk - sk * sk);
            if (adim > p0 * 0.8 && adim < p0 * 1.2) {
                d.adim = adim;
                d.bas = (sx - adim * sk) / n;
            }
        }
        diziler.append(d);
    }
    // The lines start at one edge. The zone's first cell is where the most symbols fall into
    // the zone's cells; a speck before a line or a symbol lost at its start moves it not.
    QList<double> basAdaylari;
    for (const Dizi &d : std::as_const(diziler)) {
        basAdaylari << d.bas;
        if (!d.sira.isEmpty())
            basAdaylari << d.bas + d.adim * (d.sira.last() - (len - 1));
    }
    auto yeri = [&](int satir, qsizetype j, double bas) {
        return int(std::lround((satirlar[satir][j].x - bas) / diziler[satir].adim));
    };
    double bas = 0;
    int enCok = -1;
    for (double b : std::as_const(basAdaylari)) {
        int n = 0;
        for (int i = 0; i < satirlar.size(); ++i) {
            for (qsizetype j = 0; j < satirlar[i].size(); ++j) {
                const int k = yeri(i, j, b);
                n += k >= 0 && k < len;
            }
        }
        if (n > enCok) {
            enCok = n;
            bas = b;
        }
    }
    for (int i = 0; i < satirlar.size(); ++i) {
        QList<Mrz::Hucre> hucreler(len);
        for (qsizetype j = 0; j < satirlar[i].size(); ++j) {
            const int k = yeri(i, j, bas);
            if (k < 0 || k >= len)
                continue;
            Mrz::Hucre &h = hucreler[k];
            for (const Mrz::Aday &a : satirlar[i][j].adaylar) {
                const auto ayni = std::find_if(
                    h.begin(), h.end(), [&a](const Mrz::Aday &b) { return b.simge == a.simge; });
                if (ayni == h.end())
                    h.append(a);
                else
                    ayni->guven = std::max(ayni->guven, a.guven);
            }
            std::stable_sort(h.begin(), h.end(), [](const Mrz::Aday &a, const Mrz::Aday &b) {
                return a.guven > b.guven;
            });
        }
        out.append(hucreler);
    }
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
    QList<int> uzunluk;
    QList<bool> dolgulu;
    for (const QString &l : ocrText.split(u'\n')) {
        const QString t = temizle(l);
        if (!t.isEmpty()) {
            lines << t;
            uzunluk << int(t.size());
            dolgulu << t.contains(u'<');
        }
    }
    const auto yer = alanYeri(uzunluk, dolgulu);
    if (!yer)
        return {};
    *format = yer->second;
    const int len = Mrz::satirUzunlugu(yer->second);
    QStringList group = lines.mid(yer->first, yer->second == Mrz::Format::TD1 ? 3 : 2);
    for (QString &l : group)
        l = uydur(l, len);
    return group;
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
    // Dictionaries only pull a zone's letters towards words; the other symbols each place
    // might hold are what the repair chooses from.
    std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg", "lstm_choice_mode"};
    std::vector<std::string> values = {"0", "0", "2"};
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
    QList<QList<Simge>> satirlar;
    if (api->Recognize(nullptr) == 0) {
        const std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        const auto L = tesseract::RIL_SYMBOL;
        int satirX = 0, satirUst = 0, satirAlt = 0;
        if (it && !it->Empty(L)) {
            do {
                if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || satirlar.isEmpty()) {
                    satirlar.append(QList<Simge>());
                    it->BoundingBox(tesseract::RIL_TEXTLINE, &satirX, &satirUst, &satirX,
                                    &satirAlt);
                }
                const std::unique_ptr<char[]> t(it->GetUTF8Text(L));
                const QString simge = t ? temizle(QString::fromUtf8(t.get())) : QString();
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (simge.size() != 1 || !it->BoundingBox(L, &x1, &y1, &x2, &y2))
                    continue;
                Simge sm{(x1 + x2) / 2.0, {}};
                tesseract::ChoiceIterator ci(*it);
                do {
                    const char *c = ci.GetUTF8Text();
                    const QString a = c ? temizle(QString::fromUtf8(c)) : QString();
                    if (a.size() == 1)
                        sm.adaylar.append({a[0], ci.Confidence()});
                } while (ci.Next());
                if (sm.adaylar.isEmpty())
                    sm.adaylar.append({simge[0], it->Confidence(L)});
                dolguVeyaK(sm.adaylar, govde(gray, QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)),
                                             satirUst, satirAlt - 1));
                std::stable_sort(
                    sm.adaylar.begin(), sm.adaylar.end(),
                    [](const Mrz::Aday &a, const Mrz::Aday &b) { return a.guven > b.guven; });
                satirlar.last().append(sm);
            } while (it->Next(L));
        }
    }
    // Each line's length in cells of the print's pitch, whatever OCR added or lost.
    std::vector<double> farklar;
    for (const QList<Simge> &l : std::as_const(satirlar)) {
        for (qsizetype j = 1; j < l.size(); ++j)
            farklar.push_back(l[j].x - l[j - 1].x);
    }
    const double adim = medyan(farklar);
    QList<int> uzunluk;
    QList<bool> dolgulu;
    for (const QList<Simge> &l : std::as_const(satirlar)) {
        uzunluk << (l.isEmpty() || adim <= 0
                        ? 0
                        : int(std::lround((l.last().x - l.first().x) / adim)) + 1);
        dolgulu << std::any_of(l.cbegin(), l.cend(),
                               [](const Simge &sm) { return sm.adaylar.first().simge == u'<'; });
    }
    const auto yer = alanYeri(uzunluk, dolgulu);
    if (!yer) {
        s.hata = QStringLiteral("Resimde makine okunur alan bulunamadı. Belgenin alt "
                                "kısmındaki iki ya da üç satır net ve düz görünmeli.");
        return s;
    }
    const Mrz::Format format = yer->second;
    const QList<QList<Mrz::Hucre>> hucreler = hucrelereBol(
        satirlar.mid(yer->first, format == Mrz::Format::TD1 ? 3 : 2), Mrz::satirUzunlugu(format));
    const Mrz::Duzeltme d = Mrz::ocrDuzelt(hucreler, format, today);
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
        s.hata = !QFileInfo::exists(path) ? QStringLiteral("Resim dosyası bulunamadı: %1").arg(path)
                 : reader.error() == QImageReader::UnsupportedFormatError
                     ? QStringLiteral("Resim açılamadı: %1 bir resim dosyası değil ya da bu "
                                      "biçim tanınmıyor.")
                           .arg(path)
                     : QStringLiteral("Resim açılamadı: %1 okunamadı ya da bozuk.").arg(path);
        return s;
    }
    return oku(image, today);
}

} // namespace MrzOcr
