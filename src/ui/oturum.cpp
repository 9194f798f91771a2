#include "oturum.h"

namespace Oturum {

namespace {
struct Durum
{
    QString kullanici;
    bool haklar[5] = {true, true, true, true, true};
};
Durum &durum()
{
    static Durum d;
    return d;
}
} // namespace

bool hakVerilmis(const QVariant &flag)
{
    return !flag.isValid() || flag.isNull() || flag.toInt() != 0;
}

void setKullanici(const QString &kullaniciAdi, const QVariant &ekle, const QVariant &degistir,
                  const QVariant &sil, const QVariant &incele, const QVariant &yonetici)
{
    Durum &d = durum();
    d.kullanici = kullaniciAdi;
    d.haklar[int(Yetki::Ekle)] = hakVerilmis(ekle);
    d.haklar[int(Yetki::Degistir)] = hakVerilmis(degistir);
    d.haklar[int(Yetki::Sil)] = hakVerilmis(sil);
    d.haklar[int(Yetki::Incele)] = hakVerilmis(incele);
    d.haklar[int(Yetki::Yonetici)] = hakVerilmis(yonetici);
}

void clear()
{
    durum() = Durum();
}

QString kullaniciAdi()
{
    return durum().kullanici;
}

bool izinVar(Yetki yetki)
{
    return durum().haklar[int(yetki)];
}

QString kolon(Yetki yetki)
{
    switch (yetki) {
    case Yetki::Ekle:
        return QStringLiteral("EKLE");
    case Yetki::Degistir:
        return QStringLiteral("DEGISTIR");
    case Yetki::Sil:
        return QStringLiteral("SIL");
    case Yetki::Incele:
        return QStringLiteral("INCELE");
    case Yetki::Yonetici:
        return QStringLiteral("YONETICI");
    }
    return QString();
}

} // namespace Oturum
