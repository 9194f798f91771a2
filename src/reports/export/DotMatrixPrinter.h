#pragma once

#include "ReportExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Plain text for a dot-matrix printer, sent to a raw CUPS queue with `lp`; the queue is
// remembered between uses.
namespace DotMatrixPrinter {

QString rememberedQueue();
void rememberQueue(const QString &queue);
// Line width, form length, form feeds and condensed print of the last use
ReportExport::TextLayout rememberedLayout();
void rememberLayout(const ReportExport::TextLayout &layout);
// The program and arguments that receive the text on their standard input
QStringList command(const QString &queue);
bool print(const QByteArray &text, const QString &queue, QString *error);
// Tests send to a program of their own instead of lp
void setProgram(const QString &program);

} // namespace DotMatrixPrinter
