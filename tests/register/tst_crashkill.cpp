#include "crashguest.h"
#include "database.h"
#include "schema.h"
#include "statement.h"
#include "testdatabase.h"
#include "transaction.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>

#include <signal.h>

// A child process checks guests in, checks rooms out and copies into TEMP until it is killed
// with SIGKILL at a random moment. After every kill the database must open and hold exactly
// what was committed: every committed guest complete, nothing only posted, and a room either
// wholly checked out or not at all.
class TestCrashKill : public QObject
{
    Q_OBJECT
private slots:
    void killedManyTimes();

private:
    struct Misafir
    {
        bool ayrildi = false;
        int cikis = 0; // which room check-out
    };
    bool denetle(const QString &path, int tur);
    // The model: what the database must hold.
    QMap<int, Misafir> m_kayitli;
    QList<int> m_temp;
    // Steps the last child had begun but not seen finish: either outcome is allowed.
    QList<int> m_bekleyen;  // posted, not yet committing
    QList<int> m_yaziliyor; // commit begun
    int m_odaK = -1;        // room check-out begun
    QList<int> m_odaKisiler;
    bool m_tempYaziliyor = false;
    QList<int> m_yeniTemp;
};

static QList<int> sayilar(const QString &s)
{
    QList<int> out;
    for (const QString &p : s.split(u',', Qt::SkipEmptyParts))
        out << p.toInt();
    return out;
}

static QString fark(const QString &sutun, const QVariant &olan, const QVariant &beklenen)
{
    return QStringLiteral("%1: '%2' instead of '%3'")
        .arg(sutun, olan.toString(), beklenen.toString());
}

bool TestCrashKill::denetle(const QString &path, int tur)
{
    fb::Database db;
    db.setDatabaseName(path);
    db.open(); // throws when the kill left the file unusable
    fb::Transaction tr(&db);
    fb::Statement s(&db, &tr);
    s.setSql(QStringLiteral("select * from kimlik"));
    const QVector<fb::Row> rows = s.fetchAll();
    const QStringList cols = s.columnNames();
    const int serino = int(cols.indexOf("SERINO"));
    QMap<int, fb::Row> bulunan;
    for (const fb::Row &r : rows) {
        const int n = r[serino].toString().mid(1).toInt();
        if (bulunan.contains(n))
            qFatal("round %d: guest %d twice", tur, n);
        bulunan.insert(n, r);
    }

    for (int n : std::as_const(m_bekleyen)) {
        if (bulunan.contains(n))
            qFatal("round %d: guest %d was only posted, never committed, yet is stored", tur, n);
    }
    // A commit is all or nothing.
    int yazilan = 0;
    for (int n : std::as_const(m_yaziliyor))
        yazilan += bulunan.contains(n);
    if (yazilan != 0 && yazilan != m_yaziliyor.size())
        qFatal("round %d: %d of %d guests of one commit stored", tur, yazilan,
               int(m_yaziliyor.size()));
    for (int n : std::as_const(m_yaziliyor)) {
        if (yazilan)
            m_kayitli.insert(n, {});
    }
    for (auto it = m_kayitli.cbegin(); it != m_kayitli.cend(); ++it) {
        if (!bulunan.contains(it.key()))
            qFatal("round %d: committed guest %d lost", tur, it.key());
    }
    for (auto it = bulunan.cbegin(); it != bulunan.cend(); ++it) {
        if (!m_kayitli.contains(it.key()))
            qFatal("round %d: guest %d stored but never written", tur, it.key());
    }

    // A room check-out in flight: everyone in the room or no one.
    if (m_odaK >= 0) {
        int cikan = 0;
        for (int n : std::as_const(m_odaKisiler))
            cikan += bulunan.value(n)[cols.indexOf("DURUMU")].toString() == "1";
        if (cikan != 0 && cikan != m_odaKisiler.size())
            qFatal("round %d: room check-out %d half done: %d of %d", tur, m_odaK, cikan,
                   int(m_odaKisiler.size()));
        if (cikan) {
            for (int n : std::as_const(m_odaKisiler))
                m_kayitli[n] = {true, m_odaK};
        }
    }

    // Every stored guest exactly as written.
    for (auto it = bulunan.cbegin(); it != bulunan.cend(); ++it) {
        QVariantMap beklenen = CrashGuest::degerler(it.key());
        const Misafir m = m_kayitli.value(it.key());
        beklenen.insert("DURUMU", m.ayrildi ? "1" : "0");
        if (m.ayrildi) {
            beklenen.insert("AYRILISTARIHI", CrashGuest::kCikisTarihi);
            beklenen.insert("AYRILISSAATI", CrashGuest::cikisSaati(m.cikis));
        }
        for (int c = 0; c < cols.size(); ++c) {
            if (cols[c] == "ID")
                continue;
            const QVariant olan = it.value()[c];
            const QVariant b = beklenen.value(cols[c]);
            if (olan != b && !(b.isValid() && olan.toString() == b.toString()))
                qFatal("round %d: guest %d: %s", tur, it.key(), qPrintable(fark(cols[c], olan, b)));
        }
    }

    // TEMP: the last committed copy, or the one in flight; the copies equal their guests.
    s.setSql(QStringLiteral("select * from temp"));
    const QVector<fb::Row> temp = s.fetchAll();
    const QStringList tcols = s.columnNames();
    QList<int> tempNo;
    for (const fb::Row &r : temp) {
        const int n = r[tcols.indexOf("SERINO")].toString().mid(1).toInt();
        tempNo << n;
        const QVariantMap beklenen = CrashGuest::degerler(n);
        for (auto b = beklenen.cbegin(); b != beklenen.cend(); ++b) {
            const QVariant olan = r[tcols.indexOf(b.key())];
            if (olan.toString() != b.value().toString())
                qFatal("round %d: TEMP copy of %d: %s", tur, n,
                       qPrintable(fark(b.key(), olan, b.value())));
        }
    }
    std::sort(tempNo.begin(), tempNo.end());
    if (tempNo != m_temp) {
        if (!m_tempYaziliyor || tempNo != m_yeniTemp)
            qFatal("round %d: TEMP holds %d rows, neither the committed copy (%d) nor the new "
                   "one (%d)",
                   tur, int(tempNo.size()), int(m_temp.size()), int(m_yeniTemp.size()));
        m_temp = tempNo;
    }
    tr.commit();
    db.close();
    m_bekleyen.clear();
    m_yaziliyor.clear();
    m_odaK = -1;
    m_tempYaziliyor = false;
    return true;
}

