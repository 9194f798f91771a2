#pragma once

#include "ReportExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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
// `keepGoing` is asked while the text goes out; returning false stops the printing program
// before it takes the job
bool print(const QByteArray &text, const QString &queue, QString *error,
           const std::function<bool()> &keepGoing = {});
// Tests send to a program of their own instead of lp
void setProgram(const QString &program);

} // namespace DotMatrixPrinter
