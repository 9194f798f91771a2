#pragma once

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <QTransform>

#include <algorithm>

// Pictures of a document page with a zone printed in OCR-B as ICAO prints it (ten
// characters to the inch), spoilt as scanners and phones spoil them.
namespace MrzResim {

inline const QString kOcrB = QStringLiteral("/usr/share/fonts/opentype/ocr-b/OCRB.otf");
constexpr int kDpi = 300;

struct Bozma
{
    double derece = 0; // rotation
    int bulanik = 0;   // box blur radius in pixels
    int gurultu = 0;   // standard deviation of grey noise
    quint32 tohum = 1; // the noise is the same on every run
    // Marks on the zone, at a (line, column) cell: a speck in the gap after it, ink joining it
    // to the next cell, a grey smudge over it. (-1, -1) for none.
    std::pair<int, int> nokta{-1, -1};
    std::pair<int, int> kopru{-1, -1};
    std::pair<int, int> leke{-1, -1};
};

// The OCR-B family, loaded once; empty when the font is not installed.
inline QString ocrB()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kOcrB);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

inline QImage bulaniklastir(const QImage &in, int r)
{
    if (r <= 0)
        return in;
    QImage out = in;
    const int w = in.width(), h = in.height();
    // Horizontal then vertical running box sums.
    QImage tmp = in;
    for (int y = 0; y < h; ++y) {
        const uchar *s = in.constScanLine(y);
        uchar *d = tmp.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k, ++n)
                sum += s[k];
            d[x] = uchar(sum / n);
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *d = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k, ++n)
                sum += tmp.constScanLine(k)[x];
            d[x] = uchar(sum / n);
        }
    }
    return out;
}

// A page of `genislik` × `yukseklik` millimetres with a few lines of ordinary print and the
// zone at the bottom, as grey levels at 300 dpi.
inline QImage ciz(const QStringList &zone, const Bozma &b = {}, double genislikMm = 130,
                  double yukseklikMm = 92)
{
    const auto mm = [](double v) { return int(v * kDpi / 25.4); };
    QImage img(mm(genislikMm), mm(yukseklikMm), QImage::Format_Grayscale8);
    img.fill(255);
    img.setDotsPerMeterX(qRound(kDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kDpi / 0.0254));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Ten characters to the inch, as the zone is printed: OCR-B's own pitch at that size.
        QFont f(ocrB());
        f.setPixelSize(100);
        const double advance100 = QFontMetricsF(f).horizontalAdvance(u'<');
        f.setPixelSize(qRound(100 * (kDpi / 10.0) / advance100));
        QFont print(QStringLiteral("DejaVu Sans"));
        print.setPixelSize(mm(2.5));
        p.setPen(Qt::black);
        p.setFont(print);
        p.drawText(mm(10), mm(15), QStringLiteral("Surname / Nom"));
        p.drawText(mm(10), mm(22), QStringLiteral("Given names / Prénoms"));
        p.drawText(mm(10), mm(29), QStringLiteral("Date of birth / Date de naissance"));
        p.setFont(f);
        const double satir = mm(4.2);
        const double ilk = img.height() - mm(8) - satir * (zone.size() - 1);
        double y = ilk;
        for (const QString &l : zone) {
            p.drawText(QPointF(mm(5), y), l);
            y += satir;
        }
        // A cell's box: pitch wide, from the baseline up to the capitals' height.
        const double adim = kDpi / 10.0, boy = QFontMetricsF(f).capHeight();
        const auto hucre = [&](std::pair<int, int> at) {
            return QRectF(mm(5) + at.second * adim, ilk + at.first * satir - boy, adim, boy);
        };
        if (b.nokta.first >= 0) {
            const QRectF r = hucre(b.nokta);
            p.setBrush(Qt::black);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(r.right(), r.center().y()), boy * 0.09, boy * 0.09);
        }
        if (b.kopru.first >= 0) {
            const QRectF r = hucre(b.kopru);
            p.fillRect(QRectF(r.center().x(), r.center().y() - boy * 0.06, adim, boy * 0.12),
                       Qt::black);
        }
        if (b.leke.first >= 0) {
            const QRectF r = hucre(b.leke);
            p.fillRect(QRectF(r.left() + adim * 0.1, r.top() + boy * 0.3, adim * 0.6, boy * 0.45),
                       QColor(60, 60, 60));
        }
    }
    if (b.derece != 0) {
        QImage r(img.size(), QImage::Format_Grayscale8);
        r.fill(255);
        r.setDotsPerMeterX(img.dotsPerMeterX());
        r.setDotsPerMeterY(img.dotsPerMeterY());
        QPainter p(&r);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(img.width() / 2.0, img.height() / 2.0);
        p.rotate(b.derece);
        p.translate(-img.width() / 2.0, -img.height() / 2.0);
        p.drawImage(0, 0, img);
        p.end();
        img = r;
    }
    img = bulaniklastir(img, b.bulanik);
    if (b.gurultu > 0) {
        QRandomGenerator rng(b.tohum);
        for (int y = 0; y < img.height(); ++y) {
            uchar *d = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x) {
                // The sum of four uniform draws is near enough to a bell curve.
                double n = 0;
                for (int k = 0; k < 4; ++k)
                    n += rng.generateDouble() - 0.5;
                d[x] = uchar(std::clamp(int(d[x] + n * b.gurultu * 1.7), 0, 255));
            }
        }
    }
    return img;
}

} // namespace MrzResim
