#include "args.h"
#include "commands.h"

#include "backupset.h"
#include "database.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>

namespace {

Backup::Credentials credentials()
{
    const Settings::DbSettings db =
        Settings::readDbSettings(Settings::dbAyarPath(Settings::programFolder()));
    return {db.user, db.password};
}

QString folderArgument(const QString &word)
{
    if (fb::Database::isRemoteName(word))
        return word;
    return QDir::cleanPath(QDir(word).absolutePath());
}

} // namespace

int backupCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"to", "keep"});
    bool keepOk = true;
    const int keep = a.options.contains("keep") ? a.options.value("keep").toInt(&keepOk) : 0;
    if (a.positional.size() != 1 || a.options.value("to").isEmpty() || !keepOk || keep < 0) {
        err << "Kullanım: ardemo-admin backup KLASÖR --to YEDEK_KLASÖRÜ [--keep N]\n";
        return 2;
    }
    const Backup::Result r =
        Backup::makeSet(folderArgument(a.positional.first()), a.options.value("to"), credentials(),
                        QDateTime::currentDateTime(), keep, [&out](int, int, const QString &what) {
                            out << what << "\n";
                            out.flush();
                        });
    if (!r.ok) {
        err << r.error << "\n";
        return 1;
    }
    for (const QString &p : r.pruned)
        out << "Eski yedek silindi: " << QDir::toNativeSeparators(p) << "\n";
    if (!r.error.isEmpty())
        err << r.error << "\n";
    out << QDir::toNativeSeparators(r.setFolder) << "\n";
    return 0;
}

int restoreCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {});
    if (a.positional.size() != 2 || a.flags.size() > 1 ||
        (a.flags.size() == 1 && a.flags.first() != QLatin1String("replace"))) {
        err << "Kullanım: ardemo-admin restore YEDEK_SETİ KLASÖR [--replace]\n";
        return 2;
    }
    const QString folder = folderArgument(a.positional[1]);
    const Backup::RestoreResult r =
        Backup::restoreSet(a.positional[0], folder, a.flags.contains("replace"), credentials(),
                           QDateTime::currentDateTime(), [&out](int, int, const QString &what) {
                               out << what << "\n";
                               out.flush();
                           });
    switch (r.status) {
    case Backup::RestoreStatus::Ok:
        for (const QString &p : r.movedAside)
            out << "Eski dosya kenara alındı: " << QDir::toNativeSeparators(p) << "\n";
        out << "Geri yüklendi: " << QDir::toNativeSeparators(folder) << "\n";
        return 0;
    case Backup::RestoreStatus::Refused:
        err << r.error << "\n"
            << "Var olanların yerine geri yüklemek için --replace verin; eski dosyalar "
               "silinmez, kenara alınır.\n";
        return 3;
    case Backup::RestoreStatus::Failed:
        break;
    }
    err << r.error << "\n";
    return 1;
}
