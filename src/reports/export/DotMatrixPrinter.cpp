#include "DotMatrixPrinter.h"

#include <QProcess>
#include <QSettings>

namespace DotMatrixPrinter {

namespace {
QString &program()
{
    static QString p = QStringLiteral("lp");
    return p;
}
} // namespace

void setProgram(const QString &p)
{
    program() = p;
}

QString rememberedQueue()
{
    return QSettings().value(QStringLiteral("NoktaVurusluYazici/Kuyruk")).toString();
}

void rememberQueue(const QString &queue)
{
    QSettings().setValue(QStringLiteral("NoktaVurusluYazici/Kuyruk"), queue);
}

ReportExport::TextLayout rememberedLayout()
{
    QSettings s;
    ReportExport::TextLayout layout;
    const int width = s.value(QStringLiteral("NoktaVurusluYazici/SatirGenisligi"), 0).toInt();
    layout.lineWidth = width == 80 || width == 136 ? width : 0;
    layout.linesPerPage =
        qBound(0, s.value(QStringLiteral("NoktaVurusluYazici/SayfaSatiri"), 0).toInt(), 500);
    layout.formFeeds = s.value(QStringLiteral("NoktaVurusluYazici/SayfaAtla"), true).toBool();
    layout.condensed = s.value(QStringLiteral("NoktaVurusluYazici/SikiYazi"), true).toBool();
    return layout;
}

void rememberLayout(const ReportExport::TextLayout &layout)
{
    QSettings s;
    s.setValue(QStringLiteral("NoktaVurusluYazici/SatirGenisligi"), layout.lineWidth);
    s.setValue(QStringLiteral("NoktaVurusluYazici/SayfaSatiri"), layout.linesPerPage);
    s.setValue(QStringLiteral("NoktaVurusluYazici/SayfaAtla"), layout.formFeeds);
    s.setValue(QStringLiteral("NoktaVurusluYazici/SikiYazi"), layout.condensed);
}

QStringList command(const QString &queue)
{
    QStringList args{program()};
    if (!queue.isEmpty())
        args << QStringLiteral("-d") << queue;
    args << QStringLiteral("-o") << QStringLiteral("raw");
    return args;
}

bool print(const QByteArray &text, const QString &queue, QString *error,
           const std::function<bool()> &keepGoing)
{
    const QStringList cmd = command(queue);
    QProcess p;
    p.start(cmd.first(), cmd.mid(1));
    if (!p.waitForStarted()) {
        if (error)
            *error = QStringLiteral("Yazıcıya gönderilemedi: %1").arg(p.errorString());
        return false;
    }
    auto stop = [&] {
        // The job ends before the queue has all of it, so no half page is printed
        p.kill();
        p.waitForFinished(5000);
        if (error)
            *error = QStringLiteral("Yazdırma iptal edildi; yazıcıya iş gönderilmedi.");
        return false;
    };
    p.write(text);
    while (p.bytesToWrite() > 0) {
        if (keepGoing && !keepGoing())
            return stop();
        if (!p.waitForBytesWritten(100) && p.state() != QProcess::Running)
            break;
    }
    if (keepGoing && !keepGoing())
        return stop();
    // With the whole text given, the queue may already hold the job: it is waited for, not
    // stopped, so a printed job is never reported as cancelled
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.state() != QProcess::NotRunning || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        if (error)
            *error = QStringLiteral("Yazıcıya gönderilemedi: %1")
                         .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace DotMatrixPrinter
