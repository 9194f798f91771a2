#include "inifile.h"
#include "rememberedpassword.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void iniReadingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("key with blanks, case-insensitive names")
            << QByteArray("[db_yol]\r\nveri tabani yol = /srv/ardemo/data \r\n") << "DB_YOL"
            << "Veri Tabani Yol"
            << "/srv/ardemo/data";
        QTest::newRow("value after the first equals sign") << QByteArray("[A]\nK=x=y\n") << "a"
                                                           << "k"
                                                           << "x=y";
        QTest::newRow("missing key gives default") << QByteArray("[A]\nK=1\n") << "A"
                                                   << "L"
                                                   << "default";
        QTest::newRow("missing section gives default") << QByteArray("[B]\nK=1\n") << "A"
                                                       << "K"
                                                       << "default";
        QTest::newRow("key of another section is not taken") << QByteArray("[A]\n[B]\nK=1\n") << "A"
                                                             << "K"
                                                             << "default";
        QTest::newRow("Turkish letters in UTF-8")
            << QByteArray("[ACILIS]\nKULLANICI=Şükrü Çağlar\n") << "ACILIS"
            << "KULLANICI" << QStringLiteral("Şükrü Çağlar");
    }
    void iniReadingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.ini");
        writeFile(path, content);
        QCOMPARE(IniFile(path).value(section, key, "default"), expected);
    }

    void iniWritingKeepsOtherLinesAndKeyNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.ini");
        writeFile(path, "; yorum\n[DB_YOL]\nVeri Tabani Yol=eski\n\n[DIGER]\nA=1\n");
        IniFile ini(path);
        ini.setValue("db_yol", "veri tabani yol", "yeni");
        ini.setValue("DB_YOL", "Kullanici", "SYSDBA");
        ini.setValue("YENI", "B", "2");
        QVERIFY(ini.save());
        const IniFile back(path);
        QCOMPARE(back.value("DB_YOL", "Veri Tabani Yol"), QString("yeni"));
        QCOMPARE(back.value("DB_YOL", "Kullanici"), QString("SYSDBA"));
        QCOMPARE(back.value("DIGER", "A"), QString("1"));
        QCOMPARE(back.value("YENI", "B"), QString("2"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith("; yorum"));
        QVERIFY(text.contains("veri tabani yol=yeni")); // no escaping of the blanks
    }

    void writingIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!Settings::writeRememberedLogin(dir.filePath("yok/Acilis.ini"), true, "F", "K", "s",
                                                &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("yok")));
    }

    void rememberedLoginRoundTrip_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("animsa");
        QTest::addColumn<QString>("firma");
        QTest::addColumn<QString>("sifre");
        QTest::newRow("remembered") << true << "True" << QStringLiteral("OTEL_Ç") << "gizli";
        QTest::newRow("not remembered") << false << "False"
                                        << ""
                                        << "";
    }
    void rememberedLoginRoundTrip()
    {
        QFETCH(bool, remember);
        QFETCH(QString, animsa);
        QFETCH(QString, firma);
        QFETCH(QString, sifre);
        QTemporaryDir dir;
        const QString path = dir.filePath("Acilis.ini");
        QVERIFY(Settings::writeRememberedLogin(path, remember, QStringLiteral("OTEL_Ç"),
                                               QStringLiteral("Gülşen"), "gizli", nullptr));
        const Settings::RememberedLogin r = Settings::readRememberedLogin(path);
        QCOMPARE(r.animsa, animsa);
        QCOMPARE(r.firma, firma);
        QCOMPARE(r.sifre, sifre);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.value(1).startsWith("ANIMSA="));
        QVERIFY(lines.value(2).startsWith("FIRMA="));
        QVERIFY(lines.value(3).startsWith("KULLANICI="));
        QVERIFY(lines.value(4).startsWith("SIFRE="));
        QVERIFY(!lines.value(4).contains("gizli"));
    }

    void dbSettingsDefaults()
    {
        QTemporaryDir dir;
        const Settings::DbSettings s = Settings::readDbSettings(dir.filePath("yok.ini"));
        QVERIFY(s.folder.isEmpty());
        QCOMPARE(s.user, QString("SYSDBA"));
        QCOMPARE(s.password, Settings::kDefaultDbPassword);
    }

    void passwordEncodingRoundTrip()
    {
        // Every length 0..20 over the whole eight-bit range, Turkish letters of Latin-1 included.
        QString chars;
        for (int c = 0; c < 256; ++c)
            chars += QChar(c);
        chars += QStringLiteral("çöüÇÖÜ");
        for (int len = 0; len <= 20; ++len) {
            for (int start = 0; start + len <= chars.size(); start += 7) {
                const QString pw = chars.mid(start, len);
                QString enc;
                QVERIFY(RememberedPassword::encode(pw, &enc));
                QCOMPARE(enc.size(), (8 * len + 5) / 6);
                QCOMPARE(RememberedPassword::decode(enc), pw);
            }
        }
    }

    void passwordEncodingEdges()
    {
        QString enc;
        QVERIFY(RememberedPassword::encode("abc", &enc));
        QCOMPARE(enc.size(), 4);
        QVERIFY(RememberedPassword::encode("abcd", &enc));
        QCOMPARE(enc.size(), 6);
        QVERIFY(RememberedPassword::encode("", &enc));
        QVERIFY(enc.isEmpty());

        // Two symbols carry one character; the four leftover bits are dropped.
        QVERIFY(RememberedPassword::encode("x", &enc));
        QCOMPARE(RememberedPassword::decode(enc), QString("x"));

        // Decoding stops at the first symbol outside the alphabet.
        QVERIFY(RememberedPassword::encode("xy", &enc));
        const QString stored = enc.left(2) + u' ' + enc.mid(2) + enc;
        QCOMPARE(RememberedPassword::decode(stored), QString("x"));

        // Letters above eight bits are not remembered rather than mangled.
        QVERIFY(!RememberedPassword::encode(QStringLiteral("şifre"), &enc));
        QVERIFY(enc.isEmpty());
    }

    void alphabetSurvivesIni()
    {
        const QString alphabet = QString::fromLatin1(RememberedPassword::kAlphabet);
        QCOMPARE(alphabet.size(), 64);
        QCOMPARE(QSet<QChar>(alphabet.begin(), alphabet.end()).size(), 64);
        QVERIFY(!alphabet.contains(u' '));
        QTemporaryDir dir;
        IniFile ini(dir.filePath("a.ini"));
        ini.setValue("A", "K", alphabet);
        QVERIFY(ini.save());
        QCOMPARE(IniFile(dir.filePath("a.ini")).value("A", "K"), alphabet);
    }

    void animsaIsCaseSensitive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Acilis.ini");
        writeFile(path, "[ACILIS]\nANIMSA=true\nFIRMA=F\n");
        const Settings::RememberedLogin r = Settings::readRememberedLogin(path);
        QVERIFY(r.animsa != "True" && r.animsa != "False");
        QCOMPARE(r.firma, QString("F"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
