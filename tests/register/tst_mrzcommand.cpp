/*
 * Checks the ardemo-admin executable's mrz subcommand, run from ARDEMO_BIN_DIR as a child process.
 * Text is fed on standard input, or picture files are named after --image. The tests check the
 * JSON it writes and its exit code. The rows expect exit code 0 for a right zone, 1 for a failed
 * check or a doubtful picture, and 2 for no zone, an unreadable or missing picture, or a usage
 * error. Pictures are drawn with MrzResim from lines built by MrzOrnek::olustur, so the OCR-B font
 * must be present.
 */
#include "mrzornek.h"
#include "mrzresim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// ardemo-admin mrz: the zone on standard input, one JSON object out, the exit code telling
// a right zone, a wrong check digit and no zone apart.
class TestMrzCommand : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays −1 when the process did not exit normally.
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    // Closing the write channel gives the child end of input. waitForFinished(-1) waits with no
    // time limit.
    static Run mrz(const QByteArray &input, const QStringList &args = {})
    {
        QProcess p;
        p.start(qEnvironmentVariable("ARDEMO_BIN_DIR") + u"/ardemo-admin"_s,
                QStringList{u"mrz"_s} + args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    // Missing the font fails the whole run here, before any picture is drawn.
    void initTestCase()
    {
        if (MrzResim::ocrB().isEmpty())
            QFAIL("the OCR-B font (fonts-ocr-b) is not installed");
    }

    void passport()
    {
        // Lines end in CR LF and a final CR LF follows.
        const Run r = mrz("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\r\n"
                          "L898902C36UTO7408122F1204159ZE184226B<<<<<10\r\n");
        QCOMPARE(r.exitCode, 0);
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &e).object();
        QCOMPARE(e.error, QJsonParseError::NoError);
        // QJsonObject::keys returns keys sorted, so this list is alphabetical and the output must
        // have exactly these thirteen.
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
        // Dates are written as ISO year-month-day strings.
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
        // A ten-character number, an unknown birth day and month, and a filler as sex.
        b.number = u"T220001293"_s;
        b.birth = u"64<<<<"_s;
        b.sex = u'<';
        b.optional2 = u"MUSTER<STR"_s;
        QStringList l = MrzOrnek::olustur(b);
        // Flips the birth date's check digit between 1 and 2. The composite is left as built, so
        // it fails too, and the exit code is 1.
        l[1][6] = l[1][6] == u'1' ? u'2' : u'1'; // birth date's check digit
        const Run r = mrz(l.join(u'\n').toLatin1());
        QCOMPARE(r.exitCode, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["format"], u"TD1"_s);
        QCOMPARE(o["document_code"], u"ID"_s);
        QCOMPARE(o["nationality"], u"D"_s);
        QCOMPARE(o["document_number"], u"T220001293"_s);
        // A birth date with unknown parts is written as JSON null.
        QCOMPARE(o["birth_date"], QJsonValue(QJsonValue::Null));
        // A filler for sex comes out as "X".
        QCOMPARE(o["sex"], u"X"_s);
        // The text set in optional2 does not appear as the personal number.
        QCOMPARE(o["personal_number"], u""_s);
        QCOMPARE(o["valid"], false);
        QCOMPARE(o["failed_checks"].toArray(), QJsonArray({u"birth_date"_s, u"composite"_s}));
    }

    // Pictures: one line of JSON each, in the order given; the worst of them decides the
    // exit code.
    void images_data()
    {
        // A "missing" kind creates no file, but its path is still passed.
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("valid") << QStringList{u"valid"_s} << 0;
        QTest::newRow("valid and doubtful") << QStringList{u"valid"_s, u"doubtful"_s} << 1;
        QTest::newRow("no zone") << QStringList{u"blank"_s, u"valid"_s} << 2;
        QTest::newRow("unreadable and missing")
            << QStringList{u"unreadable"_s, u"missing"_s, u"doubtful"_s} << 2;
    }

    void images()
    {
        QFETCH(QStringList, kinds);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MrzOrnek::Belge b;
        b.optional = u"ZE184226B"_s;
        const QStringList zone = MrzOrnek::olustur(b);
        QStringList files;
        for (const QString &kind : std::as_const(kinds)) {
            const QString path = dir.filePath(kind + u".png"_s);
            files << path;
            if (kind == u"valid"_s) {
                // The "valid" picture is drawn with explicit settings; the others use a Bozma or
                // no drawing at all.
                QVERIFY(MrzResim::ciz(zone, {1, 1, 10, 3}).save(path));
            } else if (kind == u"doubtful"_s) {
                MrzResim::Bozma bozma;
                bozma.leke = {0, 8}; // a smudge on a letter of the surname
                QVERIFY(MrzResim::ciz(zone, bozma).save(path));
            } else if (kind == u"blank"_s) {
                QImage blank(600, 400, QImage::Format_Grayscale8);
                blank.fill(255);
                QVERIFY(blank.save(path));
            } else if (kind == u"unreadable"_s) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("not a picture");
            }
        }
        // Nothing is written to standard input; every path follows a single --image.
        const Run r = mrz({}, QStringList{u"--image"_s} + files);
        QTEST(r.exitCode, "exitCode");
        // Trimming drops the final newline, so each output line maps to one file, in the order
        // given.
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), kinds.size());
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            QJsonParseError e;
            const QJsonObject o = QJsonDocument::fromJson(lines[i], &e).object();
            QCOMPARE(e.error, QJsonParseError::NoError);
            QCOMPARE(o["file"], files[i]);
            const QString kind = kinds[i];
            if (kind == u"valid"_s || kind == u"doubtful"_s) {
                QCOMPARE(o.size(), 16);
                QCOMPARE(o["format"], u"TD3"_s);
                QCOMPARE(o["document_number"], u"L898902C3"_s);
                // The smudged picture still has valid true; only its suspect list differs, yet the
                // rows expect exit code 1 for it.
                QCOMPARE(o["valid"], true);
                QCOMPARE(o["lines"].toArray().size(), 2);
                const QJsonArray suspect = o["suspect"].toArray();
                if (kind == u"valid"_s) {
                    QCOMPARE(o["lines"].toArray(), QJsonArray::fromStringList(zone));
                    QCOMPARE(o["surname"], u"ERIKSSON"_s);
                    QCOMPARE(suspect, QJsonArray());
                } else {
                    // suspect holds [line, column] pairs.
                    QVERIFY(suspect.contains(QJsonArray{0, 8}));
                }
            } else {
                // An unreadable or missing picture yields only an error, its file and an empty
                // lines array.
                QCOMPARE(o.keys(), (QStringList{u"error"_s, u"file"_s, u"lines"_s}));
                QCOMPARE(o["lines"].toArray(), QJsonArray());
                QVERIFY(!o["error"].toString().isEmpty());
            }
        }
    }

    // --image with no file is a usage error: exit code 2, with the usage text on standard error.
    void imageWithoutFile()
    {
        const Run r = mrz({}, {u"--image"_s});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(u"Kullanım"_s));
    }

    void noZone_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("prose") << QByteArray("Sayın misafirimiz\nhoş geldiniz\n");
        QTest::newRow("cut short") << QByteArray("P<UTOERIKSSON<<ANNA\nL898902C36UTO74081\n");
    }

    // With no zone, standard output stays empty and the reason goes to standard error.
    void noZone()
    {
        QFETCH(QByteArray, input);
        const Run r = mrz(input);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.trimmed().isEmpty());
    }
};

QTEST_MAIN(TestMrzCommand)
#include "tst_mrzcommand.moc"
