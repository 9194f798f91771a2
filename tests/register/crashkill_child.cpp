// Works on a guest database until it is killed: check-ins posted in small batches and then
// committed, whole-room check-outs through the check-out window, and the notification
// wizard's copy into TEMP. Every step is announced on stdout before and after it happens, so
// the killer knows what may and what must have reached the database.
#include "crashguest.h"
#include "database.h"
#include "dataset.h"
#include "gonderimverisi.h"
#include "messages.h"
#include "statement.h"
#include "tfrm_ayrilma.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

void duyur(const QString &line)
{
    const QByteArray b = (line + u'\n').toUtf8();
    // Unbuffered: what was announced is in the pipe even if the next instant kills us.
    if (::write(1, b.constData(), size_t(b.size())) != b.size())
        ::_exit(3);
}

QString sayilar(const QList<int> &list)
{
    QStringList s;
    for (int n : list)
        s << QString::number(n);
    return s.join(u',');
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QRandomGenerator rng(quint32(QString::fromLatin1(argv[2]).toUInt()));
    Messages::ScriptedAnswers answers;

    TFrm_DataModule dm;
    try {
        dm.openGuestDatabase(path);
        // Numbers go on from the highest one any earlier run committed.
        int sonraki = 0, odaSayaci = 0;
        {
            fb::Statement s(dm.Database, dm.Transaction);
            s.setSql(QStringLiteral("select serino from kimlik"));
            for (const fb::Row &r : s.fetchAll())
                sonraki = std::max(sonraki, r[0].toString().mid(1).toInt() + 1);
            s.setSql(QStringLiteral("select count(*) from kimlik where durumu='1'"));
            odaSayaci = s.fetchAll().value(0).value(0).toInt() + 1000 * int(rng.bounded(100));
        }
        dm.Transaction->commitRetaining();
        dm.Tbl_Kimlik->setSelectSql(QStringLiteral("Select * from Kimlik where durumu='0'"));
        dm.Tbl_Kimlik->open();
        duyur(QStringLiteral("A"));

        for (;;) {
            const int secim = int(rng.bounded(10));
            if (secim < 6) {
                // Check-ins: posted one by one, committed together.
                const int adet = 1 + int(rng.bounded(3));
                for (int i = 0; i < adet; ++i) {
                    const int n = sonraki++;
                    dm.Tbl_Kimlik->append();
                    const QVariantMap v = CrashGuest::degerler(n);
                    for (auto it = v.cbegin(); it != v.cend(); ++it)
                        dm.Tbl_Kimlik->setValue(it.key(), it.value());
                    dm.Tbl_Kimlik->post();
                    duyur(QStringLiteral("P %1").arg(n));
                }
                duyur(QStringLiteral("C"));
                dm.Transaction->commitRetaining();
                duyur(QStringLiteral("CD"));
            } else if (secim < 9) {
                // A whole room out through the check-out window.
                fb::Statement s(dm.Database, dm.Transaction);
                s.setSql(QStringLiteral("select odano, serino from kimlik where durumu='0'"));
                QMap<QString, QList<int>> odalar;
                for (const fb::Row &r : s.fetchAll())
                    odalar[r[0].toString()] << r[1].toString().mid(1).toInt();
                if (odalar.isEmpty())
                    continue;
                const QString oda = odalar.keys().at(int(rng.bounded(int(odalar.size()))));
                const int k = odaSayaci++;
                TFrm_Ayrilma w(&dm);
                w.show();
                w.odakilerinTumu()->setChecked(true);
                w.odaNo()->setText(oda);
                w.cikisTarihi()->setDate(CrashGuest::kCikisTarihi);
                w.cikisSaati()->setSaat(CrashGuest::cikisSaati(k));
                answers.push(QMessageBox::Yes);
                duyur(QStringLiteral("R %1 %2").arg(k).arg(sayilar(odalar.value(oda))));
                w.tamamButton()->click();
                if (w.result() != QDialog::Accepted) {
                    QStringList shown;
                    for (const Messages::Shown &m : answers.shown())
                        shown << m.text;
                    duyur(QStringLiteral("E room check-out not done: ") + shown.join(u'|'));
                    return 4;
                }
                duyur(QStringLiteral("RD"));
            } else {
                // The wizard's copy into TEMP, committed as the next saving command would.
                fb::Statement s(dm.Database, dm.Transaction);
                s.setSql(QStringLiteral("select serino from kimlik where durumu='0' or "
                                        "ayrilistarihi=:t"));
                s.setParam(0, CrashGuest::kCikisTarihi);
                QList<int> secilen;
                for (const fb::Row &r : s.fetchAll())
                    secilen << r[0].toString().mid(1).toInt();
                std::sort(secilen.begin(), secilen.end());
                duyur(QStringLiteral("T %1").arg(sayilar(secilen)));
                GonderimVerisi::kisileriAktar(dm, CrashGuest::kCikisTarihi);
                dm.Transaction->commitRetaining();
                duyur(QStringLiteral("TD"));
            }
            for (const Messages::Shown &m : answers.shown()) {
                if (m.caption != QStringLiteral("Dikkat")) {
                    duyur(QStringLiteral("E ") + m.text);
                    return 5;
                }
            }
            answers.clear();
        }
    } catch (const std::exception &e) {
        duyur(QStringLiteral("E ") + QString::fromUtf8(e.what()));
        return 6;
    }
}
