#pragma once

#include "ReportExport.h"

class QMenu;
class QWidget;

// The export commands of the preview: a file chosen by the user, a progress window, and the
// error box when something fails.
namespace ExportUi {

bool exportToFile(QWidget *parent, const PreparedReport &report, ReportExport::Format format,
                  const QString &title);
bool printDotMatrix(QWidget *parent, const PreparedReport &report);
bool sendByMail(QWidget *parent, const PreparedReport &report, const QString &title);

// One entry per export kind, the dot-matrix printer and e-mail
void fillMenu(QMenu *menu, QWidget *parent, std::function<const PreparedReport &()> report,
              std::function<QString()> title);

} // namespace ExportUi
