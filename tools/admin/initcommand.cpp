#include "args.h"
#include "commands.h"

#include "database.h"
#include "dbpaths.h"
#include "dbsetup.h"
#include "fberror.h"
#include "inifile.h"
#include "safefile.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <termios.h>
#include <unistd.h>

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

// What init made, taken away again unless the whole folder came into being: a rerun then
// starts from where the first run began.
class Undo
{
public:
    Undo() = default;
    Undo(const Undo &) = delete;
    Undo &operator=(const Undo &) = delete;
    ~Undo()
    {
        for (const QString &f : std::as_const(m_files))
            QFile::remove(f);
        for (const QString &d : std::as_const(m_folders))
            QDir().rmdir(d); // only when empty: a file someone else put there stays
    }
    void file(const QString &path) { m_files.append(path); }
    // Makes the folder and its missing parents, remembering which it made.
    bool makeFolder(const QString &path)
    {
        QStringList missing;
        for (QString d = QDir::cleanPath(path); !QFileInfo::exists(d);
             d = QFileInfo(d).absolutePath()) {
            missing.append(d);
            if (QFileInfo(d).absolutePath() == d)
                break;
        }
        const bool ok = QDir().mkpath(path);
        m_folders = missing + m_folders; // the last made and innermost first, as they must go
        return ok;
    }
    void keep()
    {
        m_files.clear();
        m_folders.clear();
    }

private:
    QStringList m_files;
    QStringList m_folders;
};

// The system's reason inside the engine's text, in Turkish, where it is one a user can act on.
QString reasonIn(const QString &engineText)
{
    // The engine's "permission denied" there is about its lock folder, explained in the text.
    if (fb::isLockFolderRefusal(engineText))
        return {};
    for (int err : {ENOSPC, EDQUOT, EFBIG, EACCES, EROFS, EIO}) {
        if (engineText.contains(QString::fromLocal8Bit(std::strerror(err)), Qt::CaseInsensitive))
            return systemErrorText(err);
    }
    return {};
}

// The database password from standard input: one line, without its line end. At a terminal
// the line is asked for and not echoed.
bool readPassword(QString *password, QTextStream &err)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err << "Veri tabanı şifresi: " << Qt::flush;
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    QByteArray line;
    char c = 0;
    ssize_t n = 0;
    while ((n = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n')
        line += c;
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << "\n" << Qt::flush;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return !password->isEmpty();
}

int writeSettings(const QString &folder, const Args &a, const QString *password, QTextStream &out,
                  QTextStream &err)
{
    const QString iniPath = Settings::dbAyarPath(Settings::programFolder());
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    IniFile ini(iniPath);
    ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, folder);
    if (a.options.contains("user"))
        ini.setValue(Settings::kDbSection, Settings::kDbUserKey, a.options.value("user"));
    if (password)
        ini.setValue(Settings::kDbSection, Settings::kDbPasswordKey, *password);
    // A file that holds the database password is for its owner's eyes only.
    const bool secret = !ini.value(Settings::kDbSection, Settings::kDbPasswordKey).isEmpty();
    QString error;
    if (!ini.save(&error, secret ? std::optional<unsigned>(0600) : std::nullopt)) {
        err << "Ayar dosyası yazılamadı. " << error << "\n";
        return 1;
    }
    out << "Ayar dosyası: " << QDir::toNativeSeparators(iniPath) << " -> " << folder << "\n";
    return 0;
}

} // namespace

int settingsCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"user", "password"});
    if (a.options.contains("password")) {
        err << "Şifre komut satırında verilmez: başka kullanıcılar görebilir. "
               "--password-stdin ile standart girdiden verin.\n";
        return 2;
    }
    const bool otherFlags = std::any_of(a.flags.begin(), a.flags.end(), [](const QString &f) {
        return f != QLatin1String("password-stdin");
    });
    if (a.positional.size() != 1 || otherFlags) {
        err << "Kullanım: ardemo-admin settings KLASÖR [--user AD] [--password-stdin]\n";
        return 2;
    }
    QString password;
    const bool newPassword = a.flags.contains("password-stdin");
    if (newPassword && !readPassword(&password, err)) {
        err << "Standart girdiden şifre okunamadı; ayar dosyası değişmedi.\n";
        return 2;
    }
    QString folder = a.positional.first();
    // A local folder is written absolute; a server path (host:/path) as given.
    if (!fb::Database::isRemoteName(folder))
        folder = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
    return writeSettings(folder, a, newPassword ? &password : nullptr, out, err);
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
    const QString guestPath = DbPaths::guestDatabase(folder, dataYol);

    for (const QString &p : {firmaPath, bosPath, guestPath}) {
        if (existsAnyCase(p)) {
            err << "Dosya zaten var, üzerine yazılmadı: " << QDir::toNativeSeparators(p) << "\n"
                << "Klasör daha önce hazırlanmış olabilir. Yarım kalmış bir kurulumdan "
                   "kaldıysa bu dosyayı silip komutu yeniden çalıştırın.\n";
            return 1;
        }
    }
    const QString egmFolder = a.options.value("egm-folder", folder + QStringLiteral("/Egm"));
    Undo undo;
    for (const QString &f : {folder + QStringLiteral("/Bos_Data"), egmFolder}) {
        if (!undo.makeFolder(f)) {
            err << "Klasör oluşturulamadı: " << QDir::toNativeSeparators(f) << "\n";
            return 1;
        }
    }
    // The notification files hold identity numbers: the folder is the owner's and the group's.
    QFile::setPermissions(egmFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup);

    const QString programFolder = Settings::programFolder();
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(programFolder));
    const DbSetup::Credentials cred{db.user, db.password};
    // The file each step makes, named when the step fails.
    QString current;
    try {
        current = firmaPath;
        undo.file(firmaPath);
        DbSetup::createFirmaDatabase(firmaPath, cred);
        current = bosPath;
        undo.file(bosPath);
        DbSetup::createEmptyGuestDatabase(bosPath, cred);
        current = guestPath;
        QString copyError;
        if (!copyFileSafely(bosPath, guestPath, &copyError))
            throw fb::Error(copyError);
        undo.file(guestPath);
        current = firmaPath;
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
        err << "Veri tabanı oluşturulamadı: " << QDir::toNativeSeparators(current) << "\n";
        const QString reason = reasonIn(e.message());
        if (!reason.isEmpty())
            err << reason << "\n";
        err << e.message() << "\n"
            << "Bu komutun oluşturduğu dosya ve klasörler kaldırıldı; sorunu giderip yeniden "
               "çalıştırabilirsiniz.\n";
        return 1;
    }
    undo.keep();

    out << "Veri tabanı klasörü hazır: " << QDir::toNativeSeparators(folder) << "\n"
        << "  Tesis: " << code << " (" << dataYol << ".FDB)\n"
        << "  Kullanıcı: " << user << "\n";

    if (a.flags.contains("write-settings"))
        return writeSettings(QDir::toNativeSeparators(folder), {}, nullptr, out, err);
    return 0;
}
