#include "backupset.h"

#include "database.h"
#include "dbpaths.h"
#include "fberror.h"
#include "formats.h"
#include "heldfolder.h"
#include "safefile.h"
#include "services.h"
#include "statement.h"
#include "transaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

const QString kBackupExtension = QStringLiteral(".FBK");
const QString kBosData = QStringLiteral("Bos_Data");

struct Source
{
    QString relative; // in the database folder
    QString path;     // as the engine opens it
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

const QString kCancelled = QStringLiteral("İşlem iptal edildi.");

QString withDetail(const QString &sentence, const QString &detail)
{
    return detail.isEmpty() ? sentence : sentence + u'\n' + detail;
}

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0;
}

// A hidden folder that a run fills before it takes its real name. The run holds a lock on it
// as long as it works there, so that a later run tells a folder left by a run that was killed
// (and removes it) from one still at work.
class WorkFolder
{
public:
    explicit WorkFolder(QString path) : m_path(std::move(path)) {}
    ~WorkFolder() { remove(); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    const QString &path() const { return m_path; }

    bool create()
    {
        // A link planted at the name goes, never what it points to; a folder another run holds
        // under the same name is left to it.
        if (QFileInfo(m_path).isSymLink())
            QFile::remove(m_path);
        if (!makePrivateFolder(m_path))
            return false;
        m_fd = HeldFolder::hold(m_path);
        if (m_fd < 0)
            return false;
        SafeFile::trackUnfinishedFolder(m_path);
        return true;
    }

    // The folder has been renamed to its real name: it is no longer ours to remove.
    void keep() { release(); }

    void remove()
    {
        if (m_fd < 0)
            return;
        QDir(m_path).removeRecursively();
        release();
    }

private:
    void release()
    {
        SafeFile::forgetUnfinishedFolder(m_path);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString m_path;
    int m_fd = -1;
};

// Data written by the engine is on the disk before the set gets its name.
bool syncPath(const QString &path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

fb::Database *openDatabase(fb::Database &db, const QString &path, const Credentials &cred)
{
    db.setDatabaseName(path);
    db.setUserName(cred.user);
    db.setPassword(cred.password);
    db.open();
    return &db;
}

QString backupFileFor(const QString &relative)
{
    const QFileInfo fi(relative);
    const QString dir = fi.path() == QStringLiteral(".") ? QString() : fi.path() + u'/';
    return dir + fi.completeBaseName() + kBackupExtension;
}

// A name from a manifest stays inside the folder it is joined to.
bool safeRelative(const QString &relative)
{
    return !relative.isEmpty() && !QDir::isAbsolutePath(relative) &&
           QDir::cleanPath(relative) == relative && !relative.startsWith(QStringLiteral("..")) &&
           !relative.contains(QStringLiteral("/.."));
}

// The files to back up: the registry, each facility's guest database once, the empty one.
QList<Source> sourcesOf(const QString &folder, const Credentials &cred, bool server)
{
    QList<Source> out;
    auto add = [&out](const QString &relative, const QString &path) {
        for (const Source &s : std::as_const(out)) {
            if (s.relative.compare(relative, Qt::CaseInsensitive) == 0)
                return;
        }
        out.append({relative, path});
    };
    const QString firma = DbPaths::resolve(DbPaths::firmaDatabase(folder));
    add(QStringLiteral("FIRMA.FDB"), firma);

    QStringList names;
    {
        fb::Database db;
        openDatabase(db, firma, cred);
        fb::Transaction tr(&db);
        fb::Statement st(&db, &tr);
        st.setSql(QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM ORDER BY ID"));
        st.execute([&names](const fb::Row &r) {
            const QString name = r.value(0).toString().trimmed();
            if (!name.isEmpty())
                names << name;
        });
        tr.commit();
        db.close();
    }
    QString host, serverFolder;
    fb::ServiceManager::splitRemoteName(folder, &host, &serverFolder);
    for (const QString &name : std::as_const(names)) {
        if (!server) {
            const QString path = DbPaths::resolve(DbPaths::guestDatabase(folder, name));
            add(QFileInfo(path).fileName(), path);
            continue;
        }
        // The server's file system tells letters apart; new facilities there are made ".FDB".
        QString found = name + QStringLiteral(".FDB");
        for (const QString &ext :
             {QStringLiteral(".FDB"), QStringLiteral(".Fdb"), QStringLiteral(".fdb")}) {
            if (fb::ServiceManager::fileExists(folder + u'/' + name + ext, cred.user,
                                               cred.password)) {
                found = name + ext;
                break;
            }
        }
        add(found, folder + u'/' + found);
    }
    add(kBosData + QStringLiteral("/DATA.FDB"),
        DbPaths::resolve(DbPaths::emptyGuestDatabase(folder)));
    return out;
}

// The counts a restored backup must show: exactly the source's when nothing changed while
// the backup ran, otherwise, table by table, something between the counts before and after.
QString compareCounts(const RowCounts &restored, const RowCounts &before, const RowCounts &after)
{
    QStringList problems;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!restored.contains(it.key()) && !after.contains(it.key()))
            continue;
        if (!restored.contains(it.key())) {
            problems << QStringLiteral("%1 tablosu yedekte yok.").arg(it.key());
            continue;
        }
        const qint64 a = it.value();
        const qint64 b = after.value(it.key(), a);
        const qint64 r = restored.value(it.key());
        if (r < std::min(a, b) || r > std::max(a, b))
            problems << QStringLiteral("%1 tablosunda %2 satır bekleniyordu, %3 bulundu.")
                            .arg(it.key())
                            .arg(a)
                            .arg(r);
    }
    for (auto it = restored.begin(); it != restored.end(); ++it) {
        if (!before.contains(it.key()) && !after.contains(it.key()))
            problems << QStringLiteral("%1 tablosu veri tabanında yok.").arg(it.key());
    }
    return problems.join(u'\n');
}

void report(const Progress &progress, int step, int total, const QString &what)
{
    if (progress)
        progress(step, total, what);
}

// One source into `file` (a path in the set folder being built). Throws fb::Error.
void backupOne(const Source &source, const QString &file, const Credentials &cred, bool server,
               const std::atomic_bool *cancel)
{
    if (!server) {
        fb::ServiceManager services(QString(), cred.user, cred.password);
        services.setCancelFlag(cancel);
        services.backup(source.path, file);
        return;
    }
    QString host, path;
    fb::ServiceManager::splitRemoteName(source.path, &host, &path);
    SafeFile out(file);
    out.setPermissions(0600);
    if (!out.open(QIODevice::WriteOnly))
        throw fb::Error(out.errorString());
    fb::ServiceManager services(host, cred.user, cred.password);
    const bool whole = services.backupTo(path, [&out, cancel](const char *data, qsizetype size) {
        return !(cancel && cancel->load()) && out.write(data, size) == size;
    });
    if (cancel && cancel->load())
        throw fb::Error(kCancelled);
    if (!whole || !out.commit())
        throw fb::Error(out.errorString());
}

// Restores a backup into a new database and counts its rows; the database is removed after.
RowCounts restoreAndCount(const QString &backupFile, const QString &scratch,
                          const Credentials &cred, const std::atomic_bool *cancel)
{
    QFile::remove(scratch);
    try {
        {
            fb::ServiceManager services(QString(), cred.user, cred.password);
            services.setCancelFlag(cancel);
            // Counting rows needs no index; the real restore builds them.
            services.restore(backupFile, scratch, true);
        }
        const RowCounts counts = countRows(scratch, cred);
        QFile::remove(scratch);
        return counts;
    } catch (...) {
        QFile::remove(scratch);
        throw;
    }
}

bool pruneKeeps(const QList<SetInfo> &sets, int keep, QStringList *removed, QString *error)
{
    bool ok = true;
    for (qsizetype i = keep; i < sets.size(); ++i) {
        if (QDir(sets[i].folder).removeRecursively()) {
            *removed << sets[i].folder;
        } else {
            ok = false;
            if (error)
                *error = QStringLiteral("Eski yedek silinemedi: %1").arg(native(sets[i].folder));
        }
    }
    return ok;
}

} // namespace

QByteArray Manifest::toJson() const
{
    QJsonArray list;
    for (const DatabaseEntry &d : databases) {
        QJsonObject rows;
        for (auto it = d.rows.begin(); it != d.rows.end(); ++it)
            rows.insert(it.key(), double(it.value()));
        list.append(QJsonObject{{QStringLiteral("database"), d.database},
                                {QStringLiteral("file"), d.file},
                                {QStringLiteral("source"), d.source},
                                {QStringLiteral("size"), double(d.size)},
                                {QStringLiteral("rows"), rows}});
    }
    const QJsonObject root{
        {QStringLiteral("program"), kProgram},
        {QStringLiteral("format"), 1},
        {QStringLiteral("version"), version},
        {QStringLiteral("created"), created.toString(Qt::ISODate)},
        {QStringLiteral("sourceFolder"), sourceFolder},
        {QStringLiteral("server"), server},
        {QStringLiteral("verified"), true},
        {QStringLiteral("databases"), list},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::read(const QString &setFolder, QString *error)
{
    auto fail = [error](const QString &text) -> std::optional<Manifest> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QFile f(QDir(setFolder).filePath(kManifestName));
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Yedek bilgisi bulunamadı: %1")
                        .arg(native(QDir(setFolder).filePath(kManifestName))));
    const QJsonObject root = QJsonDocument::fromJson(f.read(4 << 20)).object();
    if (root.value(QStringLiteral("program")).toString() != kProgram ||
        !root.value(QStringLiteral("verified")).toBool())
        return fail(QStringLiteral("Bu klasör programın yaptığı bir yedek değil: %1")
                        .arg(native(setFolder)));
    Manifest m;
    m.version = root.value(QStringLiteral("version")).toString();
    m.created =
        QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    m.sourceFolder = root.value(QStringLiteral("sourceFolder")).toString();
    m.server = root.value(QStringLiteral("server")).toBool();
    const QJsonArray list = root.value(QStringLiteral("databases")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        DatabaseEntry d;
        d.database = o.value(QStringLiteral("database")).toString();
        d.file = o.value(QStringLiteral("file")).toString();
        d.source = o.value(QStringLiteral("source")).toString();
        d.size = qint64(o.value(QStringLiteral("size")).toDouble());
        const QJsonObject rows = o.value(QStringLiteral("rows")).toObject();
        for (auto it = rows.begin(); it != rows.end(); ++it)
            d.rows.insert(it.key(), qint64(it.value().toDouble()));
        if (!safeRelative(d.database) || !safeRelative(d.file))
            return fail(QStringLiteral("Yedek bilgisi bozuk: %1").arg(native(setFolder)));
        m.databases.append(d);
    }
    if (m.databases.isEmpty())
        return fail(QStringLiteral("Yedek bilgisi bozuk: %1").arg(native(setFolder)));
    return m;
}

QString setName(const QDateTime &time)
{
    return time.toString(Formats::kBackupStamp);
}

RowCounts countRows(const QString &database, const Credentials &cred)
{
    fb::Database db;
    openDatabase(db, database, cred);
    fb::Transaction tr(&db);
    RowCounts counts;
    QStringList tables;
    {
        fb::Statement st(&db, &tr);
        st.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                 "ORDER BY 1"));
        st.execute([&tables](const fb::Row &r) { tables << r.value(0).toString(); });
    }
    for (const QString &t : std::as_const(tables)) {
        fb::Statement st(&db, &tr);
        st.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(t));
        st.execute([&](const fb::Row &r) { counts.insert(t, r.value(0).toLongLong()); });
    }
    tr.commit();
    db.close();
    return counts;
}

