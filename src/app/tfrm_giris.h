#pragma once

#include "tfrmanaform.h"

#include <QDialog>
#include <QPointer>

class CredentialStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_DataModule;
class TFrm_DataModule_Rapor;
class TFrm_DataModule_Firma;

// The login: the clerk picks a facility and signs in. A good login opens the facility's guest
// database, shows the main window and remembers the login; the window is left only through
// its two buttons.
class TFrm_Giris : public QDialog
{
    Q_OBJECT
public:
    // `programFolder` holds Ayarlar/. The data containers are created as children of
    // `containerOwner`, which must outlive the main window. `credentials` may be null: then
    // no password is remembered.
    TFrm_Giris(const QString &programFolder, CredentialStore *credentials, QObject *containerOwner,
               QWidget *parent = nullptr);
    ~TFrm_Giris() override;

    TFrm_DataModule_Firma *firmaContainer() const { return m_firma; }
    TFrm_DataModule *dataContainer() const { return m_data; }
    // The main window a good login created; the caller deletes it before the containers.
    TFRMANAFORM *mainWindow() const { return m_mainWindow; }
    // The database folder read at display.
    QString databaseFolder() const { return m_databaseFolder; }

    QComboBox *firmaKodu() const { return m_firmaKodu; }
    QLineEdit *kullaniciAdi() const { return m_kullaniciAdi; }
    QLineEdit *sifre() const { return m_sifre; }
    QCheckBox *animsa() const { return m_animsa; }
    QPushButton *cxButton1() const { return m_tamam; }
    QPushButton *cxButton2() const { return m_iptal; }
    QLabel *webLabel() const { return m_web; }
    QLabel *mailLabel() const { return m_mail; }

    // Signs in with these once shown, without a person at the keyboard: the benchmark's build
    // and the tests of the whole program drive it so.
    void signInWhenShown(const QString &firma, const QString &kullanici, const QString &sifre);

    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

    void setVisible(bool visible) override;

public slots:
    // Cancel, Escape and the window manager's close all land here; only Cancel may close.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    bool handleKey(QObject *watched, int key);
    bool checkPassword(const QString &stored, const QString &typed);
    void readRememberedLogin();
    void takeOverOldPassword(const QString &acilisPath);
    void rememberLogin(bool remember, const QString &firma, const QString &kullanici,
                       const QString &password);
    void openWebSite();
    void openMail();

    QString m_programFolder;
    CredentialStore *m_credentials;
    QObject *m_containerOwner;
    TFrm_DataModule_Firma *m_firma = nullptr;
    TFrm_DataModule *m_data = nullptr;
    TFrm_DataModule_Rapor *m_rapor = nullptr;
    QPointer<TFRMANAFORM> m_mainWindow;
    QString m_databaseFolder;
    QString m_rememberedKey;
    // The remembered login as read before the window first shows; its password from the file
    // of an older version (kept there while no credential store takes it) or from the store.
    bool m_rememberedRead = false;
    QString m_rememberedAnimsa;
    QString m_rememberedFirma;
    QString m_rememberedKullanici;
    QString m_fileSifre;
    QString m_rememberedPassword;
    bool m_storeMissingTold = false;
    bool m_shown = false;
    QStringList m_signInWhenShown;
    bool m_closing = false;

    QComboBox *m_firmaKodu = nullptr;
    QLineEdit *m_kullaniciAdi = nullptr;
    QLineEdit *m_sifre = nullptr;
    QCheckBox *m_animsa = nullptr;
    QPushButton *m_tamam = nullptr;
    QPushButton *m_iptal = nullptr;
    QLabel *m_web = nullptr;
    QLabel *m_mail = nullptr;
};
