#include "backupset.h"
#include "database.h"
#include "definitionstest.h"
#include "testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A backup of a database folder that a Firebird server holds: the server makes each backup
// and hands it to this side, where it is checked and kept.
class TstServerBackup : public QObject
{
    Q_OBJECT
private slots:
    void backupThroughTheServer()
    {
        const QString host = qEnvironmentVariable("ARDEMO_FB_SERVER");
        const QString password = qEnvironmentVariable("ARDEMO_FB_PASSWORD");
        if (host.isEmpty())
            QSKIP("no server given (run through run_server_test.sh)");
        TestDatabase db;
        QVERIFY(db.isValid());
        openToServer(db.folder());

        const QString remote = host + u':' + db.folder();
        const Backup::Credentials cred{u"SYSDBA"_s, password};
        const Backup::RowCounts guests = Backup::countRows(remote + u"/OTEL1.FDB"_s, cred);
        QTemporaryDir backups;
        const Backup::Result r =
            Backup::makeSet(remote, backups.path(), cred, QDateTime::currentDateTime(), 0);
        QVERIFY2(r.ok, qPrintable(r.error));
        const auto m = Backup::Manifest::read(r.setFolder);
        QVERIFY(m);
        QVERIFY(m->server);
        QCOMPARE(m->sourceFolder, remote);
        QCOMPARE(m->databases.size(), 3);
        QCOMPARE(m->databases[1].source, remote + u"/OTEL1.FDB"_s);
        QCOMPARE(m->databases[1].rows, guests);

        // The set restores here, on this computer; a server's folder is not written blindly.
        QTemporaryDir target;
        Backup::RestoreResult rr =
            Backup::restoreSet(r.setFolder, target.path(), false, cred, QDateTime());
        QVERIFY2(rr.status == Backup::RestoreStatus::Ok, qPrintable(rr.error));
        QCOMPARE(Backup::countRows(target.filePath(u"OTEL1.FDB"_s), cred), guests);
        rr = Backup::restoreSet(r.setFolder, remote, true, cred, QDateTime());
        QCOMPARE(rr.status, Backup::RestoreStatus::Failed);
        QVERIFY(rr.error.contains(u"Sunucudaki bir klasöre geri yükleme yapılamaz"_s));

        // A database the server cannot find fails the whole run.
        fb::Database firma;
        firma.setDatabaseName(remote + u"/FIRMA.FDB"_s);
        firma.setPassword(password);
        firma.open();
        firma.executeImmediate(u"INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) "
                               "VALUES (900, 'YOK', 'YOK')"_s);
        firma.close();
        const Backup::Result bad =
            Backup::makeSet(remote, backups.path(), cred, QDateTime::currentDateTime(), 0);
        QVERIFY(!bad.ok);
        QVERIFY2(bad.error.startsWith(u"Veri tabanı yedeklenemedi: "_s), qPrintable(bad.error));
        QCOMPARE(Backup::listSets(backups.path()).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstServerBackup)
#include "tst_serverbackup.moc"
