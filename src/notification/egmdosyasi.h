#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Hands every row to the given function, in order.
using EgmKayitKaynagi = std::function<void(const std::function<void(const QVariantMap &)> &)>;
// The same with each row's values in egmKolonlari() order, as a select of those columns gives
// them: no map is built for each of a large day's rows.
using EgmDegerKaynagi = std::function<void(const std::function<void(const QVariant *)> &)>;

// What one notification file is made of. Each row is a guest record of TEMP keyed by its
// upper-case column names: QDate for date columns, QTime for time columns, QString for text and
// an invalid QVariant for null. Rows are reported in list order.
struct EgmGirdi
{
    QString tahsisKodu;
    QDateTime olusturma;  // written into the file's Tarih attribute
    QDate gonderimTarihi; // names the file
    QList<QVariantMap> kayitlar;
    // When set, the rows come from here instead of `kayitlar`, one at a time, so that a large
    // day's rows are never all held at once.
    EgmKayitKaynagi kayitKaynagi = {};
    // Before both: the rows' values by position.
    EgmDegerKaynagi degerKaynagi = {};
    // Whether the result carries the body lines (the wizard shows them).
    bool govdeSatirlariniVer = true;
};

struct EgmSonuc
{
    bool ok = false;
    QString path; // empty unless the file was written
    // The lines after the hash line, joined by line feeds; filled even on failure. One text, not
    // a list: a large day has over a hundred thousand lines.
    QString bodyText;
    QString error; // Turkish description with the system's text, when ok is false

    QStringList bodyLines() const;
};

inline constexpr char16_t kEgmBildirimSatiri[] = u"<?xml version=\"1.0\" encoding=\"iso-8859-9\"?>";

// Characters 7-10, 4-5 and 1-2 of a dd.MM.yyyy text joined by hyphens; positions beyond the end
// contribute nothing, so an empty date gives "--".
QString egmYilAyGun(const QString &tarihMetni);

// "2018-07-20.xml" for 20.07.2018.
QString egmDosyaAdi(const QDate &gonderimTarihi);

// The lines from <Konaklama to </Konaklama>, as written: every value in its Latin-5 form
// (latin5yazimi.h) with the characters XML reserves, tab and line breaks as references.
QStringList egmGovdeSatirlari(const EgmGirdi &girdi);

// The attributes of a Kisi element, in the file's order.
const QStringList &egmKisiNitelikleri();

// The values of a record that the file writes otherwise than they are stored (letters its code
// page lacks, control characters), each as "Attribute: value as written"; empty when none.
QStringList egmDegisenDegerler(const QVariantMap &kayit);

// Upper-case digest of the body lines, each followed by CR LF, before code-page conversion.
QString egmOzet(const QStringList &govde);

// The whole file: declaration, hash line and body, CR LF after each, in ISO-8859-9.
QByteArray egmDosyaIcerigi(const QStringList &govde);

// The guest columns a record's lines are built from; a record needs no others.
const QStringList &egmKolonlari();

// Builds the notification and writes it into the folder, replacing a file of the same name only
// once the new one is complete (a symbolic link at the name is replaced, not followed). The
// file is readable by its owner and group only (0640): it holds identity numbers.
EgmSonuc EgmDosyasiOlustur(const EgmGirdi &girdi, const QString &klasor);

// The same, with the build time taken from the clock.
EgmSonuc EgmDosyasiOlustur(const QString &tahsisKodu, const QString &klasor,
                           const QDate &gonderimTarihi, const QList<QVariantMap> &kayitlar);
