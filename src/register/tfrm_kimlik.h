#pragma once

#include <QDialog>

class KimlikGrid;
class LookupFieldEditor;
class QPushButton;
class QTabWidget;
class TFrm_DataModule;

// The check-in window: registers a new guest or corrects the one selected in the main
// window, on the current record of the shared guest data set. Everything stays in the guest
// database's transaction until "&Kaydet" commits it; every other way out rolls it back.
// Opens as `KimlikFormModu` says (1 new, 2 the selected guest) and sets it to -1 on closing.
class TFrm_Kimlik : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kimlik(TFrm_DataModule *dataModule, QWidget *parent = nullptr);
    ~TFrm_Kimlik() override;

    QTabWidget *sayfalar() const { return m_sayfalar; }
    KimlikGrid *genelBilgiler() const { return m_genel; }
    KimlikGrid *detayBilgileri() const { return m_detay; }
    QPushButton *yeniKayitButton() const { return m_yeniKayit; }
    QPushButton *kayitSilButton() const { return m_kayitSil; }
    QPushButton *kaydetButton() const { return m_kaydet; }
    QPushButton *vazgecButton() const { return m_vazgec; }

    // The required-field check of "&Kaydet": true when the record may be saved.
    bool ZorunluAlanKontrol();

public slots:
    void yeniKayitClick();
    void kayitSilClick();
    void kaydetClick();
    void vazgecClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void buildPages();
    // False when no new record could be begun (the reason has been shown).
    bool yeniKayit();
    void onEdited(KimlikGrid *grid, const QString &field, const QVariant &value);
    void tcKimlikNoDegisti();
    void sayfaDegisti(int index);
    void gridleriYukle();
    void ulkeleriYukle();
    // Writes what the editors still hold; false when a value was refused.
    bool yazilanlariGonder();
    // Something typed, written into the transaction or deleted since the window opened.
    bool degisiklikVar() const;
    // A failed write; one refused for a lock conflict is dropped.
    void yazilamadi(const std::exception &e);
    void veriTabaniHatasi(const std::exception &e);

    TFrm_DataModule *m_data;
    QTabWidget *m_sayfalar = nullptr;
    KimlikGrid *m_genel = nullptr;
    KimlikGrid *m_detay = nullptr;
    LookupFieldEditor *m_ulke = nullptr;
    LookupFieldEditor *m_il = nullptr;
    LookupFieldEditor *m_ilce = nullptr;
    QPushButton *m_yeniKayit = nullptr;
    QPushButton *m_kayitSil = nullptr;
    QPushButton *m_kaydet = nullptr;
    QPushButton *m_vazgec = nullptr;
    bool m_shown = false;
    bool m_closed = false;
    bool m_yazilamadi = false;
    bool m_degisti = false;
    bool m_kaydedildi = false;
    // Keys of the guests this window began and has not seen committed: should the list fail
    // to be read again, these rows are taken out of it by hand.
    QList<qint64> m_eklenenler;
};
