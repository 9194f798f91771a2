#pragma once

#include "belgeokudialog.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QSerialPort;
class QTimer;
class TFrm_DataModule;
class TFrm_Kimlik;

// Reading an identity document into the check-in window: the "Belgeden Oku" dialog (a
// button and Ctrl+B), a document reader that types the zone into whatever field has the
// keyboard (recognised by its speed and moved into the dialog instead), and a reader on a
// serial port, named in the settings. "Aktar" writes the values as if typed into their rows.
class BelgeOkuma : public QObject
{
    Q_OBJECT
public:
    // The serial port is read from Db_Ayar.ini's section `BELGE_OKUYUCU`, keys "Seri Port"
    // and "Hiz" (baud, 9600 when missing).
    BelgeOkuma(TFrm_Kimlik *window, TFrm_DataModule *data);
    ~BelgeOkuma() override;

    // Opens the dialog with the text given; returns when it has closed.
    void ac(const QString &metin = QString());
    BelgeOkuDialog *acikDialog() const { return m_dialog; }

    // Reads a document reader on this port; false with the reason kept for the dialog.
    bool seriPortAc(const QString &name, int baud);
    QString seriPortHatasi() const { return m_portHatasi; }

    // Characters closer together than this come from a reader, not from a clerk's fingers.
    static constexpr int kAzamiAraMs = 50;
    // A reader is told from fast typing after this many characters of a zone.
    static constexpr int kEnAzKarakter = 30;
    // A zone typed in without its last fillers ends with this much silence.
    static constexpr int kSessizlikMs = 400;

    // True when the text is a zone with every line complete, so nothing more will come.
    static bool tamAlan(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void izle();
    void aktar(const QList<std::pair<QString, QVariant>> &degerler);
    void yakalananlariAc();
    void seriOku();

    TFrm_Kimlik *m_window;
    TFrm_DataModule *m_data;
    QSerialPort *m_port = nullptr;
    QString m_portHatasi;
    QString m_seri;
    QPointer<BelgeOkuDialog> m_dialog;

    // The run of fast keys under way and the field it goes into, as it was before the run.
    QString m_kosu;
    qint64 m_sonTus = 0;
    QPointer<QObject> m_hedef;
    QVariant m_onceki;
    bool m_yakala = false;
    QString m_yakalanan;
    QTimer *m_sessizlik;
    // Lookup lists and the field each belongs to.
    QHash<QObject *, QWidget *> m_listeAlani;
};
