/*
 * Tests writeFileSafely, copyFileSafely and the SafeFile device, which write to a scratch file and
 * replace the target only on commit. Each slot works in its own QTemporaryDir. It checks the
 * target's content and permission bits, and that the folder afterwards holds only the expected
 * names. Failures are forced with RLIMIT_FSIZE or a missing folder. SafeFile is also driven
 * directly to check seeks, gathered writes, commit, destruction without commit and the static
 * removal of unfinished files.
 */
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

// lstat reports a symlink itself rather than its target. The mask keeps the permission, setuid,
// setgid and sticky bits. If lstat fails, the zeroed struct gives 0.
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
    // Hidden and system entries are included, so a dot-named scratch file would still show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TstSafeFile : public QObject
{
    Q_OBJECT
private slots:
    // Without a mode argument, a replacement keeps the mode of the file it replaces, here 0600.
    // Passing 0640 sets that mode instead.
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
        // path becomes a symlink to victim; a writer that followed the link would overwrite
        // "keep".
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
        // A 4096-byte limit against a 100000-byte write makes the write fail part-way. The second
        // row sets no limit and fails because the folder "yok" does not exist.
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
        // Only a path without a folder part gets an earlier version to protect.
        if (!subpath.contains(u'/'))
            QVERIFY(writeFileSafely(path, "earlier"));

        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
        // process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // A limit of 0 in the data means the limit is left unchanged.
        if (fileSizeLimit > 0) {
            rlimit lim = old;
            lim.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        QString error;
        // The limit and the signal handler are restored before any QVERIFY. A failing check
        // returns from the slot at once and would otherwise leave them in place.
        const bool ok = writeFileSafely(path, QByteArray(100000, 'x'), &error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!ok);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(error.contains(QDir::toNativeSeparators(path)));
        // The missing-folder row has no earlier file and no folder to list.
        if (!subpath.contains(u'/')) {
            QCOMPARE(readAll(path), QByteArray("earlier"));
            QCOMPARE(entries(dir.path()), QStringList{subpath});
        }
    }

    // Writers such as libtiff go back to fill in offsets; small writes are gathered and must
    // land where they were meant to all the same.
    void seeksAndSmallWritesLandInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.tif"_s);
        SafeFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray expected;
        // 20000 small writes, from "0," to "19999,", exercise the gathering of small writes before
        // the 200000-byte block.
        for (int i = 0; i < 20000; ++i) {
            const QByteArray piece = QByteArray::number(i) + ',';
            QCOMPARE(f.write(piece), qint64(piece.size()));
            expected += piece;
        }
        const QByteArray big(200000, 'b');
        QCOMPARE(f.write(big), qint64(big.size()));
        expected += big;
        // Position 4 lies inside the opening "0,1,2,3,", so "HEAD" overwrites "2,3," and the size
        // must not change.
        QVERIFY(f.seek(4));
        QCOMPARE(f.write("HEAD"), qint64(4));
        expected.replace(4, 4, "HEAD");
        QCOMPARE(f.size(), qint64(expected.size()));
        QVERIFY(f.seek(f.size()));
        QCOMPARE(f.write("son"), qint64(3));
        expected += "son";
        // finish alone must not create the target; the target appears only on commit.
        QVERIFY(f.finish());
        QVERIFY(!QFile::exists(path));
        QVERIFY(f.commit());
        QCOMPARE(readAll(path), expected);
        QCOMPARE(entries(dir.path()), QStringList{u"x.tif"_s});
    }

    void copiesWithTheSourceBits()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(u"DATA.FDB"_s);
        // 3 << 20 is 3145728 bytes, written with mode 0640, which the copy must carry over.
        const QByteArray content(3 << 20, 'd');
        QVERIFY(writeFileSafely(from, content, nullptr, 0640));
        QString error;
        QVERIFY2(copyFileSafely(from, dir.filePath(u"OTEL1.FDB"_s), &error), qPrintable(error));
        QCOMPARE(readAll(dir.filePath(u"OTEL1.FDB"_s)), content);
        QCOMPARE(modeOf(dir.filePath(u"OTEL1.FDB"_s)), 0640u);
        // A missing source must fail and leave no target behind.
        QVERIFY(!copyFileSafely(dir.filePath(u"yok"_s), dir.filePath(u"x"_s), &error));
        QVERIFY2(error.contains(u"Dosya bulunamadı"_s), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath(u"x"_s)));
    }

    // An end by a signal that cannot unwind still leaves no scratch file.
    void unfinishedFilesCanBeRemovedAtOnce()
    {
        QTemporaryDir dir;
        SafeFile f(dir.filePath(u"a.pdf"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(100000, 'p')), qint64(100000));
        // The one entry is the scratch file; the target does not exist yet.
        QCOMPARE(entries(dir.path()).size(), 1);
        SafeFile::removeAllUnfinished();
        QVERIFY(entries(dir.path()).isEmpty());
        // Once its scratch file is gone, commit fails and creates no target.
        QVERIFY(!f.commit());
        QVERIFY(!QFile::exists(dir.filePath(u"a.pdf"_s)));
    }

    void uncommittedFileLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.bmp"_s);
        {
            // f is destroyed at the closing brace without a commit, and its scratch file must go
            // with it.
            SafeFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("partial"), qint64(7));
        }
        QVERIFY(entries(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSafeFile)
#include "tst_safefile.moc"