Result makeSet(const QString &databaseFolder, const QString &backupRoot, const Credentials &cred,
               const QDateTime &now, int keep, const Progress &progress,
               const std::atomic_bool *cancel)
{
    Result result;
    const bool server = fb::Database::isRemoteName(databaseFolder);
    const QString root = QDir::cleanPath(QDir(backupRoot).absolutePath());
    if (!QFileInfo(root).isDir() && !makePrivateFolder(root)) {
        result.error = QStringLiteral("Yedekleme klasörü oluşturulamadı: %1\n%2")
                           .arg(native(root), systemErrorText(errno));
        return result;
    }
    QDateTime time = now;
    while (QFileInfo::exists(QDir(root).filePath(setName(time))))
        time = time.addSecs(1);
    const QString name = setName(time);
    const QString finalFolder = QDir(root).filePath(name);
    // Built under a hidden name; it takes the set's name only when everything in it is checked.
    static const QRegularExpression leftover(
        QStringLiteral("^\\.\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.tmp$"));
    HeldFolder::removeAbandoned(root, leftover);
    WorkFolder workFolder(QDir(root).filePath(u'.' + name + QStringLiteral(".tmp")));
    const QString &work = workFolder.path();
    if (!workFolder.create()) {
        result.error = QStringLiteral("Yedekleme klasörüne yazılamadı: %1\n%2")
                           .arg(native(root), systemErrorText(errno));
        return result;
    }
    auto fail = [&](const QString &text) {
        workFolder.remove();
        result.error = cancel && cancel->load() ? kCancelled : text;
        return result;
    };

    Manifest manifest;
    manifest.version = QStringLiteral(ARDEMO_VERSION);
    manifest.created = time;
    manifest.sourceFolder = databaseFolder;
    manifest.server = server;

    QList<Source> sources;
    try {
        sources = sourcesOf(databaseFolder, cred, server);
    } catch (const fb::Error &e) {
        return fail(withDetail(QStringLiteral("Tesislerin listesi okunamadı: %1")
                                   .arg(native(DbPaths::firmaDatabase(databaseFolder))),
                               e.message()));
    }
    const int total = int(sources.size()) * 2;
    int step = 0;
    for (const Source &s : std::as_const(sources)) {
        DatabaseEntry d;
        d.database = s.relative;
        d.file = backupFileFor(s.relative);
        d.source = s.path;
        const QString file = QDir(work).filePath(d.file);
        if (d.file.contains(u'/') && !makePrivateFolder(QFileInfo(file).path()))
            return fail(QStringLiteral("Yedekleme klasörüne yazılamadı: %1\n%2")
                            .arg(native(root), systemErrorText(errno)));
        if (cancel && cancel->load())
            return fail(kCancelled);
        report(progress, step++, total, QStringLiteral("Yedekleniyor: %1").arg(s.relative));
        RowCounts before, after;
        try {
            before = countRows(s.path, cred);
            backupOne(s, file, cred, server, cancel);
            after = countRows(s.path, cred);
        } catch (const fb::Error &e) {
            return fail(withDetail(
                QStringLiteral("Veri tabanı yedeklenemedi: %1").arg(native(s.path)), e.message()));
        }
        if (::chmod(QFile::encodeName(file).constData(), S_IRUSR | S_IWUSR) != 0 ||
            !syncPath(file, false))
            return fail(QStringLiteral("Yedek dosyası yazılamadı: %1\n%2")
                            .arg(native(file), systemErrorText(errno)));
        d.size = QFileInfo(file).size();

        report(progress, step++, total, QStringLiteral("Denetleniyor: %1").arg(s.relative));
        RowCounts restored;
        try {
            restored = restoreAndCount(file, QDir(work).filePath(QStringLiteral(".denetim.FDB")),
                                       cred, cancel);
        } catch (const fb::Error &e) {
            return fail(withDetail(
                QStringLiteral("Yedek denetlenemedi, geri yüklenemiyor: %1").arg(s.relative),
                e.message()));
        }
        const QString mismatch = compareCounts(restored, before, after);
        if (!mismatch.isEmpty())
            return fail(withDetail(
                QStringLiteral("Yedek denetlenemedi, satır sayıları tutmuyor: %1").arg(s.relative),
                mismatch));
        d.rows = restored;
        manifest.databases.append(d);
    }

    QString error;
    if (!writeFileSafely(QDir(work).filePath(kManifestName), manifest.toJson(), &error, 0600))
        return fail(error);
    for (const QString &dir : {QDir(work).filePath(kBosData), work}) {
        if (QFileInfo(dir).isDir() && !syncPath(dir, true))
            return fail(QStringLiteral("Yedek dosyası yazılamadı: %1\n%2")
                            .arg(native(dir), systemErrorText(errno)));
    }
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(finalFolder).constData()) !=
        0)
        return fail(QStringLiteral("Yedek klasörü adlandırılamadı: %1\n%2")
                        .arg(native(finalFolder), systemErrorText(errno)));
    workFolder.keep();
    syncPath(root, true);
    report(progress, total, total, QStringLiteral("Yedek hazır: %1").arg(name));
    result.ok = true;
    result.setFolder = finalFolder;
    if (keep > 0)
        pruneKeeps(listSets(root), keep, &result.pruned, &result.error);
    return result;
}

