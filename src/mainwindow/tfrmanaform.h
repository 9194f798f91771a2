#pragma once

#include "windowfactories.h"

#include <QMainWindow>

class BandedGrid;
class PropertyGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TFrm_DataModule;
class TFrm_DataModule_Firma;
class TFrm_DataModule_Rapor;
namespace fb {
class DataSetCursor;
} // namespace fb

// The program's one long-lived window after the login: the current and departed guests, and
// the starting point of every other window.
class TFRMANAFORM : public QMainWindow
{
    Q_OBJECT
public:
    TFRMANAFORM(TFrm_DataModule_Firma *firma, TFrm_DataModule *dataModule,
                QWidget *parent = nullptr);
    ~TFRMANAFORM() override;

    QStackedWidget *pages() const { return m_pages; }
    BandedGrid *currentGuests() const { return m_currentGrid; }
    BandedGrid *departedGuests() const { return m_departedGrid; }
    PropertyGrid *upperPanel() const { return m_upperPanel; }
    PropertyGrid *lowerPanel() const { return m_lowerPanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QMenu *tanimlarMenu() const { return m_tanimlarMenu; }
    QMenu *yardimMenu() const { return m_yardimMenu; }
    QMenu *kimlikSorgulaMenu() const { return m_kimlikSorgulaMenu; }
    // The header strip's buttons of the current guests, in order.
    QList<QPushButton *> headerButtons() const { return m_headerButtons; }
    // The departed page's header strip buttons, in order.
    QList<QPushButton *> departedHeaderButtons() const { return m_departedButtons; }
    // The departed page's header strip naming the rows shown: today's or all departures.
    QLabel *departedViewLabel() const { return m_departedView; }
    // "Listeyi Yazdır" previews through the report container once it is given.
    void setReportContainer(TFrm_DataModule_Rapor *rapor) { m_rapor = rapor; }

    // Writes the current-guest list as the list shows it; false after the error was shown.
    bool exportToExcel(BandedGrid *grid, const QString &fileName);

public slots:
    void konaklayanlarClick();
    void ayrilanlarClick();
    void konaklayanGirisClick();
    void guncelleClick();
    void kayitSilClick();
    void konaklayanCikisClick();
    void exceleAktarClick();
    void kayitAraClick();
    void emniyetDosyasiClick();
    void programdanCikisClick();
    void calistigiKlasorClick();
    // Departed page
    void ayrilanKayitSilClick();
    void cikisiGeriAlClick();
    void bugunAyrilanlarClick();
    void ayrilanlarinTumuClick();
    void listeyiYazdirClick();
    void ayrilanExceleAktarClick();
    void ayrilanKayitAraClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void cxTabSheet1Show();
    void cxTabSheet2Show();
    void onPageChanged(int index);

    void buildToolBar();
    QWidget *buildCurrentPage();
    QWidget *buildDepartedPage();
    QWidget *buildDetailPanels(PropertyGrid *&upper, PropertyGrid *&lower);
    BandedGrid *makeGrid(bool departed);
    void openWindow(AnaFormWindow window);
    void keepListOrder();
    void openCheckIn(int mode);
    void deleteSelected(BandedGrid *grid);
    bool reload(const QString &sql, bool departed);
    void watchBackgroundReading();
    // Reads what a list still has to read, for work that needs every row; false after the
    // error was shown.
    bool readWholeList();
    void showDatabaseError(const QString &sentence, const std::exception &e);
    void saveListAs(BandedGrid *grid);

    TFrm_DataModule_Firma *m_firma;
    TFrm_DataModule *m_data;
    // The guests' rows as both lists and their detail panels move and read them.
    fb::DataSetCursor *m_guests = nullptr;
    QToolBar *m_toolBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    BandedGrid *m_currentGrid = nullptr;
    BandedGrid *m_departedGrid = nullptr;
    // The list being read in the background, which shows the reading's progress.
    BandedGrid *m_loadingGrid = nullptr;
    PropertyGrid *m_upperPanel = nullptr;
    PropertyGrid *m_lowerPanel = nullptr;
    PropertyGrid *m_departedUpper = nullptr;
    PropertyGrid *m_departedLower = nullptr;
    QMenu *m_contextMenu = nullptr;
    QMenu *m_tanimlarMenu = nullptr;
    QMenu *m_yardimMenu = nullptr;
    QMenu *m_kimlikSorgulaMenu = nullptr;
    QList<QPushButton *> m_headerButtons;
    QList<QPushButton *> m_departedButtons;
    QLabel *m_departedView = nullptr;
    TFrm_DataModule_Rapor *m_rapor = nullptr;
    bool m_shown = false;
};
