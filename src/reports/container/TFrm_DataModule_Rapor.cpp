#include "TFrm_DataModule_Rapor.h"

#include "PageSetup.h"
#include "RaporTexts.h"
#include "ReportDesignerDialog.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "ReportUnits.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "messages.h"
#include "settings.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QProgressDialog>

#include <optional>

namespace {
// A report that prepares faster than this never flashes a progress window
constexpr qint64 progressDelayMs = 400;
// A preview open while pages are made takes in the new ones this often
constexpr qint64 growingRefreshMs = 250;
} // namespace

TFrm_DataModule_Rapor *Frm_DataModule_Rapor = nullptr;

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                                             QObject *parent)
    : QObject(parent), m_firma(firma), m_data(data)
{
    runModal = [](QDialog &dialog) { dialog.exec(); };
    designer = [this](FrxReport &report, QWidget *owner) { openDesigner(report, owner); };
    if (!Frm_DataModule_Rapor)
        Frm_DataModule_Rapor = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    if (Frm_DataModule_Rapor == this)
        Frm_DataModule_Rapor = nullptr;
}

QString TFrm_DataModule_Rapor::templateFolder()
{
    return QDir(Settings::programFolder()).filePath(QStringLiteral("Rapor"));
}

QString TFrm_DataModule_Rapor::templatePath(const QString &fileName)
{
    return QDir(templateFolder()).filePath(fileName);
}

void TFrm_DataModule_Rapor::previewTemplate(fb::DataSetModel *guests, const QString &templatePath,
                                            QWidget *parent)
{
    previewTemplate(guests ? guests->dataSet() : nullptr, templatePath, parent);
}

void TFrm_DataModule_Rapor::designTemplate(fb::DataSetModel *guests, const QString &templatePath,
                                           QWidget *parent)
{
    designTemplate(guests ? guests->dataSet() : nullptr, templatePath, parent);
}

void TFrm_DataModule_Rapor::previewTemplate(fb::DataSet *guests, const QString &templatePath,
                                            QWidget *parent)
{
    // Every print goes through here, so the right to see lists is checked here once.
    if (!Messages::yetkili(parent, Yetki::Incele))
        return;
    if (!bindAndLoad(guests, templatePath, parent))
        return;
    ReportPreviewDialog dialog(parent);
    if (!prepareWithProgress(parent, &dialog)) {
        dialog.hide();
        const QString error = frxReport1.prepared().error;
        if (!error.isEmpty())
            Messages::warning(parent, error, RaporTexts::refusedCaption());
        return;
    }
    showPreview(dialog, QString(), QString());
}

void TFrm_DataModule_Rapor::designTemplate(fb::DataSet *guests, const QString &templatePath,
                                           QWidget *parent)
{
    if (!Messages::yetkili(parent, Yetki::Yonetici))
        return;
    if (!bindAndLoad(guests, templatePath, parent))
        return;
    if (designer)
        return designer(frxReport1, parent);
    // The designer edits templates it cannot prepare as well, so a refusal is only a note
    const QString note =
        RaporTexts::designerMissing().arg(QDir::toNativeSeparators(frxReport1.fileName()));
    if (!prepareWithProgress(parent) && frxReport1.prepared().error.isEmpty())
        return;
    ReportPreviewDialog dialog(parent);
    showPreview(dialog, note, frxReport1.prepared().error);
}

void TFrm_DataModule_Rapor::openDesigner(FrxReport &report, QWidget *parent)
{
    ReportDesignerDialog dialog(parent);
    dialog.setDataSources(&report.dataSets());
    dialog.openTemplate(report.reportTemplate(), report.fileName());
    dialog.runModal = runModal;
    // What was saved is the report object's template from then on
    connect(&dialog, &ReportDesignerDialog::saved, &dialog,
            [this, &report, &dialog](const QString &path) {
                report.reportTemplate() = dialog.document()->report();
                report.setFileName(path);
                emit templateSaved(path);
            });
    runModal(dialog);
}

