#include "tfrm_ayrilma.h"

#include "dataset.h"
#include "formats.h"
#include "kolongenislikleri.h"
#include "messages.h"
#include "statement.h"
#include "tfrm_ayrilmatexts.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace AyrilmaTexts;

// ---- CikisSaatiEdit

void CikisSaatiEdit::setSaat(const QTime &time)
{
    m_verilen = time;
    m_degisti = false;
    setTime(time);
}

QTime CikisSaatiEdit::saat() const
{
    if (!m_degisti)
        return m_verilen;
    const QTime t = time();
    return QTime(t.hour(), t.minute(), 0);
}

void CikisSaatiEdit::stepBy(int steps)
{
    m_degisti = true;
    QTimeEdit::stepBy(steps);
}

void CikisSaatiEdit::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && event->text().at(0).isDigit())
        m_degisti = true;
    QTimeEdit::keyPressEvent(event);
}

// ---- TFrm_Ayrilma

TFrm_Ayrilma::TFrm_Ayrilma(TFrm_DataModule *dataModule, QWidget *parent)
    : QDialog(parent), m_data(dataModule)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(kTitle);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kAciklama, this));

    auto *secim = new QGroupBox(this);
    auto *sl = new QGridLayout(secim);
    m_sadeceSecili = new QRadioButton(kSadeceSecili, secim);
    m_odakilerinTumu = new QRadioButton(kOdakilerinTumu, secim);
    auto *grup = new QButtonGroup(this);
    grup->addButton(m_sadeceSecili);
    grup->addButton(m_odakilerinTumu);
    m_odaNo = new QLineEdit(secim);
    m_seciliKisi = new QLabel(secim);
    QFont kalin = m_seciliKisi->font();
    kalin.setBold(true);
    m_seciliKisi->setFont(kalin);
    m_seciliKisi->setIndent(22);
    sl->addWidget(m_sadeceSecili, 0, 0, 1, 2);
    sl->addWidget(m_seciliKisi, 1, 0, 1, 2);
    sl->addWidget(m_odakilerinTumu, 2, 0, 1, 2);
    sl->addWidget(new QLabel(kOdaNo, secim), 3, 0);
    sl->addWidget(m_odaNo, 3, 1);
    layout->addWidget(secim);

    auto *zaman = new QGridLayout;
    m_tarih = new QDateEdit(this);
    m_tarih->setDisplayFormat(Formats::kEntryDate);
    m_tarih->setCalendarPopup(true);
    m_saat = new CikisSaatiEdit(this);
    m_saat->setDisplayFormat(Formats::kEntryTime);
    zaman->addWidget(new QLabel(kCikisTarihi, this), 0, 0);
    zaman->addWidget(new QLabel(kCikisSaati, this), 0, 1);
    zaman->addWidget(m_tarih, 1, 0);
    zaman->addWidget(m_saat, 1, 1);
    layout->addLayout(zaman);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    m_tamam = new QPushButton(kTamam, this);
    m_iptal = new QPushButton(kIptal, this);
    m_tamam->setAutoDefault(false);
    m_iptal->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_tamam);
    buttons->addWidget(m_iptal);
    layout->addLayout(buttons);

    // A room number longer than the column could never match; the box does not take it.
    try {
        kolonaSigdir(
            m_odaNo,
            kolonGenislikleri(m_data->Database, m_data->Transaction, QStringLiteral("KIMLIK")),
            QStringLiteral("ODANO"));
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
    }

    connect(m_sadeceSecili, &QRadioButton::toggled, this, &TFrm_Ayrilma::secimDegisti);
    connect(m_odakilerinTumu, &QRadioButton::toggled, this, &TFrm_Ayrilma::secimDegisti);
    connect(m_tamam, &QPushButton::clicked, this, &TFrm_Ayrilma::tamamClick);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Ayrilma::iptalClick);
    m_odaNo->setEnabled(false);
    resize(360, 270);
}

void TFrm_Ayrilma::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Ayrilma::FormShow()
{
    m_sadeceSecili->setChecked(true);
    m_tarih->setDate(QDate::currentDate());
    m_saat->setSaat(QTime::currentTime());
    m_odaNo->setEnabled(false);
    // The clerk sees whom "&Tamam" checks out before pressing it.
    const fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (ds->isOpen() && ds->currentRow() >= 0)
        m_seciliKisi->setText(kSeciliKisi.arg(ds->text(QStringLiteral("ODANO")),
                                              ds->text(QStringLiteral("ADI")),
                                              ds->text(QStringLiteral("SOYADI"))));
}

