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
