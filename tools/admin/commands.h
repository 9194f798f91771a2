#pragma once

#include <QStringList>
#include <QTextStream>

int initCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int settingsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int seedCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int notifyCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int mrzCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
int backupCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int restoreCommand(const QStringList &args, QTextStream &out, QTextStream &err);
