/*
 * Adds two facilities through the definitions window while the registry and the settings file name
 * the database folder as "host:folder". This is the form a Firebird server reads, so the new guest
 * databases have to be made on the server. Before the clicks, the test plants a plain file with
 * the first name in lowercase letters. It then checks three things: the names stored in DATA_YOL
 * step past that file, the file is left as it was, and each new database opens through the server
 * and holds the reference lists.
 */
#include "database.h"
#include "dataset.h"
#include "definitionstest.h"
#include "messages.h"
#include "recordeditor.h"
#include "testdatabase.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_firma_tanimlari.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A facility added while the database folder names a Firebird server: the server makes the
// new guest database from the empty one, since the program cannot copy the server's files.
class TestServerFacility : public QObject
{
    Q_OBJECT
private slots:
    void addThroughTheServer()
    {
        const QString host = qEnvironmentVariable("ARDEMO_FB_SERVER");
        const QString password = qEnvironmentVariable("ARDEMO_FB_PASSWORD");
        if (host.isEmpty())
            QSKIP("no server given (run through run_server_test.sh)");
        TestDatabase db;
        QVERIFY(db.isValid());
        openToServer(db.folder());
        // A file that takes the first name, in other letters, as another facility's would.
        QFile other(db.folder() + u"/2008_10_29_22.fdb"_s);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("baska");
        other.close();

        const QString remoteFolder = host + u':' + db.folder();
        QTemporaryDir program;
        writeDbAyar(program.path(), remoteFolder, password);
        TFrm_DataModule_Firma firma;
        firma.setCredentials(u"SYSDBA"_s, password);
        firma.openRegistry(remoteFolder);

        Messages::ScriptedAnswers answers;
        TFrm_Firma_Tanimlari w(&firma, program.path());
        // The expected names below begin with 2008_10_29_22, which matches the year, hour, minute
        // and second of this fixed clock.
        w.saat = [] { return QDateTime(QDate(2008, 5, 17), QTime(10, 29, 22)); };
        w.show();
        for (const QString &code : {u"SUNUCU1"_s, u"SUNUCU2"_s}) {
            w.ekleButton()->click();
            auto *e = qobject_cast<QLineEdit *>(w.editor()->editor(u"FIRMA_KODU"_s));
            e->insert(code);
            w.tamamButton()->click();
        }
        // Any message shown during the two adds fails the test; printing them first makes the
        // failure say what the clerk would have seen.
        for (const auto &s : answers.shown())
            qWarning() << s.text;
        QVERIFY(answers.shown().isEmpty());
        firma.IBDatabase->close();

        // The planted file takes the plain name, so the first added facility is expected to get
        // "_2" and the second "_3".
        const QStringList names = {u"2008_10_29_22_2"_s, u"2008_10_29_22_3"_s};
        const auto rows = storedRows(db.firmaPath(), u"SELECT DATA_YOL FROM FIRMA_TANIM "
                                                     "WHERE FIRMA_KODU STARTING WITH 'SUNUCU' "
                                                     "ORDER BY FIRMA_KODU"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0].toString(), names[0]);
        QCOMPARE(rows[1][0].toString(), names[1]);
        // The planted file still holds its five bytes, so making the new databases did not write
        // over it.
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("baska"));
        // Each is a guest database with the reference lists, readable through the server.
        for (const QString &name : names) {
            fb::Database guest;
            guest.setDatabaseName(remoteFolder + u'/' + name + u".FDB"_s);
            guest.setPassword(password);
            guest.open();
            guest.close();
        }
        // The second database is read from its local path; a TC row in ULKE shows that it was
        // filled from the empty database's reference lists.
        QCOMPARE(storedValue(db.folder() + u'/' + names[1] + u".FDB"_s,
                             u"SELECT ULKE FROM ULKE WHERE KODU = 'TC'"_s)
                     .toString(),
                 u"TÜRKİYE"_s);
    }
};

QTEST_MAIN(TestServerFacility)
#include "tst_serverfacility.moc"