QList<SetInfo> listSets(const QString &backupRoot)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}$"));
    QList<SetInfo> sets;
    const QDir root(backupRoot);
    const QFileInfoList entries =
        root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (!pattern.match(fi.fileName()).hasMatch())
            continue;
        const std::optional<Manifest> m = Manifest::read(fi.filePath());
        if (!m)
            continue;
        SetInfo s;
        s.folder = fi.filePath();
        s.name = fi.fileName();
        s.created = m->created;
        s.databases = int(m->databases.size());
        QStringList problems;
        for (const DatabaseEntry &d : m->databases) {
            const QFileInfo file(QDir(s.folder).filePath(d.file));
            s.size += file.size();
            if (!file.isFile())
                problems << QStringLiteral("%1 yok").arg(d.file);
            else if (file.size() != d.size)
                problems << QStringLiteral("%1 değişmiş").arg(d.file);
        }
        s.problem = problems.join(QStringLiteral(", "));
        sets.prepend(s);
    }
    return sets;
}

QStringList prune(const QString &backupRoot, int keep, QString *error)
{
    QStringList removed;
    if (keep > 0)
        pruneKeeps(listSets(backupRoot), keep, &removed, error);
    return removed;
}

QStringList databasesIn(const QString &folder)
{
    QStringList dirs{folder};
    // Bos_Data in any letter case.
    const QFileInfoList subdirs = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : subdirs) {
        if (d.fileName().compare(kBosData, Qt::CaseInsensitive) == 0)
            dirs << d.filePath();
    }
    QStringList out;
    for (const QString &dir : std::as_const(dirs)) {
        const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo &fi : files) {
            if (fi.suffix().compare(QStringLiteral("fdb"), Qt::CaseInsensitive) == 0)
                out << fi.filePath();
        }
    }
    return out;
}

