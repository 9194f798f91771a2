#include "settings.h"

#include "inifile.h"
#include "rememberedpassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace Settings {

namespace {

QString ownFolderFor(const QString &installedFolder)
{
    if (QFileInfo(installedFolder).isWritable())
        return installedFolder;
    // Both programs must find the same folder, so it is named here rather than taken from the
    // application's name, which carries the version.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/ardemo");
    const QDir installed(installedFolder);
    for (const QString &sub : {QStringLiteral("Ayarlar"), QStringLiteral("Rapor")}) {
        QDir(own).mkpath(sub);
        // A file the clerk has changed or made stays as it is.
        QDirIterator it(installed.filePath(sub), QDir::Files);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = QDir(own).filePath(sub + u'/' + it.fileName());
            if (!QFileInfo::exists(to) && QFile::copy(from, to))
                QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return own;
}

} // namespace

QString programFolder()
{
    return ownFolderFor(QCoreApplication::applicationDirPath());
}

QString dbAyarPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"));
}

QString acilisPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Ayarlar/Acilis.ini"));
}

DbSettings readDbSettings(const QString &path)
{
    const IniFile ini(path);
    DbSettings s;
    s.folder = ini.value(kDbSection, kDbFolderKey);
    s.user = ini.value(kDbSection, kDbUserKey, kDefaultDbUser);
    s.password = ini.value(kDbSection, kDbPasswordKey, kDefaultDbPassword);
    return s;
}

RememberedLogin readRememberedLogin(const QString &path)
{
    const IniFile ini(path);
    RememberedLogin r;
    r.animsa = ini.value(kLoginSection, QStringLiteral("ANIMSA"));
    r.firma = ini.value(kLoginSection, QStringLiteral("FIRMA"));
    r.kullanici = ini.value(kLoginSection, QStringLiteral("KULLANICI"));
    r.sifre = RememberedPassword::decode(ini.value(kLoginSection, QStringLiteral("SIFRE")));
    return r;
}

bool writeRememberedLogin(const QString &path, bool remember, const QString &firma,
                          const QString &kullanici, const QString &plainPassword,
                          QString *errorText)
{
    IniFile ini(path);
    QString encoded;
    if (remember && !RememberedPassword::encode(plainPassword, &encoded))
        encoded.clear(); // a password outside eight bits is simply not remembered
    ini.setValue(kLoginSection, QStringLiteral("ANIMSA"),
                 remember ? QStringLiteral("True") : QStringLiteral("False"));
    ini.setValue(kLoginSection, QStringLiteral("FIRMA"), remember ? firma : QString());
    ini.setValue(kLoginSection, QStringLiteral("KULLANICI"), remember ? kullanici : QString());
    ini.setValue(kLoginSection, QStringLiteral("SIFRE"), encoded);
    // Only its owner may read a file that holds a password, however it is encoded.
    return ini.save(errorText, encoded.isEmpty() ? std::nullopt : std::optional<unsigned>(0600));
}

void removeAlias(const QString &aliasName)
{
#ifdef Q_OS_WIN
    QSettings aliases(QStringLiteral("HKEY_CURRENT_USER\\Software\\FIBC_Software\\Aliases"),
                      QSettings::NativeFormat);
    aliases.remove(aliasName);
#else
    Q_UNUSED(aliasName);
#endif
}

} // namespace Settings
