#include "PdfExporter.h"

#include "ReportPainter.h"
#include "ReportUnits.h"

#include "safefile.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPageSize pageSizeOf(const QSizeF &paper)
{
    return QPageSize(QSizeF(ReportUnits::toMm(paper.width()), ReportUnits::toMm(paper.height())),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

bool PdfExporter::exportToDevice(const PreparedReport &report, QIODevice *device, QString *error,
                                 const QString &title)
{
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Ardemo"));
    writer.setTitle(title);
    writer.setResolution(600);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!report.pages.isEmpty())
        writer.setPageSize(pageSizeOf(report.pages.sizeAt(0)));

    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("PDF dosyası oluşturulamadı.");
        return false;
    }
    const ReportPainter::Options options;
    // One page decoded at a time: a long report is never held whole
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        if (i > 0) {
            writer.setPageSize(pageSizeOf(QSizeF(page.width, page.height)));
            writer.newPage();
        }
        const double scale = writer.resolution() / 96.0;
        ReportPainter::paintPage(painter, page,
                                 QRectF(0, 0, page.width * scale, page.height * scale), options);
    }
    painter.end();
    return report.pages.allPagesKept(error);
}

bool PdfExporter::exportToFile(const PreparedReport &report, const QString &path, QString *error,
                               const QString &title)
{
    // Written without asking when the file exists, as every export of the program does
    // The PDF writer does not look at what its writes return; the file keeps the first
    // failure and refuses to replace the earlier file at commit.
    SafeFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !exportToDevice(report, &file, error, title) ||
        !file.commit()) {
        if (error && (file.systemError() != 0 || error->isEmpty()))
            *error = file.errorString();
        return false;
    }
    return true;
}
