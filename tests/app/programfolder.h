#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

// A program folder of its own for a built program: the program (hard-linked where the file
// system allows, copied otherwise) with Ayarlar/ beside it, so its settings are the test's.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString &program)
        : m_dir(qEnvironmentVariable("ARDEMO_BIN_DIR") + QStringLiteral("/../programfolder-XXXXXX"))
    {
        const QString built = qEnvironmentVariable("ARDEMO_BIN_DIR") + u'/' + program;
        m_program = m_dir.filePath(program);
        QDir(m_dir.path()).mkpath(QStringLiteral("Ayarlar"));
        m_ok = m_dir.isValid() && (::link(QFile::encodeName(built).constData(),
                                          QFile::encodeName(m_program).constData()) == 0 ||
                                   QFile::copy(built, m_program));
    }

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString program() const { return m_program; }

private:
    QTemporaryDir m_dir;
    QString m_program;
    bool m_ok = false;
};

// One run of a command-line program to its end.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline Run runProgram(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted(-1);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
