#include "schema.h"

#include <QFile>

static void initDataResources()
{
    Q_INIT_RESOURCE(data);
}

namespace Schema {

const QStringList &kimlikColumns()
{
    static const QStringList cols = {
        "ID",          "ISLEMNO",       "ODANO",        "ADI",           "SOYADI",
        "BABAADI",     "EVTELEFONU",    "ISTELEFONU",   "CEPTELEFONU",   "MESLEGI",
        "OZELNOT",     "ILEV",          "ILCEEV",       "EMAILADRESI",   "ANAADI",
        "DOGUMYERI",   "DOGUMTARIHI",   "DINI",         "MAHALLEKOY",    "CILTNO",
        "AILENO",      "SIRANO",        "VERILDIGIYER", "VERILISTARIHI", "KAYDIALANKISI",
        "VELIDAHILI",  "REFERANSI",     "ARABAPLAKASI", "SOKAK",         "EVNO",
        "GELISTARIHI", "GELISSAATI",    "NUFKAYIL",     "NUFKAYILCE",    "NUFKAYKOY",
        "SERINO",      "UYRUK",         "KACINCISIRA",  "TCKIMLIKNO",    "CINSIYET",
        "MEDENIHALI",  "AYRILISTARIHI", "AYRILISSAATI", "IKAMETADRESI",  "KIMLIKBELGESITURU",
        "DURUMU"};
    return cols;
}

const QStringList &firmaTanimColumns()
{
    static const QStringList cols = {"ID",
                                     "FIRMA_KODU",
                                     "UNVANI",
                                     "ADRES_1",
                                     "ADRES_2",
                                     "POSTA_KODU",
                                     "ILCE",
                                     "IL",
                                     "TELEFON_1",
                                     "TELEFON_2",
                                     "FAKS",
                                     "GSM",
                                     "VERGI_DAIRESI",
                                     "VERGI_NO",
                                     "WEB_ADRESI",
                                     "EMAIL_ADRESI",
                                     "OZEL_ALAN_1",
                                     "OZEL_ALAN_2",
                                     "OZEL_ALAN_3",
                                     "OZEL_ALAN_4",
                                     "DATA_YOL",
                                     "NOTLAR",
                                     "TAHSISKODU",
                                     "EGMKLASORU"};
    return cols;
}

const QStringList &kullaniciColumns()
{
    static const QStringList cols = {"ID",  "KULLANICI_ADI", "SIFRE",  "EKLE",
                                     "SIL", "DEGISTIR",      "INCELE", "YONETICI"};
    return cols;
}

static QString readResource(const QString &path)
{
    initDataResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString firmaScript()
{
    return readResource(QStringLiteral(":/ardemo/sql/firma.sql"));
}

QString dataScript()
{
    return readResource(QStringLiteral(":/ardemo/sql/data.sql"));
}

QStringList statements(const QString &script)
{
    QStringList out;
    QString current;
    for (const QString &line : script.split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--")) || t.isEmpty())
            continue;
        current += line + u'\n';
        if (t.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace Schema
