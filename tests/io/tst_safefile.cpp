#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Only the target itself may be in the folder afterwards: no scratch file left behind.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TstSafeFile : public QObject
{
    Q_OBJECT
private slots:
    void writesAndReplacesKeepingBits()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        QVERIFY(writeFileSafely(path, "bir"));
        QCOMPARE(readAll(path), QByteArray("bir"));

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(writeFileSafely(path, "iki"));
        QCOMPARE(readAll(path), QByteArray("iki"));
        QCOMPARE(modeOf(path), 0600u);

        QVERIFY(writeFileSafely(path, "üç", nullptr, 0640));
        QCOMPARE(modeOf(path), 0640u);
        QCOMPARE(entries(dir.path()), QStringList{u"a.ini"_s});
    }

    void replacesSymlinkInsteadOfFollowingIt()
    {
        QTemporaryDir dir;
        const QString victim = dir.filePath(u"victim"_s);
        QVERIFY(writeFileSafely(victim, "keep"));
        const QString path = dir.filePath(u"2026-12-13.xml"_s);
        QVERIFY(QFile::link(victim, path));

        QVERIFY(writeFileSafely(path, "new", nullptr, 0640));
        QCOMPARE(readAll(victim), QByteArray("keep"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readAll(path), QByteArray("new"));
    }

    void failureKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("subpath");
        QTest::addColumn<int>("fileSizeLimit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file size limit") << u"t.pdf"_s << 4096 << u"Dosya boyutu sınırı"_s;
        QTest::newRow("missing folder") << u"yok/t.pdf"_s << 0 << u"Klasör bulunamadı"_s;
    }
    void failureKeepsEarlierFile()
    {
        QFETCH(QString, subpath);
        QFETCH(int, fileSizeLimit);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(subpath);
        if (!subpath.contains(u'/'))
            QVERIFY(writeFileSafely(path, "earlier"));

        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (fileSizeLimit > 0) {
            rlimit lim = old;
            lim.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        QString error;
        const bool ok = writeFileSafely(path, QByteArray(100000, 'x'), &error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!ok);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(error.contains(QDir::toNativeSeparators(path)));
        if (!subpath.contains(u'/')) {
            QCOMPARE(readAll(path), QByteArray("earlier"));
            QCOMPARE(entries(dir.path()), QStringList{subpath});
        }
    }

    void uncommittedFileLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.bmp"_s);
        {
            SafeFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("partial"), qint64(7));
        }
        QVERIFY(entries(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSafeFile)
#include "tst_safefile.moc"
