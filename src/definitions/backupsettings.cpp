/*
 * Reads and writes the backup settings as key and value text in one section of an ini file under
 * the program folder's Ayarlar directory, and decides when an automatic set is due. read starts
 * from the defaults in Values and replaces a field only when its stored text parses, so a missing
 * or damaged key keeps its default. write stores every field back in the text forms that read
 * expects.
 */
#include "backupsettings.h"

#include "inifile.h"

namespace BackupSettings {

namespace {

const QString kFolder = QStringLiteral("Klasor");
const QString kKeep = QStringLiteral("Saklanacak");
const QString kAtFirstStart = QStringLiteral("GunIlkAcilis");
const QString kAtExit = QStringLiteral("Cikista");
const QString kLast = QStringLiteral("SonOtomatikYedek");
const QString kFailure = QStringLiteral("SonHata");

QString flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Only the exact texts "True" and "False" count; anything else, such as "true" or an empty value,
// keeps the caller's default.
bool flagOf(const QString &text, bool defaultValue)
{
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    return defaultValue;
}

} // namespace

QString path(const QString &programFolder)
{
    return programFolder + QStringLiteral("/Ayarlar/") + kFileName;
}

Values read(const QString &programFolder)
{
    const IniFile ini(path(programFolder));
    Values v;
    v.folder = ini.value(kSection, kFolder);
    bool ok = false;
    const int keep = ini.value(kSection, kKeep).toInt(&ok);
    // Zero, negative numbers and text that is not a number leave the default of 14 in place.
    if (ok && keep > 0)
        v.keep = keep;
    v.atFirstStart = flagOf(ini.value(kSection, kAtFirstStart), v.atFirstStart);
    v.atExit = flagOf(ini.value(kSection, kAtExit), v.atExit);
    // An empty or unreadable date gives an invalid QDate, which never equals today in due.
    v.lastAutomatic = QDate::fromString(ini.value(kSection, kLast), Qt::ISODate);
    // A failure's text spans lines; the file keeps it on one.
    v.lastFailure =
        ini.value(kSection, kFailure).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return v;
}

bool write(const QString &programFolder, const Values &values, QString *error)
{
    IniFile ini(path(programFolder));
    ini.setValue(kSection, kFolder, values.folder);
    ini.setValue(kSection, kKeep, QString::number(values.keep));
    ini.setValue(kSection, kAtFirstStart, flag(values.atFirstStart));
    ini.setValue(kSection, kAtExit, flag(values.atExit));
    ini.setValue(kSection, kLast, values.lastAutomatic.toString(Qt::ISODate));
    QString failure = values.lastFailure;
    // A carriage return becomes a space and a line break becomes a backslash followed by n, which
    // read turns back into a line break; "a\r\nb" is stored as "a \nb".
    failure.replace(u'\r', u' ').replace(u'\n', QStringLiteral("\\n"));
    ini.setValue(kSection, kFailure, failure);
    return ini.save(error);
}

// With no folder, nothing is due at either moment. At exit the flag alone decides; at start a set
// is due only while lastAutomatic is not today, so at most one runs per day.
bool due(const Values &values, Moment moment, const QDate &today)
{
    if (values.folder.trimmed().isEmpty())
        return false;
    if (moment == Moment::Exit)
        return values.atExit;
    return values.atFirstStart && values.lastAutomatic != today;
}

} // namespace BackupSettings
