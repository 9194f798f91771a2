#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class BandedGrid;
class TFrm_DataModule;
class TFrm_DataModule_Firma;

// The notification wizard: facility code and sending date, the guests to report (copied into
// the work table, from which the clerk may take guests out), the notification folder, and the
// last page, on which the file is written and its body shown.
class TFrm_Gonderim : public QDialog
{
    Q_OBJECT
public:
    TFrm_Gonderim(TFrm_DataModule_Firma *firma, TFrm_DataModule *dataModule,
                  QWidget *parent = nullptr);

    // Prints and designs the list of reported guests; wired by whoever owns the reports.
    std::function<void()> onYazdir;
    std::function<void()> onTasarla;

    int currentPage() const; // 1..4
    QDate gonderimTarihi() const;
    void setGonderimTarihi(const QDate &date);
    QString shownPath() const;
    QString shownBody() const;
    BandedGrid *tempGrid() const { return m_grid; }
    QLineEdit *tesisKoduEditor() const { return m_tesisKodu; }
    QLineEdit *klasorEditor() const { return m_klasor; }
    QPushButton *geriButton() const { return m_geri; }
    QPushButton *ileriButton() const { return m_ileri; }
    QPushButton *yazdirButton() const { return m_yazdir; }
    // For a row of the page-2 list whose values the file writes otherwise than stored (letters
    // its code page lacks, control characters): a note with the values as written; else empty.
    QString degisenDegerIpucu(int row) const;

public slots:
    void FormShow();
    void cxButton3Click(); // forward / "&Son"
    void cxButton2Click(); // back
    void cxButton1Click(); // remove the selected guest from the work table
    void cxButton7Click(); // folder choice
    void cxButton8Click(); // open the folder in the file browser
    void cxButton5Click(); // print
    void cxButton6Click(); // design
    void cxButton4Click(); // close

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *buildPage1();
    QWidget *buildPage2();
    QWidget *buildPage3();
    QWidget *buildPage4();
    void showPage(int page);
    void loadFacilityEditors();
    void kisileriSec();
    void dosyaOlustur();
    void setForwardCaption();

    TFrm_DataModule_Firma *m_firma;
    TFrm_DataModule *m_data;
    QStackedWidget *m_pages;
    QLineEdit *m_tesisKodu;
    QDateEdit *m_tarih;
    BandedGrid *m_grid;
    QLineEdit *m_klasor;
    QPlainTextEdit *m_govde;
    QLabel *m_yol;
    QPushButton *m_yazdir;
    QPushButton *m_tasarla;
    QPushButton *m_geri;
    QPushButton *m_ileri;
    QPushButton *m_kapat;
    mutable QHash<qint64, QString> m_degisenler; // by the work table's ID
};
