#pragma once

#include "mrz.h"

#include <QDialog>
#include <QVariant>

class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Belgeden Oku": takes an identity document's machine-readable zone (typed, pasted, sent by
// a document reader or read from a picture), shows the check-in fields it will fill with
// failed check digits and an expired document in red, and hands them over on "Aktar".
class BelgeOkuDialog : public QDialog
{
    Q_OBJECT
public:
    struct Ulke
    {
        QString ad;
        QString kod;
    };
    // ulkeler: the countries list, by which the zone's nationality becomes a country code.
    BelgeOkuDialog(const QList<Ulke> &ulkeler, const QDate &bugun, QWidget *parent = nullptr);

    QPlainTextEdit *alan() const { return m_alan; }
    QComboBox *uyruk() const { return m_uyruk; }
    QPushButton *aktarButton() const { return m_aktar; }
    QPushButton *resimdenOkuButton() const { return m_resim; }
    QLabel *durum() const { return m_durum; }
    // A row's caption label, by the check-in column it fills ("EXPIRY" for the expiry date).
    QLabel *baslik(const QString &field) const;
    QLabel *deger(const QString &field) const;

    // A line about the serial document reader: its port, or why it could not be opened.
    void setOkuyucu(const QString &text, bool hata);

    // Text a document reader sent, added to what is there.
    void ekle(const QString &text);
    void setMetin(const QString &text);
    // Reads the zone from a picture file on a worker thread, the window painting and a busy
    // bar with "İptal" shown meanwhile; false with the reason shown when none was found, or
    // when the clerk cancelled.
    bool resimdenOku(const QString &path);
    // The busy bar and its "İptal", shown while a picture is read.
    QWidget *mesgul() const { return m_mesgul; }
    QPushButton *iptalButton() const { return m_iptal; }
    // The zone as last read, if it was one.
    const std::optional<Mrz::Zone> &zone() const { return m_zone; }

    // Check-in columns and their values, in the order they are to be written.
    QList<std::pair<QString, QVariant>> aktarilacaklar() const;

public slots:
    void accept() override;

private:
    void yenile();
    void resimSec();
    QLabel *satir(QFormLayout *form, const QString &field, const QString &caption);
    void isaretle(const QString &field, bool kirmizi);

    QList<Ulke> m_ulkeler;
    QDate m_bugun;
    QPlainTextEdit *m_alan;
    QLabel *m_durum;
    QLabel *m_supheliLabel;
    QLabel *m_okuyucu;
    QComboBox *m_uyruk;
    QPushButton *m_resim;
    QPushButton *m_aktar;
    QWidget *m_mesgul;
    QPushButton *m_iptal;
    QHash<QString, std::pair<QLabel *, QLabel *>> m_satirlar;
    std::optional<Mrz::Zone> m_zone;
    QList<std::pair<int, int>> m_supheli;
    bool m_ocrdan = false;
};
