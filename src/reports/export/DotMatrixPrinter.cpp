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

bool print(const QByteArray &text, const QString &queue, QString *error)
{
    const QStringList cmd = command(queue);
    QProcess p;
    p.start(cmd.first(), cmd.mid(1));
    if (!p.waitForStarted()) {
        if (error)
            *error = QStringLiteral("Yazıcıya gönderilemedi: %1").arg(p.errorString());
        return false;
    }
    p.write(text);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("Yazıcıya gönderilemedi: %1")
                         .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace DotMatrixPrinter
