#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A database folder in a temporary directory, as `ardemo-admin init` makes it: FIRMA.FDB with
// one facility and one user, Bos_Data/DATA.FDB with the reference lists, and the facility's
// guest database. Removed with the object.
class TestDatabase
{
public:
    static inline const QString kFacility = QStringLiteral("OTEL1");
    static inline const QString kUser = QStringLiteral("resepsiyon");
    static inline const QString kPassword = QStringLiteral("Gizli123");

    TestDatabase();

    bool isValid() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    QString firmaPath() const;
    QString guestPath() const; // the facility's guest database file as stored (.FDB)
    QString emptyGuestPath() const;
    // A scratch folder for settings files, notification files and the like.
    QString scratch() const;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A server runs as its own user and must reach a test's database folder, its subfolders and
// its files.
inline void openToServer(const QString &folder)
{
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ReadOther | QFile::WriteOther;
    const auto dirs = all | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(folder, dirs);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, it.fileInfo().isDir() ? dirs : all);
    }
}
