#pragma once

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The program's own date, time and number forms. They do not follow the system's regional
// settings: the notification file takes date and time texts apart by position.
namespace Formats {

inline const QString kDateText = QStringLiteral("dd.MM.yyyy");
inline const QString kTimeText = QStringLiteral("HH:mm:ss");
inline const QString kDateTimeText = QStringLiteral("dd.MM.yyyy HH:mm:ss");
inline const QString kListDate = QStringLiteral("dd.MM.yyyy");
inline const QString kListTime = QStringLiteral("HH:mm");
inline const QString kDateTimeMinutes = QStringLiteral("dd.MM.yyyy HH:mm");
inline const QString kListDateTime = QStringLiteral("dd.MM.yyyy HH:mm ");
// What the windows' date and time fields show and take.
inline const QString kEntryDate = QStringLiteral("dd.MM.yyyy");
inline const QString kEntryTime = QStringLiteral("HH:mm");
// The stamp in a backup file's name; it sorts as the backups were taken.
inline const QString kBackupStamp = QStringLiteral("yyyy-MM-dd_HHmmss");
// Dates and times given on ardemo-admin's command line.
inline const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
inline const QString kIsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline constexpr QChar kThousandsSeparator = u',';
inline constexpr QChar kDecimalSeparator = u'.';

// Makes the forms the default of every QLocale-based conversion in the program; called once
// by the main window's creation.
void applyProgramWide();
bool isApplied();

// The locale whose number forms are ours: "," between thousands, "." before decimals.
QLocale numberLocale();

QString dateText(const QDate &date);
QString timeText(const QTime &time);
QString dateTimeText(const QDateTime &dateTime);
QString listDate(const QDate &date);
QString listTime(const QTime &time);
// 12345 -> "12,345".
QString thousands(qint64 value);
QString number(double value, int decimals);

// Letter order of the program's language, for every text comparison.
QCollator collator();
// Upper and lower case the Turkish way (i/İ, ı/I).
QString upper(const QString &text);
QString lower(const QString &text);

} // namespace Formats
