#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>

// What the crash test writes for guest number n, so the checking side can tell exactly what
// a committed row must hold. SERINO carries the number.
namespace CrashGuest {

inline const QDate kCikisTarihi(2024, 6, 1);

inline QString oda(int n)
{
    return QString::number(100 + n % 6);
}

inline QVariantMap degerler(int n)
{
    return {{"ODANO", oda(n)},
            {"ADI", QStringLiteral("MİSAFİR %1").arg(n)},
            {"SOYADI", QStringLiteral("ÖZ'Ç & <ŞĞÜ> \"%1\"").arg(n)},
            {"UYRUK", "DEU"},
            {"CINSIYET", n % 2 ? "E" : "K"},
            {"KIMLIKBELGESITURU", "P"},
            {"SERINO", QStringLiteral("S%1").arg(n)},
            {"DOGUMTARIHI", QDate(1950, 1, 1).addDays(n * 37 % 20000)},
            {"IKAMETADRESI", QStringLiteral("BERLİN, STRASSE %1").arg(n)},
            {"OZELNOT", QString(400, QChar(0x130))},
            {"GELISTARIHI", QDate(2024, 5, 1).addDays(n % 30)},
            {"GELISSAATI", QTime(0, 0).addSecs(n * 61 % 86400)}};
}

// Check-out time of the k-th room check-out.
inline QTime cikisSaati(int k)
{
    return QTime(0, 0).addSecs(k * 17 % 86400);
}

} // namespace CrashGuest
