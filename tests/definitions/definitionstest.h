#pragma once

#include "committedrows.h"
#include "testdatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QVariant>
#include <QWidget>

// A program folder whose Db_Ayar.ini names the database folder.
inline void writeDbAyar(const QString &programFolder, const QString &databaseFolder,
                        const QString &password = QString())
{
    QDir().mkpath(programFolder + QStringLiteral("/Ayarlar"));
    QFile f(programFolder + QStringLiteral("/Ayarlar/Db_Ayar.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray text = "[DB_YOL]\r\nVeri Tabani Yol=" + databaseFolder.toUtf8() + "\r\n";
    if (!password.isEmpty())
        text += "Sifre=" + password.toUtf8() + "\r\n";
    f.write(text);
}

// With ARDEMO_SCREENSHOT_DIR set, windows are saved as pictures to look at.
inline void snapshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}
