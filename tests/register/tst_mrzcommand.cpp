#include "mrzornek.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// ardemo-admin mrz: the zone on standard input, one JSON object out, the exit code telling
// a right zone, a wrong check digit and no zone apart.
class TestMrzCommand : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    static Run mrz(const QByteArray &input)
    {
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s, {u"mrz"_s});
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void passport()
    {
        const Run r = mrz("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\r\n"
                          "L898902C36UTO7408122F1204159ZE184226B<<<<<10\r\n");
        QCOMPARE(r.exitCode, 0);
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &e).object();
        QCOMPARE(e.error, QJsonParseError::NoError);
        const QStringList keys = {"birth_date",
                                  "document_code",
                                  "document_number",
                                  "expiry_date",
                                  "failed_checks",
                                  "format",
                                  "given_names",
                                  "issuing_state",
                                  "nationality",
                                  "personal_number",
                                  "sex",
                                  "surname",
                                  "valid"};
        QCOMPARE(o.keys(), keys);
        QCOMPARE(o["format"], u"TD3"_s);
        QCOMPARE(o["document_code"], u"P"_s);
        QCOMPARE(o["issuing_state"], u"UTO"_s);
        QCOMPARE(o["surname"], u"ERIKSSON"_s);
        QCOMPARE(o["given_names"], u"ANNA MARIA"_s);
        QCOMPARE(o["document_number"], u"L898902C3"_s);
        QCOMPARE(o["nationality"], u"UTO"_s);
        QCOMPARE(o["birth_date"], u"1974-08-12"_s);
        QCOMPARE(o["expiry_date"], u"2012-04-15"_s);
        QCOMPARE(o["sex"], u"F"_s);
        QCOMPARE(o["personal_number"], u"ZE184226B"_s);
        QCOMPARE(o["valid"], true);
        QCOMPARE(o["failed_checks"].toArray(), QJsonArray());
        QVERIFY(r.err.isEmpty());
    }

    void germanCardWithWrongDigits()
    {
        MrzOrnek::Belge b;
        b.format = Mrz::Format::TD1;
        b.code = u"ID"_s;
        b.state = b.nationality = u"D"_s;
        b.number = u"T220001293"_s;
        b.birth = u"64<<<<"_s;
        b.sex = u'<';
        b.optional2 = u"MUSTER<STR"_s;
        QStringList l = MrzOrnek::olustur(b);
        l[1][6] = l[1][6] == u'1' ? u'2' : u'1'; // birth date's check digit
        const Run r = mrz(l.join(u'\n').toLatin1());
        QCOMPARE(r.exitCode, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["format"], u"TD1"_s);
        QCOMPARE(o["document_code"], u"ID"_s);
        QCOMPARE(o["nationality"], u"D"_s);
        QCOMPARE(o["document_number"], u"T220001293"_s);
        QCOMPARE(o["birth_date"], QJsonValue(QJsonValue::Null));
        QCOMPARE(o["sex"], u"X"_s);
        QCOMPARE(o["personal_number"], u""_s);
        QCOMPARE(o["valid"], false);
        QCOMPARE(o["failed_checks"].toArray(), QJsonArray({u"birth_date"_s, u"composite"_s}));
    }

    void noZone_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("prose") << QByteArray("Sayın misafirimiz\nhoş geldiniz\n");
        QTest::newRow("cut short") << QByteArray("P<UTOERIKSSON<<ANNA\nL898902C36UTO74081\n");
    }

    void noZone()
    {
        QFETCH(QByteArray, input);
        const Run r = mrz(input);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMrzCommand)
#include "tst_mrzcommand.moc"
