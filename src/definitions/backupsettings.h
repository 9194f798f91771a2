#pragma once

#include <QDate>
#include <QString>

// The backup settings, in Ayarlar/Yedekleme.ini beside the other settings files, and the rule
// of when the program makes a set by itself.
namespace BackupSettings {

inline const QString kFileName = QStringLiteral("Yedekleme.ini");
inline const QString kSection = QStringLiteral("YEDEKLEME");
inline constexpr int kDefaultKeep = 14;

struct Values
{
    QString folder;           // where the sets go; nothing is made by itself while empty
    int keep = kDefaultKeep;  // sets kept
    bool atFirstStart = true; // once a day, at the day's first start
    bool atExit = false;      // at every exit
    QDate lastAutomatic;      // day of the last good automatic set
    QString lastFailure;      // an automatic run that failed and was not yet shown
};

QString path(const QString &programFolder);
Values read(const QString &programFolder);
// False with the reason when the file cannot be written.
bool write(const QString &programFolder, const Values &values, QString *error = nullptr);

enum class Moment { Start, Exit };
// Whether an automatic set is due now.
bool due(const Values &values, Moment moment, const QDate &today);

} // namespace BackupSettings
