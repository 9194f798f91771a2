// Documents drawn for the picture reader's benchmark, on their own: cards and passport pages
// with a photo box and other print, the zone in OCR-B at ten characters to the inch, spoilt at
// three levels as flatbed scans and phone photos spoil them. Nothing here comes from the
// reader; the zones' check digits come from the tests' own zone builder.
#pragma once

#include "mrzornek.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace MrzPictures {

enum class Level { Clean, Mild, Hard };

struct Picture
{
    QStringList zone;
    QImage image;
};

inline QString ocrBFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/opentype/ocr-b/OCRB.otf"));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

class Generator
{
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    Picture next(Level level)
    {
        Picture p;
        p.zone = MrzOrnek::olustur(document());
        p.image = spoil(draw(p.zone), level);
        return p;
    }

private:
    QRandomGenerator m_rng;

    int below(int n) { return int(m_rng.bounded(n)); }
    double between(double a, double b) { return a + (b - a) * m_rng.generateDouble(); }
    QString pick(const QStringList &l) { return l[below(int(l.size()))]; }

    QString letters(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'A' + below(26));
        return s;
    }

    QString alnum(int n)
    {
        static const QString kSet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        QString s;
        for (int i = 0; i < n; ++i)
            s += kSet[below(int(kSet.size()))];
        return s;
    }

    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

    QString date()
    {
        return QStringLiteral("%1%2%3")
            .arg(below(100), 2, 10, QLatin1Char('0'))
            .arg(1 + below(12), 2, 10, QLatin1Char('0'))
            .arg(1 + below(28), 2, 10, QLatin1Char('0'));
    }

    QString name()
    {
        static const QStringList kNames = {
            "GARCIA",     "YILMAZ",      "KAYA",     "MULLER",   "SCHMIDT",   "KOWALSKI",
            "ROSSI",      "OZTURK",      "IVANOVA",  "NGUYEN",   "SMITH",     "DUPONT",
            "KARAKAYA",   "LINDQVIST",   "ANNA",     "MEHMET",   "ZEYNEP",    "KLAUS",
            "MARIE",      "JOHN",        "ELIF",     "WOJCIECH", "FRANCESCA", "OKSANA",
            "XAVIER",     "QUENTIN",     "BJORK",    "HUSEYIN",  "KEMAL",     "VAN<DER<BERG",
            "ABDULKADIR", "JEAN<PIERRE", "KOCAKAYA", "O<CONNOR"};
        return pick(kNames);
    }

    MrzOrnek::Belge document()
    {
        static const QStringList kStates = {"TUR", "D",   "FRA", "GBR", "NLD", "ITA", "ESP",
                                            "POL", "UKR", "RUS", "USA", "IRN", "SYR", "AZE",
                                            "GEO", "BGR", "GRC", "SWE", "UTO", "CHN"};
        MrzOrnek::Belge b;
        const int f = below(3);
        b.format = f == 0 ? Mrz::Format::TD1 : f == 1 ? Mrz::Format::TD2 : Mrz::Format::TD3;
        b.code = b.format == Mrz::Format::TD3 ? QStringLiteral("P") : pick({"I", "ID", "IR", "AC"});
        b.state = pick(kStates);
        b.nationality = below(4) == 0 ? pick(kStates) : b.state;
        b.surname = name();
        b.given = name();
        for (int extra = below(4); extra > 0; --extra) // some fill the field and are cut
            b.given += QLatin1Char('<') + name();
        // Some cards carry a number longer than nine characters.
        b.number = b.format != Mrz::Format::TD3 && below(5) == 0 ? alnum(10 + below(4))
                   : below(2)                                    ? alnum(9)
                                                                 : letters(1) + digits(8);
        b.birth = date();
        b.expiry = date();
        b.sex = QStringLiteral("MF<")[below(3)];
        b.optional =
            below(2) ? digits(b.format == Mrz::Format::TD1 ? 11 : 6 + below(5)) : QString();
        if (b.format == Mrz::Format::TD2)
            b.optional = b.optional.left(b.number.size() > 9 ? 0 : 7);
        if (b.format == Mrz::Format::TD1 && b.number.size() > 9)
            b.optional = b.optional.left(13 - b.number.size());
        b.optional2 = b.format == Mrz::Format::TD1 && below(3) == 0 ? letters(4) : QString();
        return b;
    }

    // The document's page at 300 dpi: its size by format, print, a photo box, the zone.
    QImage draw(const QStringList &zone)
    {
        constexpr double kDpi = 300;
        const auto mm = [](double v) { return v * kDpi / 25.4; };
        const int len = int(zone.first().size());
        const QSizeF sizeMm = len == 30   ? QSizeF(85.6, 54)
                              : len == 36 ? QSizeF(105, 74)
                                          : QSizeF(125, 88);
        // A margin of desk or scanner lid around the document.
        QImage img(int(mm(sizeMm.width() + 30)), int(mm(sizeMm.height() + 30)),
                   QImage::Format_Grayscale8);
        img.fill(245);
        img.setDotsPerMeterX(qRound(kDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kDpi / 0.0254));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF card(mm(15), mm(15), mm(sizeMm.width()), mm(sizeMm.height()));
        p.setPen(QPen(QColor(170, 170, 170), 2));
        p.setBrush(QColor(232, 232, 232));
        p.drawRoundedRect(card, mm(3), mm(3));
        // A faint security pattern behind the print.
        p.setPen(QPen(QColor(205, 205, 205), 1.5));
        for (double x = card.left(); x < card.right(); x += mm(2.2))
            p.drawLine(QPointF(x, card.top() + mm(3)), QPointF(x + mm(12), card.top() + mm(25)));
        // The photo.
        const QRectF photo(card.left() + mm(4), card.top() + mm(6), mm(22), mm(28));
        QLinearGradient g(photo.topLeft(), photo.bottomRight());
        g.setColorAt(0, QColor(90, 90, 90));
        g.setColorAt(1, QColor(40, 40, 40));
        p.fillRect(photo, g);
        p.setBrush(QColor(150, 150, 150));
        p.setPen(Qt::NoPen);
        p.drawEllipse(photo.center() - QPointF(0, mm(4)), mm(6), mm(8));
        QFont print(QStringLiteral("DejaVu Sans"));
        print.setPixelSize(int(mm(2.2)));
        p.setFont(print);
        p.setPen(QColor(30, 30, 30));
        const double tx = photo.right() + mm(5);
        const QStringList labels = {"Surname / Soyadı", "Given names / Adı", "Nationality",
                                    "Date of birth", "Date of expiry"};
        for (int i = 0; i < labels.size(); ++i) {
            p.drawText(QPointF(tx, card.top() + mm(8 + 6 * i)), labels[i]);
            p.drawText(QPointF(tx, card.top() + mm(10.6 + 6 * i)), letters(4 + below(8)));
        }
        // The zone: ten characters to the inch, at the bottom.
        QFont f(ocrBFamily());
        f.setPixelSize(100);
        const double advance = QFontMetricsF(f).horizontalAdvance(u'<');
        f.setPixelSize(qRound(100 * (kDpi / 10.0) / advance));
        p.setFont(f);
        p.setPen(QColor(15, 15, 15));
        const double pitchY = mm(len == 30 ? 3.8 : 4.3);
        double y = card.bottom() - mm(4) - pitchY * (zone.size() - 1);
        for (const QString &l : zone) {
            p.drawText(QPointF(card.left() + mm(len == 30 ? 3.5 : 5), y), l);
            y += pitchY;
        }
        return img;
    }

    QImage turned(const QImage &in, double degrees, double perspective)
    {
        QTransform t;
        t.translate(in.width() / 2.0, in.height() / 2.0);
        t.rotate(degrees);
        t.translate(-in.width() / 2.0, -in.height() / 2.0);
        if (perspective > 0) {
            const QPolygonF from(QRectF(in.rect()));
            QPolygonF to = from;
            for (QPointF &pt : to)
                pt += QPointF(between(-1, 1) * perspective * in.width(),
                              between(-1, 1) * perspective * in.height());
            QTransform q;
            if (QTransform::quadToQuad(from, to, q))
                t = q * t;
        }
        QImage out(in.size(), QImage::Format_Grayscale8);
        out.fill(245);
        out.setDotsPerMeterX(in.dotsPerMeterX());
        out.setDotsPerMeterY(in.dotsPerMeterY());
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(t);
        p.drawImage(0, 0, in);
        return out;
    }

    static QImage blurred(const QImage &in, int r)
    {
        if (r <= 0)
            return in;
        // Scaled down and up again: a blur as soft as a scanner's, cheaply.
        const QSize s = in.size();
        QImage small = in.scaled(s / (1 + r), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage out = small.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        out.setDotsPerMeterX(in.dotsPerMeterX());
        out.setDotsPerMeterY(in.dotsPerMeterY());
        return out;
    }

    void noise(QImage &img, double sigma, bool unevenLight)
    {
        const double dark = between(0.55, 0.75);
        for (int y = 0; y < img.height(); ++y) {
            uchar *d = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x) {
                double v = d[x];
                if (unevenLight) // light falling off towards one corner
                    v *= 1.0 -
                         (1.0 - dark) * (double(x) / img.width() + double(y) / img.height()) / 2;
                double n = 0;
                for (int k = 0; k < 3; ++k)
                    n += m_rng.generateDouble() - 0.5;
                d[x] = uchar(std::clamp(int(v + n * sigma * 2), 0, 255));
            }
        }
    }

    QImage spoil(QImage img, Level level)
    {
        switch (level) {
        case Level::Clean:
            noise(img, 3, false);
            return img;
        case Level::Mild:
            img = turned(img, between(-2, 2), 0);
            img = blurred(img, 1);
            noise(img, 10, false);
            return img;
        case Level::Hard:
            break;
        }
        img = turned(img, between(-5, 5), 0.012);
        img = blurred(img, 1);
        noise(img, 12, true);
        if (below(3) == 0) { // a 150-dpi scan
            img = img.scaled(img.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            img.setDotsPerMeterX(qRound(150 / 0.0254));
            img.setDotsPerMeterY(qRound(150 / 0.0254));
        }
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 30);
        QImage back = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_Grayscale8);
        back.setDotsPerMeterX(img.dotsPerMeterX());
        back.setDotsPerMeterY(img.dotsPerMeterY());
        return back;
    }
};

} // namespace MrzPictures
