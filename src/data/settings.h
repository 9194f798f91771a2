#pragma once

#include <QString>

// The two settings files in the folder "Ayarlar" beside the program.
namespace Settings {

inline const QString kDbSection = QStringLiteral("DB_YOL");
inline const QString kDbFolderKey = QStringLiteral("Veri Tabani Yol");
// The connection's user and password are settings rather than built into the program.
inline const QString kDbUserKey = QStringLiteral("Kullanici");
inline const QString kDbPasswordKey = QStringLiteral("Sifre");
inline const QString kDefaultDbUser = QStringLiteral("SYSDBA");
inline const QString kDefaultDbPassword = QStringLiteral("quillbarn");

inline const QString kLoginSection = QStringLiteral("ACILIS");

// The folder holding Ayarlar/ and Rapor/: the program's own folder, or, where the clerk may not
// write there (an installed program), the clerk's configuration folder "ardemo", which on each
// call receives the settings and templates of the program's folder that it still lacks.
QString programFolder();
QString dbAyarPath(const QString &programFolder);
QString acilisPath(const QString &programFolder);

struct DbSettings
{
    QString folder; // without a trailing separator, as written
    QString user;
    QString password;
};
DbSettings readDbSettings(const QString &dbAyarPath);

struct RememberedLogin
{
    QString animsa; // "True", "False" or anything else found
    QString firma;
    QString kullanici;
    QString sifre; // decoded
};
RememberedLogin readRememberedLogin(const QString &acilisPath);
// Writes ANIMSA, FIRMA, KULLANICI, SIFRE in that order. Returns false with the system's
// description when the file cannot be written (a missing folder is not created).
bool writeRememberedLogin(const QString &acilisPath, bool remember, const QString &firma,
                          const QString &kullanici, const QString &plainPassword,
                          QString *errorText);

// Removes a stored alias of the database access layer from the per-user registry; where the
// platform keeps no such store this does nothing.
void removeAlias(const QString &aliasName);

} // namespace Settings
