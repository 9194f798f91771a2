#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The machine-readable zone of a passport or identity card (ICAO 9303: TD1 3 × 30, TD2
// 2 × 36, TD3 2 × 44), read from the lines a clerk typed, a document reader sent or OCR
// found. Pure text: the command-line tool, the check-in window and the OCR use it alike.
namespace Mrz {

enum class Format { TD1, TD2, TD3 };

// What may stand at one position of a zone; OCR repair leans on it.
enum class Sinif { Harf, Rakam, Karisik, Cinsiyet };

// Names of the check digits, as the command prints them.
inline const QString kDocumentNumber = QStringLiteral("document_number");
inline const QString kBirthDate = QStringLiteral("birth_date");
inline const QString kExpiryDate = QStringLiteral("expiry_date");
inline const QString kPersonalNumber = QStringLiteral("personal_number");
inline const QString kComposite = QStringLiteral("composite");

struct Zone
{
    Format format = Format::TD3;
    QStringList lines; // upper case, full length, as checked
    QString documentCode;
    QString issuingState;
    QString surname;
    QString givenNames;
    QString documentNumber;
    QString nationality;
    QDate birthDate; // null when the zone holds no date there
    QDate expiryDate;
    QString sex; // "M", "F" or "X"
    QString personalNumber;
    QStringList failedChecks; // sorted

    bool valid() const { return failedChecks.isEmpty(); }
    QString formatName() const;
};

// 7-3-1 check digit of the characters: '<' counts 0, letters 10 to 35; -1 for a character
// that has no value.
int checkDigit(QStringView text);

// Reads a zone. Lower case, blanks and CR/LF at line ends, control characters a reader
// wraps the zone in, one unbroken line and a missing trailing filler are taken in stride.
// Anything else is no zone: nullopt with a Turkish sentence saying why. `today` decides the
// century of the dates.
std::optional<Zone> parse(const QString &text, const QDate &today, QString *error = nullptr);

// Lines cleaned as parse() takes them, before the zone is checked; empty when the text
// cannot be a zone.
QStringList normalize(const QString &text, QString *error = nullptr);

// The class of each position of a zone of the given format.
QList<Sinif> siniflar(Format format, int satir);

// One symbol a recogniser offered for a cell of the zone, with its confidence (0 to 100).
struct Aday
{
    QChar simge;
    float guven = 0;
};
// A cell of the zone as read: the symbols offered for it, likeliest first; empty when
// nothing was seen there.
using Hucre = QList<Aday>;

// The zone as read, mended by what the recogniser offered: each cell takes its likeliest
// symbol that may stand there (digits in dates and check digits, letters in states and
// names, '<' only where a filler may stand); a failing check digit has the next likeliest
// symbols of its field tried, the cheapest first. `supheli` lists, as (line, column), every
// cell the reader cannot vouch for: one whose best symbol did not clearly beat the next
// (unless the field's check digit and the composite both vouch for it), a K or 0 that may be
// a filler, a name character that is no clear letter or filler, a cell nothing was seen in,
// a symbol put in by a check digit after more than one try, and every character of a field
// whose check digit still fails.
struct Duzeltme
{
    QStringList lines;
    QList<std::pair<int, int>> supheli;
};
// `hucreler` holds a line of exactly the format's length for each line of the zone.
Duzeltme ocrDuzelt(const QList<QList<Hucre>> &hucreler, Format format, const QDate &today);
// Plain lines, each character offered alone and sure; lines short or long are cut or filled
// with fillers at their end.
Duzeltme ocrDuzelt(const QStringList &lines, Format format, const QDate &today);

// The line length of a format.
int satirUzunlugu(Format format);

// The format whose zone has these line lengths, if any.
std::optional<Format> formatOf(const QStringList &lines);

// The check-in form's document kind: "P" for a passport, "N" for the Turkish identity card,
// "A" for an identity card of a European Union state, "D" for any other identity card.
QString belgeTuru(const Zone &zone);
// The country code of the countries list for the zone's nationality: "TUR" is "TC",
// Germany's "D" is "DEU", other codes are kept.
QString uyrukKodu(const QString &nationality);
// "E" or "K" for the form's sex column, empty for an unspecified sex.
QString cinsiyet(const QString &sex);

} // namespace Mrz