bool TFrm_DataModule_Rapor::bindAndLoad(fb::DataSet *guests, const QString &templatePath,
                                        QWidget *parent)
{
    frxReport1.bind(guests, m_firma ? m_firma->Tbl_Firmalar : nullptr);
    const TemplateFile::LoadResult loaded = frxReport1.loadFromFile(templatePath);
    if (loaded.status == TemplateFile::LoadStatus::Damaged) {
        Messages::error(parent, RaporTexts::damagedTemplate(), loaded.error);
        return false;
    }
    return true;
}

// Returns false when the template cannot be prepared (prepared().error tells why) or the
// user cancelled (no error then). With `early`, a long report opens in it on its first pages
// while the rest are made; closing it cancels.
bool TFrm_DataModule_Rapor::prepareWithProgress(QWidget *parent, ReportPreviewDialog *early)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    bool cancelled = false;
    // The pages of the pass that is kept; a template that shows the total page count shows
    // its pages only from its second pass
    std::optional<PreparedReport> growing;
    QElapsedTimer sinceShown;
    const auto showGrowing = [&](int pages) {
        if (!sinceShown.isValid()) {
            progress.reset();
            early->setWindowModality(Qt::ApplicationModal);
            early->preview()->setReport(*growing,
                                        QFileInfo(frxReport1.fileName()).completeBaseName());
            early->show();
            sinceShown.start();
        } else if (sinceShown.elapsed() >= growingRefreshMs) {
            early->preview()->pagesAdded();
            sinceShown.restart();
        } else {
            QCoreApplication::processEvents();
            return !early->isHidden();
        }
        early->setNote(RaporTexts::preparedPages().arg(pages));
        QCoreApplication::processEvents();
        return !early->isHidden();
    };
    const auto onFinalPass = [&](const PreparedReport &pages) {
        if (early)
            growing = pages;
    };
    const bool ok = frxReport1.prepareReport(
        [&](int pages) {
            if (growing && clock.elapsed() >= progressDelayMs) {
                cancelled = !showGrowing(pages);
                return !cancelled;
            }
            if (!progress && clock.elapsed() >= progressDelayMs) {
                progress = std::make_unique<QProgressDialog>(RaporTexts::preparing(),
                                                             RaporTexts::cancel(), 0, 0, parent);
                progress->setWindowModality(Qt::ApplicationModal);
                progress->setMinimumDuration(0);
                progress->show();
            }
            if (progress) {
                progress->setLabelText(RaporTexts::preparedPages().arg(pages));
                QCoreApplication::processEvents();
                cancelled = progress->wasCanceled();
            }
            return !cancelled;
        },
        onFinalPass);
    if (sinceShown.isValid())
        early->setNote(QString());
    return ok && !cancelled;
}

void TFrm_DataModule_Rapor::showPreview(ReportPreviewDialog &dialog, const QString &note,
                                        const QString &refusal)
{
    const QString title = QFileInfo(frxReport1.fileName()).completeBaseName();
    // A preview open since the first pages stays on the page being read
    const bool early = dialog.isVisible();
    const int reading = dialog.preview()->currentPage();
    dialog.preview()->setReport(frxReport1.prepared(), title);
    if (early)
        dialog.preview()->setCurrentPage(reading);
    dialog.setNote(refusal.isEmpty() ? note : note + QLatin1Char('\n') + refusal);
    // Page setup starts from the template's own paper and margins
    if (!frxReport1.reportTemplate().pages.isEmpty())
        dialog.preview()->setPageLayout(
            PageSetup::layoutOf(frxReport1.reportTemplate().pages.constFirst()));
    connect(dialog.preview(), &ReportPreviewWidget::pageLayoutChosen, &dialog,
            [this, &dialog, title](const QPageLayout &layout) {
                for (ReportPage &page : frxReport1.reportTemplate().pages)
                    PageSetup::apply(layout, page);
                if (prepareWithProgress(&dialog) || !frxReport1.prepared().error.isEmpty())
                    dialog.preview()->setReport(frxReport1.prepared(), title);
            });
    runModal(dialog);
}