void TFrm_Ayrilma::secimDegisti()
{
    const bool oda = m_odakilerinTumu->isChecked();
    m_odaNo->setEnabled(oda);
    if (oda)
        m_odaNo->setFocus(Qt::OtherFocusReason);
}

void TFrm_Ayrilma::iptalClick()
{
    reject();
}

void TFrm_Ayrilma::tamamClick()
{
    if (!Messages::yetkili(this, Yetki::Degistir))
        return;
    if (m_odakilerinTumu->isChecked())
        odaCikis();
    else
        seciliKisiCikis();
}

bool TFrm_Ayrilma::cikisYaz(fb::DataSet *ds)
{
    ds->edit(); // reads the guest again, as stored now
    // A list read before another desk's check-out still shows the guest; writing the departure
    // again would move the stored one, across midnight into another day's notification.
    if (ds->text(QStringLiteral("DURUMU")) != QLatin1String("0")) {
        ds->cancel();
        return false;
    }
    ds->setValue(QStringLiteral("DURUMU"), QStringLiteral("1"));
    ds->setValue(QStringLiteral("AYRILISTARIHI"), m_tarih->date());
    ds->setValue(QStringLiteral("AYRILISSAATI"), m_saat->saat());
    ds->post();
    return true;
}

void TFrm_Ayrilma::seciliKisiCikis()
{
    if (Messages::ask(this, kSeciliSorusu, kDikkat, QMessageBox::Warning)) {
        fb::DataSet *ds = m_data->Tbl_Kimlik;
        try {
            const bool yazildi = cikisYaz(ds);
            if (yazildi)
                m_data->Transaction->commitRetaining();
            ds->fullRefresh();
            if (!yazildi)
                Messages::show(this, kBaskaMasadaCikis, kBilgi, QMessageBox::Information);
        } catch (const std::exception &e) {
            // A refused check-out leaves the guest as stored, not a pending edit that the
            // list's next move would post.
            ds->cancel();
            veriTabaniHatasi(e);
            return;
        }
    }
    accept();
}

void TFrm_Ayrilma::odaCikis()
{
    fb::DataSet *oda = m_data->Tbl_Oda_Cikis;
    const QString odaNo = m_odaNo->text(); // as typed, not trimmed
    try {
        // The whole table, not only the rows the main window lists. Read before the question,
        // which names the guests it checks out.
        oda->close();
        oda->clearSelectSql();
        oda->addSelectSql(kOdaSql);
        oda->setParam(0, odaNo);
        oda->open();
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
        return;
    }
    if (oda->recordCount() == 0 || odaNo.isEmpty()) {
        Messages::show(this, kOdaBulunamadi, kBilgi, QMessageBox::Information);
        reject();
        return;
    }
    QStringList soru{kOdaSorusu, QString()};
    for (int r = 0; r < oda->recordCount(); ++r) {
        soru << oda->value(r, QStringLiteral("ADI")).toString() + u' ' +
                    oda->value(r, QStringLiteral("SOYADI")).toString();
    }
    soru << QString() << kKisiSayisi.arg(oda->recordCount());
    if (!Messages::ask(this, soru.join(u'\n'), kDikkat, QMessageBox::Warning)) {
        reject();
        return;
    }
    try {
        odaninTumunuYaz(oda);
        m_data->Tbl_Kimlik->fullRefresh();
    } catch (const std::exception &e) {
        veriTabaniHatasi(e);
        return;
    }
    accept();
}

void TFrm_Ayrilma::odaninTumunuYaz(fb::DataSet *oda)
{
    // All or nothing: a guest refused half-way (another desk holds it) must not leave the
    // room's earlier guests posted in the shared transaction, for the next save to commit.
    fb::Statement savepoint(m_data->Database, m_data->Transaction);
    savepoint.setSql(QStringLiteral("SAVEPOINT ODA_CIKIS"));
    savepoint.execute();
    try {
        // A guest another desk has checked out meanwhile keeps the departure stored there.
        for (int r = 0; r < oda->recordCount(); ++r) {
            oda->setCurrentRow(r);
            cikisYaz(oda);
        }
        m_data->Transaction->commitRetaining();
    } catch (...) {
        // The rows already written hold the departure only in memory now; they go with it.
        oda->cancel();
        oda->close();
        try {
            savepoint.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ODA_CIKIS"));
            savepoint.execute();
        } catch (const std::exception &) {
            // Without the savepoint only the whole transaction can take the rows back.
            try {
                m_data->Transaction->rollbackRetaining();
            } catch (const std::exception &) {
            }
        }
        throw;
    }
}

void TFrm_Ayrilma::veriTabaniHatasi(const std::exception &e)
{
    Messages::databaseError(this, kVeriTabaniHatasi, e);
}
