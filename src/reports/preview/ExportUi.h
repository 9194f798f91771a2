#pragma once

#include "ReportExport.h"

#include <atomic>
#include <functional>

class QMenu;
class QWidget;

// The export commands of the preview: a file chosen by the user, a progress window, and the
// error box when something fails.
namespace ExportUi {

// Work on a thread of its own while the window goes on drawing itself: a progress window
// with "İptal" stands over the parent until the work ends. The work reports its progress and
// asks whether it was cancelled through the job.
struct BackgroundJob
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};
    // False once the clerk has cancelled
    bool progress(qint64 d, qint64 t)
    {
        done = d;
        total = t;
        return !cancelled;
    }
};
bool runInBackground(QWidget *parent, const QString &label,
                     const std::function<bool(BackgroundJob &)> &work);

bool exportToFile(QWidget *parent, const PreparedReport &report, ReportExport::Format format,
                  const QString &title);
bool printDotMatrix(QWidget *parent, const PreparedReport &report);
bool sendByMail(QWidget *parent, const PreparedReport &report, const QString &title);

// One entry per export kind, the dot-matrix printer and e-mail
void fillMenu(QMenu *menu, QWidget *parent, std::function<const PreparedReport &()> report,
              std::function<QString()> title);

} // namespace ExportUi
