#pragma once

#include "backupset.h"
#include "backupsettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace YedeklemeTexts {
inline const QString kCaption = QStringLiteral("Yedekleme");
inline const QString kKlasor = QStringLiteral("Yedekleme Klasörü");
inline const QString kSaklanacak = QStringLiteral("Saklanacak Yedek Sayısı");
inline const QString kGunIlkAcilis = QStringLiteral("Günün ilk açılışında yedekle");
inline const QString kCikista = QStringLiteral("Programdan çıkışta yedekle");
inline const QString kKaydet = QStringLiteral("&Ayarları Kaydet");
inline const QString kSimdiYedekle = QStringLiteral("Şimdi Yedekle");
inline const QString kGeriYukle = QStringLiteral("Geri Yükle");
inline const QString kKapat = QStringLiteral("&Kapat");
inline const QString kIptal = QStringLiteral("İptal");
inline const QString kKlasorSec = QStringLiteral("Yedeklerin yazılacağı klasörü seçiniz:");
inline const QString kKlasorBos = QStringLiteral("Önce yedekleme klasörünü seçiniz.");
inline const QString kSetSecilmedi = QStringLiteral("Geri yüklenecek yedeği listeden seçiniz.");
inline const QString kYedekHazir = QStringLiteral("Yedek alındı ve denetlendi:\n%1");
inline const QString kYedekAlinamadi = QStringLiteral("Yedek alınamadı.");
inline const QString kAyarKaydedildi = QStringLiteral("Yedekleme ayarları kaydedildi.");
inline const QString kAyarYazilamadi = QStringLiteral("Yedekleme ayarları kaydedilemedi.");
inline const QString kGeriYukleSoru = QStringLiteral(
    "%1 tarihli yedek geri yüklenecek.\n\n"
    "Şu veri tabanları yedektekilerle DEĞİŞTİRİLECEK:\n%2\n\n"
    "Şimdiki dosyalar silinmez; adlarına bugünün tarihi eklenerek kenara alınır. Yedekten "
    "sonra girilen kayıtlar geri yüklenen veri tabanlarında olmaz.\n"
    "Geri yüklemeden sonra program kapanır; yeniden açmanız gerekir.\n\n"
    "Geri yüklemek istiyor musunuz?");
inline const QString kGeriYuklendi = QStringLiteral(
    "Yedek geri yüklendi. Eski dosyalar kenara alındı:\n%1\n\nProgram şimdi kapanacak; lütfen "
    "yeniden açın.");
inline const QString kGeriYuklenemedi =
    QStringLiteral("Yedek geri yüklenemedi. Veri tabanlarında değişiklik yapılmadı.");
inline const QString kTarih = QStringLiteral("Tarih");
inline const QString kBoyut = QStringLiteral("Boyut");
inline const QString kDenetim = QStringLiteral("Denetim");
inline const QString kDogrulandi = QStringLiteral("Denetlendi");
inline const QString kSetSayisi = QStringLiteral("%1 yedek");
} // namespace YedeklemeTexts

// The backup page of the definitions: where sets go, how many are kept, when the program
// makes one by itself, a set made now with its progress, the sets made so far, and putting
// one back. For administrators only (the maker that opens it checks).
class TFrm_Yedekleme : public QDialog
{
    Q_OBJECT
public:
    TFrm_Yedekleme(const QString &programFolder, QWidget *parent = nullptr);

    // Called after a set was put back: the program must start again on the restored files.
    std::function<void()> onRestored;
    // The clock, replaceable in tests.
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };

    QLineEdit *klasorEdit() const { return m_klasor; }
    QSpinBox *saklanacakSpin() const { return m_saklanacak; }
    QCheckBox *gunIlkAcilisCheck() const { return m_gunIlk; }
    QCheckBox *cikistaCheck() const { return m_cikista; }
    QPushButton *kaydetButton() const { return m_kaydet; }
    QPushButton *simdiYedekleButton() const { return m_simdi; }
    QPushButton *geriYukleButton() const { return m_geriYukle; }
    QTreeWidget *setList() const { return m_list; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *iptalButton() const { return m_iptal; }

    void refreshList();
    // Refused while a backup or restore runs: "İptal" stops it first.
    void reject() override;

private:
    void klasorSecClick();
    bool kaydetClick();
    void simdiYedekleClick();
    void geriYukleClick();
    BackupSettings::Values shownValues() const;
    void setBusy(bool busy);
    Backup::Progress progressSink();

    QString m_programFolder;
    QLineEdit *m_klasor;
    QSpinBox *m_saklanacak;
    QCheckBox *m_gunIlk;
    QCheckBox *m_cikista;
    QPushButton *m_kaydet;
    QPushButton *m_simdi;
    QPushButton *m_geriYukle;
    QPushButton *m_kapat;
    QTreeWidget *m_list;
    QProgressBar *m_progress;
    QPushButton *m_iptal;
    QLabel *m_status;
    bool m_busy = false;
};

// Runs an automatic set, showing its progress in a small window; records the outcome in the
// settings (a failure stays there until shown). Used at start and at exit.
bool runAutomaticBackup(const QString &programFolder, QWidget *parent, const QDateTime &now);
// Shows an automatic run's failure that was not yet shown, then forgets it.
void showPendingBackupFailure(const QString &programFolder, QWidget *parent);
