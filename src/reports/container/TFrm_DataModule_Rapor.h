#pragma once

#include "FrxReport.h"

#include <QObject>
#include <functional>

class QDialog;
class QWidget;
class ReportPreviewDialog;
class TFrm_DataModule;
class TFrm_DataModule_Firma;
namespace fb {
class DataSet;
class DataSetModel;
} // namespace fb

// The report container: the one report object every print and every design goes through,
// bound anew before each use to the guest rows of the caller and to the facility list.
class ReportPreviewDialog;

class TFrm_DataModule_Rapor : public QObject
{
    Q_OBJECT
public:
    static inline const QString kEgm = QStringLiteral("Egm.fr3");
    static inline const QString kAyrilanlar = QStringLiteral("Ayrılanlar_Listesi.fr3");

    TFrm_DataModule_Rapor(TFrm_DataModule_Firma *firma, TFrm_DataModule *data,
                          QObject *parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    // The folder Rapor beside the program, and a template file in it
    static QString templateFolder();
    static QString templatePath(const QString &fileName);

    // Template preview: Fr_Rapor reads `guests` (Tbl_Kimlik or Tbl_Temp, with the filter and
    // order they have now), Fr_Firma the facility list; the template is loaded anew,
    // prepared and shown modally. A missing file shows an empty report without a message;
    // a damaged one shows the error box and no preview.
    void previewTemplate(fb::DataSet *guests, const QString &templatePath,
                         QWidget *parent = nullptr);
    void previewTemplate(fb::DataSetModel *guests, const QString &templatePath,
                         QWidget *parent = nullptr);
    // Template design: the same binding and loading, then the designer on the template.
    void designTemplate(fb::DataSet *guests, const QString &templatePath,
                        QWidget *parent = nullptr);
    void designTemplate(fb::DataSetModel *guests, const QString &templatePath,
                        QWidget *parent = nullptr);

    FrxReport frxReport1;

    // Shows a modal window; tests replace it to look at the window instead of waiting on it.
    std::function<void(QDialog &)> runModal;
    // The designer opens through here; the constructor sets the program's report designer.
    // Without one, design shows the template in the preview with a note saying so.
    std::function<void(FrxReport &, QWidget *parent)> designer;

signals:
    // The designer wrote a template to `path`, under the name it had or a new one
    void templateSaved(const QString &path);

private:
    void openDesigner(FrxReport &report, QWidget *parent);
    bool bindAndLoad(fb::DataSet *guests, const QString &templatePath, QWidget *parent);
    bool prepareWithProgress(QWidget *parent, ReportPreviewDialog *early = nullptr);
    void showPreview(ReportPreviewDialog &dialog, const QString &note, const QString &refusal);

    TFrm_DataModule_Firma *m_firma;
    TFrm_DataModule *m_data;
};

// The program's report container, made at start-up; windows that print reach it here.
extern TFrm_DataModule_Rapor *Frm_DataModule_Rapor;