void TestCrashKill::killedManyTimes()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString path = tdb.guestPath();
    const int kills = qEnvironmentVariableIntValue("ARDEMO_CRASH_KILLS") > 0
                          ? qEnvironmentVariableIntValue("ARDEMO_CRASH_KILLS")
                          : 40;
    const quint32 seed = qEnvironmentVariableIsSet("ARDEMO_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ARDEMO_CRASH_SEED"))
                             : 20240601u;
    QRandomGenerator rng(seed);
    qInfo("seed %u, %d kills", seed, kills);
    int adimlar = 0;
    for (int tur = 0; tur < kills; ++tur) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(ARDEMO_CRASH_CHILD),
                    {path, QString::number(rng.generate() % 1000000)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Let it announce a random number of steps, then a little more, then kill it.
        const int hedef = int(rng.bounded(25));
        int satir = 0;
        QByteArray tampon;
        int sessiz = 0;
        while (satir < hedef && child.state() == QProcess::Running) {
            // A child silent for a minute is stuck, not slow.
            sessiz = child.waitForReadyRead(1000) ? 0 : sessiz + 1;
            QVERIFY2(sessiz < 60, qPrintable("the child is stuck: " + QString::fromUtf8(tampon) +
                                             QString::fromUtf8(child.readAllStandardError())));
            tampon += child.readAllStandardOutput();
            satir = int(tampon.count('\n'));
        }
        QThread::usleep(rng.bounded(20000));
        if (child.state() == QProcess::Running)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(-1);
        tampon += child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable("the child ended by itself: " + QString::fromUtf8(tampon) +
                            QString::fromUtf8(child.readAllStandardError())));

        for (const QString &line : QString::fromUtf8(tampon).split(u'\n', Qt::SkipEmptyParts)) {
            // The last line may be cut short by the kill; it is complete only with '\n'.
            const QStringList p = line.split(u' ');
            const QString k = p.value(0);
            ++adimlar;
            if (k == "E")
                QFAIL(qPrintable("child failed: " + line));
            else if (k == "P")
                m_bekleyen << p.value(1).toInt();
            else if (k == "C")
                m_yaziliyor = std::exchange(m_bekleyen, {});
            else if (k == "CD") {
                for (int n : std::exchange(m_yaziliyor, {}))
                    m_kayitli.insert(n, {});
            } else if (k == "R") {
                m_odaK = p.value(1).toInt();
                m_odaKisiler = sayilar(p.value(2));
                for (int n : std::as_const(m_odaKisiler))
                    QVERIFY2(m_kayitli.contains(n) && !m_kayitli[n].ayrildi,
                             qPrintable(QStringLiteral("room check-out of guest %1").arg(n)));
            } else if (k == "RD") {
                for (int n : std::as_const(m_odaKisiler))
                    m_kayitli[n] = {true, m_odaK};
                m_odaK = -1;
            } else if (k == "T") {
                m_tempYaziliyor = true;
                m_yeniTemp = sayilar(p.value(1));
            } else if (k == "TD") {
                m_temp = m_yeniTemp;
                m_tempYaziliyor = false;
            }
        }
        if (!tampon.isEmpty() && !tampon.endsWith('\n'))
            QFAIL("a step line was cut short; the announcements are not atomic");
        denetle(path, tur);
    }
    int ayrilan = 0;
    for (const Misafir &m : std::as_const(m_kayitli))
        ayrilan += m.ayrildi;
    qInfo("%d kills survived; %d steps announced; %d guests committed, %d of them checked out "
          "by room; TEMP holds %d",
          kills, adimlar, int(m_kayitli.size()), ayrilan, int(m_temp.size()));
    QVERIFY(m_kayitli.size() > 0);
}

QTEST_GUILESS_MAIN(TestCrashKill)
#include "tst_crashkill.moc"
