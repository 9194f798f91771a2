#pragma once

#include <QDialog>
#include <QTime>
#include <QTimeEdit>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFrm_DataModule;
namespace fb {
class DataSet;
}

// A time editor showing hours and minutes that keeps the full time it was given, seconds
// included, until the user types or steps a time.
class CikisSaatiEdit : public QTimeEdit
{
    Q_OBJECT
public:
    using QTimeEdit::QTimeEdit;
    void setSaat(const QTime &time);
    // The time to write: as given, or as typed with zero seconds.
    QTime saat() const;
    bool degisti() const { return m_degisti; }
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTime m_verilen;
    bool m_degisti = false;
};

// The check-out window: marks the guest selected in the main window, or every staying guest
// of a typed room, as departed, and commits at once.
class TFrm_Ayrilma : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Ayrilma(TFrm_DataModule *dataModule, QWidget *parent = nullptr);

    QRadioButton *sadeceSecili() const { return m_sadeceSecili; }
    QRadioButton *odakilerinTumu() const { return m_odakilerinTumu; }
    // Room, name and surname of the guest selected in the main window.
    QLabel *seciliKisi() const { return m_seciliKisi; }
    QLineEdit *odaNo() const { return m_odaNo; }
    QDateEdit *cikisTarihi() const { return m_tarih; }
    CikisSaatiEdit *cikisSaati() const { return m_saat; }
    QPushButton *tamamButton() const { return m_tamam; }
    QPushButton *iptalButton() const { return m_iptal; }

public slots:
    void tamamClick();
    void iptalClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void secimDegisti();
    void seciliKisiCikis();
    void odaCikis();
    // False, with nothing written, when the guest has already left.
    bool cikisYaz(fb::DataSet *ds);
    void odaninTumunuYaz(fb::DataSet *oda);
    void veriTabaniHatasi(const std::exception &e);

    TFrm_DataModule *m_data;
    QRadioButton *m_sadeceSecili;
    QRadioButton *m_odakilerinTumu;
    QLabel *m_seciliKisi;
    QLineEdit *m_odaNo;
    QDateEdit *m_tarih;
    CikisSaatiEdit *m_saat;
    QPushButton *m_tamam;
    QPushButton *m_iptal;
    bool m_shown = false;
};
