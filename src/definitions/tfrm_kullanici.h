#pragma once

#include <QDialog>
#include <QVariant>

class QPushButton;
class QTabWidget;
class QTableView;
class DefinitionListModel;
class RecordEditor;
class TFrm_DataModule_Firma;

// The users who may sign in, with their passwords (kept as hashes) and their five rights.
class TFrm_Kullanici : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kullanici(TFrm_DataModule_Firma *firma, QWidget *parent = nullptr);
    ~TFrm_Kullanici() override;

    QTabWidget *pages() const { return m_pages; }
    QTableView *list() const { return m_list; }
    DefinitionListModel *listModel() const { return m_model; }
    RecordEditor *editor() const { return m_editor; }
    QPushButton *ekleButton() const { return m_ekle; }
    QPushButton *degistirButton() const { return m_degistir; }
    QPushButton *silButton() const { return m_sil; }
    QPushButton *kapatButton() const { return m_kapat; }
    QPushButton *tamamButton() const { return m_tamam; }
    QPushButton *iptalButton() const { return m_iptal; }

public slots:
    void cxButton1Click(); // add
    void cxButton2Click(); // change
    void cxButton3Click(); // delete
    void cxButton4Click(); // close
    void cxButton5Click(); // save
    void cxButton6Click(); // cancel

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showPage(int page);
    void setEditing(bool on);
    bool kaydet();
    void geriAl();
    void dropUnsavedNewRow();
    // Something typed for the current user that is not saved yet.
    bool degisiklikVar() const;
    // Before the edit in progress gives way: the clerk saves it or drops it.
    bool kaydetsinMi();
    int yoneticiSayisi() const;
    bool yonetici(int row) const;

    TFrm_DataModule_Firma *m_firma;
    QString m_yeniSifre;       // typed, not yet stored; only its hash ever reaches the row
    QVariant m_sifreninSahibi; // the user it was typed for
    QVariant m_eklenenId;
    bool m_closing = false;

    QTabWidget *m_pages;
    QTableView *m_list;
    DefinitionListModel *m_model;
    RecordEditor *m_editor;
    QPushButton *m_ekle, *m_degistir, *m_sil, *m_kapat, *m_tamam, *m_iptal;
};
