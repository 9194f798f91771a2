#pragma once

#include <QString>
#include <QTextStream>

// Prepares a template with data from a TSV file (see TsvDataLoader) and writes the text
// dump of the prepared pages. Returns 0 on success, 1 when the template is missing or
// damaged, 2 when the data cannot be read, 3 when preparation fails.
int reportDumpCommand(const QString &templatePath, const QString &dataTsvPath, QTextStream &out);
