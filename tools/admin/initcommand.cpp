#include "args.h"
#include "commands.h"

#include "database.h"
#include "dbpaths.h"
#include "dbsetup.h"
#include "fberror.h"
#include "inifile.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A facility's database file is named after its code; keep only what every file system takes.
QString dataYolFor(const QString &code)
{
    QString s = code;
    s.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return s.isEmpty() ? QStringLiteral("TESIS") : s;
}

bool existsAnyCase(const QString &path)
{
    return QFileInfo::exists(DbPaths::resolve(path));
}

int writeSettings(const QString &folder, const Args &a, QTextStream &out, QTextStream &err)
{
    const QString iniPath = Settings::dbAyarPath(Settings::programFolder());
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    IniFile ini(iniPath);
    ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, folder);
    if (a.options.contains("user"))
        ini.setValue(Settings::kDbSection, Settings::kDbUserKey, a.options.value("user"));
    if (a.options.contains("password"))
        ini.setValue(Settings::kDbSection, Settings::kDbPasswordKey, a.options.value("password"));
    QString error;
    if (!ini.save(&error)) {
        err << "Ayar dosyası yazılamadı: " << QDir::toNativeSeparators(iniPath) << ": " << error
            << "\n";
        return 1;
    }
    out << "Ayar dosyası: " << QDir::toNativeSeparators(iniPath) << " -> " << folder << "\n";
    return 0;
}

} // namespace

int settingsCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"user", "password"});
    if (a.positional.size() != 1) {
        err << "Kullanım: ardemo-admin settings KLASÖR [--user AD] [--password ŞİFRE]\n";
        return 2;
    }
    QString folder = a.positional.first();
    // A local folder is written absolute; a server path (host:/path) as given.
    if (!fb::Database::isRemoteName(folder))
        folder = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
    return writeSettings(folder, a, out, err);
}

int initCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a =
        Args::parse(words, {"facility", "user", "password", "name", "tahsis", "egm-folder"});
    const QString code = a.options.value("facility");
    const QString user = a.options.value("user");
    const QString password = a.options.value("password");
    if (a.positional.size() != 1 || code.isEmpty() || user.isEmpty() || password.isEmpty()) {
        err << "Kullanım: ardemo-admin init KLASÖR --facility KOD --user AD --password ŞİFRE "
               "[--name UNVAN] [--tahsis TESİS_KODU] [--egm-folder KLASÖR] [--write-settings]\n";
        return 2;
    }
    if (fb::Database::isRemoteName(a.positional.first())) {
        err << "init yalnızca bu bilgisayardaki bir klasörde çalışır; sunucudaki klasörü "
               "sunucuda oluşturun.\n";
        return 2;
    }
    const QString folder = QDir::cleanPath(QDir(a.positional.first()).absolutePath());
    const QString dataYol = dataYolFor(code);
    const QString firmaPath = DbPaths::firmaDatabase(folder);
    const QString bosPath = DbPaths::emptyGuestDatabase(folder);
    const QString guestPath = folder + u'/' + dataYol + QStringLiteral(".FDB");

    for (const QString &p : {firmaPath, bosPath, guestPath}) {
        if (existsAnyCase(p)) {
            err << "Dosya zaten var, üzerine yazılmadı: " << QDir::toNativeSeparators(p) << "\n";
            return 1;
        }
    }
    if (!QDir().mkpath(folder + QStringLiteral("/Bos_Data"))) {
        err << "Klasör oluşturulamadı: " << QDir::toNativeSeparators(folder) << "\n";
        return 1;
    }
    const QString egmFolder = a.options.value("egm-folder", folder + QStringLiteral("/Egm"));
    // The notification files hold identity numbers: the folder is the owner's and the group's.
    if (!QFileInfo::exists(egmFolder) && QDir().mkpath(QFileInfo(egmFolder).absolutePath()))
        QDir().mkdir(egmFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup);

    const QString programFolder = Settings::programFolder();
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(programFolder));
    const DbSetup::Credentials cred{db.user, db.password};
    try {
        DbSetup::createFirmaDatabase(firmaPath, cred);
        DbSetup::createEmptyGuestDatabase(bosPath, cred);
        if (!QFile::copy(bosPath, guestPath)) {
            err << "Tesis veri tabanı kopyalanamadı: " << QDir::toNativeSeparators(guestPath)
                << "\n";
            return 1;
        }
        fb::Database firma;
        firma.setDatabaseName(firmaPath);
        firma.setUserName(cred.user);
        firma.setPassword(cred.password);
        firma.open();
        DbSetup::Facility f;
        f.code = code;
        f.name = a.options.value("name", code);
        f.dataYol = dataYol;
        f.tahsisKodu = a.options.value("tahsis");
        f.egmKlasoru = QDir::toNativeSeparators(egmFolder);
        DbSetup::addFacility(firma, f);
        DbSetup::addUser(firma, user, password);
        firma.close();
    } catch (const fb::Error &e) {
        err << "Veri tabanı oluşturulamadı.\n" << e.message() << "\n";
        return 1;
    }

    out << "Veri tabanı klasörü hazır: " << QDir::toNativeSeparators(folder) << "\n"
        << "  Tesis: " << code << " (" << dataYol << ".FDB)\n"
        << "  Kullanıcı: " << user << "\n";

    if (a.flags.contains("write-settings"))
        return writeSettings(QDir::toNativeSeparators(folder), {}, out, err);
    return 0;
}