RestoreResult restoreSet(const QString &setFolder, const QString &databaseFolder, bool replace,
                         const Credentials &cred, const QDateTime &now, const Progress &progress,
                         const std::atomic_bool *cancel)
{
    RestoreResult result;
    QString error;
    const std::optional<Manifest> manifest = Manifest::read(setFolder, &error);
    if (!manifest) {
        result.error = error;
        return result;
    }
    if (fb::Database::isRemoteName(databaseFolder)) {
        result.error = QStringLiteral(
            "Sunucudaki bir klasöre geri yükleme yapılamaz; geri yüklemeyi sunucunun kendisinde, "
            "oradaki klasöre yapın.");
        return result;
    }
    const QString folder = QDir::cleanPath(QDir(databaseFolder).absolutePath());
    const QStringList present = databasesIn(folder);
    if (!present.isEmpty() && !replace) {
        result.status = RestoreStatus::Refused;
        QStringList names;
        for (const QString &p : present)
            names << native(p);
        result.error = QStringLiteral("Klasörde veri tabanları var, üzerine yazılmadı:\n%1")
                           .arg(names.join(u'\n'));
        return result;
    }
    for (const DatabaseEntry &d : manifest->databases) {
        if (!QFileInfo(QDir(setFolder).filePath(d.file)).isFile()) {
            result.error = QStringLiteral("Yedek dosyası bulunamadı: %1")
                               .arg(native(QDir(setFolder).filePath(d.file)));
            return result;
        }
    }
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Klasör oluşturulamadı: %1").arg(native(folder));
        return result;
    }
    const QString stamp = now.toString(Formats::kBackupStamp);
    // Restored beside the folder's files (same file system, so putting them in is a rename).
    static const QRegularExpression leftover(
        QStringLiteral("^\\.geri-yukleme-\\d{4}-\\d{2}-\\d{2}_\\d{6}$"));
    HeldFolder::removeAbandoned(folder, leftover);
    WorkFolder stagingFolder(QDir(folder).filePath(QStringLiteral(".geri-yukleme-") + stamp));
    const QString &staging = stagingFolder.path();
    if (!stagingFolder.create()) {
        result.error = QStringLiteral("Klasöre yazılamadı: %1\n%2")
                           .arg(native(folder), systemErrorText(errno));
        return result;
    }
    auto fail = [&](const QString &text) {
        stagingFolder.remove();
        result.status = RestoreStatus::Failed;
        result.error = cancel && cancel->load() ? kCancelled : text;
        return result;
    };
    const int total = int(manifest->databases.size());
    int step = 0;
    for (const DatabaseEntry &d : manifest->databases) {
        if (cancel && cancel->load())
            return fail(kCancelled);
        report(progress, step++, total, QStringLiteral("Geri yükleniyor: %1").arg(d.database));
        const QString target = QDir(staging).filePath(d.database);
        QDir().mkpath(QFileInfo(target).path());
        try {
            {
                fb::ServiceManager services(QString(), cred.user, cred.password);
                services.setCancelFlag(cancel);
                services.restore(QDir(setFolder).filePath(d.file), target);
            }
            const QString mismatch = compareCounts(countRows(target, cred), d.rows, d.rows);
            if (!mismatch.isEmpty())
                return fail(
                    withDetail(QStringLiteral("Geri yüklenen veri tabanı yedekle tutmuyor: %1")
                                   .arg(d.database),
                               mismatch));
        } catch (const fb::Error &e) {
            return fail(withDetail(
                QStringLiteral("Veri tabanı geri yüklenemedi: %1").arg(d.database), e.message()));
        }
    }
    // Everything is checked: now the current files step aside and the restored ones go in.
    for (const DatabaseEntry &d : manifest->databases) {
        const QString target = QDir(folder).filePath(d.database);
        const QString current = DbPaths::resolve(target);
        QDir().mkpath(QFileInfo(target).path());
        if (QFileInfo::exists(current)) {
            const QString aside = current + u'.' + stamp + QStringLiteral(".eski");
            if (::rename(QFile::encodeName(current).constData(),
                         QFile::encodeName(aside).constData()) != 0)
                return fail(QStringLiteral("Eski veri tabanı kenara alınamadı: %1\n%2")
                                .arg(native(current), systemErrorText(errno)));
            result.movedAside << aside;
        }
        if (::rename(QFile::encodeName(QDir(staging).filePath(d.database)).constData(),
                     QFile::encodeName(target).constData()) != 0)
            return fail(QStringLiteral("Geri yüklenen veri tabanı yerine konamadı: %1\n%2")
                            .arg(native(target), systemErrorText(errno)));
        syncPath(QFileInfo(target).path(), true);
    }
    stagingFolder.remove();
    report(progress, total, total, QStringLiteral("Geri yükleme bitti."));
    result.status = RestoreStatus::Ok;
    return result;
}

} // namespace Backup
