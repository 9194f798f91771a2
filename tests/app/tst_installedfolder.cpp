/*
 * Runs the built admin tool from a copy of its installed folder and checks where its settings and
 * report templates end up. InstalledFolder builds that copy inside a temporary folder, mounting a
 * tmpfs there when the process is allowed to. makeReadOnly must come after construction and before
 * the run, because building the copy needs writing. runWithConfigHome starts the tool with
 * XDG_CONFIG_HOME set to a scratch folder, so the clerk's own folder is that scratch folder's
 * ardemo subfolder. The tests then compare the ini file and the template bytes across the two
 * folders.
 */
#include "inifile.h"
#include "programfolder.h"
#include "settings.h"

#include <QProcessEnvironment>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty instead of failing the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ardemo-admin with Ayarlar/ and the default templates beside it, as the package installs them,
// in a folder that can be made read-only even for root: a file system of its own, remounted
// read-only.
class InstalledFolder
{
public:
    InstalledFolder()
    {
        const QByteArray path = QFile::encodeName(m_dir.path());
        // Mounting needs root or the right to mount. Without it the call fails, m_mounted stays
        // false, and the folder stays an ordinary temporary folder whose permissions makeReadOnly
        // changes instead.
        m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1g,mode=0755") == 0;
        const QString built = qEnvironmentVariable("ARDEMO_BIN_DIR");
        QDir here(m_dir.path());
        // m_ok turns false at the first step that fails, and the && stops any later copy from
        // being tried.
        m_ok = here.mkpath(u"Ayarlar"_s) && here.mkpath(u"Rapor"_s) &&
               QFile::copy(built + u"/ardemo-admin"_s, here.filePath(u"ardemo-admin"_s));
        const QDir templates(built + u"/Rapor"_s);
        for (const QString &name : templates.entryList(QDir::Files))
            m_ok = m_ok && QFile::copy(templates.filePath(name), here.filePath(u"Rapor/"_s + name));
        // This list is read from the built folder, not the copy. An empty list counts as failure,
        // because the tests compare each listed template and clerksOwnTemplatesStay takes the
        // first one.
        m_templates = templates.entryList(QDir::Files);
        m_ok = m_ok && !m_templates.isEmpty();
    }
    ~InstalledFolder()
    {
        // MNT_DETACH unmounts lazily, so it goes through even while something still uses the
        // folder. The QTemporaryDir member is destroyed after this body, so the unmount comes
        // before the folder is removed.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    InstalledFolder(const InstalledFolder &) = delete;
    InstalledFolder &operator=(const InstalledFolder &) = delete;

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString admin() const { return m_dir.filePath(u"ardemo-admin"_s); }
    QStringList templates() const { return m_templates; }

    // False where this process may not take the right to write away from itself.
    bool makeReadOnly()
    {
        // A read-only remount refuses writes to every process, root included.
        if (m_mounted)
            return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                           MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (::geteuid() == 0)
            return false; // root writes into any folder of a writable file system
        // Only read and search are left for the owner on the top folder and on Ayarlar, so the
        // tool can neither create nor replace files directly in them.
        return QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner) &&
               QFile::setPermissions(m_dir.filePath(u"Ayarlar"_s),
                                     QFile::ReadOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_ok = false;
    QStringList m_templates;
};

// Returns the exit code together with the decoded standard output and standard error.
Run runWithConfigHome(const QString &program, const QStringList &args, const QString &configHome)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, configHome);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // There is no time limit on the wait. A run that does not end normally reports exit code -1,
    // so a crash cannot pass as success.
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// An installed program's folder belongs to root: the clerk's settings and templates then live in
// the clerk's configuration folder, the templates copied there on first use.
class TstInstalledFolder : public QObject
{
    Q_OBJECT

private slots:
    void settingsGoWhereTheClerkMayWrite_data();
    void settingsGoWhereTheClerkMayWrite();
    void clerksOwnTemplatesStay();
};

void TstInstalledFolder::settingsGoWhereTheClerkMayWrite_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("installed, read-only") << true;
    QTest::newRow("unpacked, writable") << false;
}

// In the read-only row, the tool must write the data folder into the ini under config/ardemo, copy
// every template there byte for byte, and leave no ini in the installed folder. In the writable
// row, the ini goes beside the program and config/ardemo is never created.
void TstInstalledFolder::settingsGoWhereTheClerkMayWrite()
{
    QFETCH(bool, readOnly);
    InstalledFolder installed;
    QVERIFY(installed.isValid());
    if (readOnly && !installed.makeReadOnly())
        QSKIP("no read-only folder can be made here (root without the right to mount)");
    QTemporaryDir config;
    QTemporaryDir data;

    const Run r = runWithConfigHome(installed.admin(), {u"settings"_s, data.path()}, config.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    const QString own = config.filePath(u"ardemo"_s);
    const QString settingsFolder = readOnly ? own : installed.path();
    const IniFile ini(Settings::dbAyarPath(settingsFolder));
    QCOMPARE(ini.value(Settings::kDbSection, Settings::kDbFolderKey), data.path());
    if (readOnly) {
        QVERIFY(!QFile::exists(Settings::dbAyarPath(installed.path())));
        for (const QString &name : installed.templates()) {
            QCOMPARE(readAll(own + u"/Rapor/"_s + name),
                     readAll(installed.path() + u"/Rapor/"_s + name));
        }
    } else {
        QVERIFY(!QFile::exists(own));
    }
}

// A template the clerk has changed in their own folder is not replaced by the installed one.
void TstInstalledFolder::clerksOwnTemplatesStay()
{
    InstalledFolder installed;
    QVERIFY(installed.isValid());
    if (!installed.makeReadOnly())
        QSKIP("no read-only folder can be made here (root without the right to mount)");
    QTemporaryDir config;
    QTemporaryDir data;
    // constFirst is only reached after isValid has rejected an empty template list.
    const QString changed =
        config.filePath(u"ardemo/Rapor/"_s + installed.templates().constFirst());
    QVERIFY(QDir().mkpath(QFileInfo(changed).path()));
    {
        QFile f(changed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("changed by the clerk");
    }

    const Run r = runWithConfigHome(installed.admin(), {u"settings"_s, data.path()}, config.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(readAll(changed), QByteArray("changed by the clerk"));
}

QTEST_GUILESS_MAIN(TstInstalledFolder)
#include "tst_installedfolder.moc"
