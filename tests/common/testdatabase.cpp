#include "testdatabase.h"

#include "database.h"
#include "dbpaths.h"
#include "dbsetup.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace {

// Building the empty guest database with its reference lists is the slow part; do it once
// per test program and copy the file for every folder.
QString templateGuestDatabase()
{
    static QTemporaryDir dir;
    static QString path;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (path.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("DATA.FDB"));
        DbSetup::createEmptyGuestDatabase(p, DbSetup::Credentials());
        path = p;
    }
    return path;
}

} // namespace

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid())
        return;
    QDir().mkpath(m_dir.filePath(QStringLiteral("Bos_Data")));
    QDir().mkpath(scratch());
    DbSetup::createFirmaDatabase(firmaPath(), DbSetup::Credentials());
    const QString tmpl = templateGuestDatabase();
    if (!QFile::copy(tmpl, emptyGuestPath()) || !QFile::copy(tmpl, guestPath()))
        return;
    fb::Database firma;
    firma.setDatabaseName(firmaPath());
    firma.open();
    DbSetup::Facility f;
    f.code = kFacility;
    f.name = QStringLiteral("Deneme Oteli");
    f.dataYol = kFacility;
    f.tahsisKodu = QStringLiteral("12345");
    f.egmKlasoru = scratch();
    DbSetup::addFacility(firma, f);
    DbSetup::addUser(firma, kUser, kPassword);
    firma.close();
    m_ok = true;
}

QString TestDatabase::firmaPath() const
{
    return DbPaths::firmaDatabase(folder());
}

QString TestDatabase::guestPath() const
{
    return folder() + u'/' + kFacility + QStringLiteral(".FDB");
}

QString TestDatabase::emptyGuestPath() const
{
    return DbPaths::emptyGuestDatabase(folder());
}

QString TestDatabase::scratch() const
{
    return m_dir.filePath(QStringLiteral("scratch"));
}
