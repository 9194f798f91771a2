#pragma once

#include <QDateTime>
#include <QDialog>
#include <QVariant>
#include <functional>

class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class DefinitionListModel;
class RecordEditor;
class TFrm_DataModule_Firma;

// The facilities: a list of every facility and an editor for the current one. Adding a
// facility also makes its own guest database, a copy of the empty one.
class TFrm_Firma_Tanimlari : public QDialog
{
    Q_OBJECT
public:
    TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *firma, const QString &programFolder,
                         QWidget *parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    // The clock that names a new guest database, and the folder dialog; tests replace them.
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
    std::function<QString(QWidget *, const QString &prompt)> klasorSec;

    QString databaseFolder() const { return m_folder; }
    QTabWidget *pages() const { return m_pages; }
    QTableView *list() const { return m_list; }
    RecordEditor *editor() const { return m_editor; }
    QPushButton *ekleButton() const { return m_ekle; }
    QPushButton *degistirButton() const { return m_degistir; }
    QPushButton *kapatButton() const { return m_kapat; }
    QPushButton *tamamButton() const { return m_tamam; }
    QPushButton *iptalButton() const { return m_iptal; }
    QToolButton *klasorButton() const { return m_klasor; }

public slots:
    void FormShow();
    void cxButton1Click(); // add
    void cxButton2Click(); // change
    void cxButton4Click(); // close
    void cxButton5Click(); // save
    void cxButton6Click(); // cancel
    void EgmKlasoruButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class Mod { Yok, Ekle, Degistir };

    void showPage(int page);
    void setEditing(bool on);
    bool kaydet();
    void afterCommit();
    void dropUnsavedNewRow();
    void geriAl();
    // Something typed into the current facility that is not saved yet.
    bool degisiklikVar() const;
    // Before the list leaves the current facility: saved as "&Tamam" saves it.
    bool satirdanAyril();
    // Before the edit in progress gives way: the clerk saves it or drops it.
    bool kaydetsinMi();

    TFrm_DataModule_Firma *m_firma;
    QString m_programFolder;
    QString m_folder;
    QString m_dbUser, m_dbPassword;
    Mod m_mod = Mod::Yok;
    QVariant m_eklenenId; // the row "add" posted, until it is saved or dropped
    bool m_closing = false;

    QTabWidget *m_pages;
    QTableView *m_list;
    DefinitionListModel *m_model;
    RecordEditor *m_editor;
    QToolButton *m_klasor = nullptr;
    QPushButton *m_ekle, *m_degistir, *m_kapat, *m_tamam, *m_iptal;
};
