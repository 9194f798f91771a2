#include "belgeokudialog.h"

#include "belgeokutexts.h"
#include "formats.h"
#include "messages.h"
#include "mrzocr.h"
#include "tfrm_kimliktexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

using namespace BelgeOkuTexts;

namespace {

const QString kSonGecerlilik = QStringLiteral("EXPIRY");

QString belgeTuruAciklamasi(const QString &deger)
{
    if (deger == QLatin1String("P"))
        return KimlikTexts::kPasaport;
    if (deger == QLatin1String("A"))
        return KimlikTexts::kAbKimligi;
    if (deger == QLatin1String("N"))
        return KimlikTexts::kNufusCuzdani;
    return KimlikTexts::kDiger;
}

// The Turkish identity number a zone holds: the Turkish identity card's optional data, and
// the personal number of a Turkish passport.
QString tcKimlikNo(const Mrz::Zone &z)
{
    static const QRegularExpression kOnBir(QStringLiteral("^[1-9][0-9]{10}$"));
    if (z.issuingState != QLatin1String("TUR") || !kOnBir.match(z.personalNumber).hasMatch())
        return QString();
    return z.personalNumber;
}

} // namespace

BelgeOkuDialog::BelgeOkuDialog(const QList<Ulke> &ulkeler, const QDate &bugun, QWidget *parent)
    : QDialog(parent), m_ulkeler(ulkeler), m_bugun(bugun)
{
    setWindowTitle(kBaslik);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kAciklama, this));
    m_okuyucu = new QLabel(this);
    m_okuyucu->setWordWrap(true);
    m_okuyucu->hide();
    layout->addWidget(m_okuyucu);

    m_alan = new QPlainTextEdit(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_alan->setFont(mono);
    m_alan->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_alan->setTabChangesFocus(true);
    const QFontMetrics fm(mono);
    m_alan->setMinimumWidth(fm.horizontalAdvance(QString(46, u'<')) + 24);
    m_alan->setFixedHeight(fm.lineSpacing() * 4 + 12);
    layout->addWidget(m_alan);

    m_supheliLabel = new QLabel(this);
    m_supheliLabel->setFont(mono);
    m_supheliLabel->setTextFormat(Qt::RichText);
    m_supheliLabel->hide();
    layout->addWidget(m_supheliLabel);

    m_durum = new QLabel(this);
    m_durum->setWordWrap(true);
    layout->addWidget(m_durum);

    auto *form = new QFormLayout;
    satir(form, QStringLiteral("SOYADI"), KimlikTexts::kSoyadi);
    satir(form, QStringLiteral("ADI"), KimlikTexts::kAdi);
    m_uyruk = new QComboBox(this);
    for (const Ulke &u : m_ulkeler)
        m_uyruk->addItem(u.ad, u.kod);
    auto *uyrukBaslik = new QLabel(KimlikTexts::kUyrugu, this);
    form->addRow(uyrukBaslik, m_uyruk);
    m_satirlar.insert(QStringLiteral("UYRUK"), {uyrukBaslik, nullptr});
    satir(form, QStringLiteral("CINSIYET"), KimlikTexts::kCinsiyeti);
    satir(form, QStringLiteral("DOGUMTARIHI"), KimlikTexts::kDogumTarihi.trimmed());
    satir(form, QStringLiteral("KIMLIKBELGESITURU"), KimlikTexts::kKimlikBelgesiTuru);
    satir(form, QStringLiteral("SERINO"), KimlikTexts::kKimlikSeriNo);
    satir(form, QStringLiteral("TCKIMLIKNO"), KimlikTexts::kTcKimlikNo);
    satir(form, kSonGecerlilik, kSonGecerlilikTarihi);
    layout->addLayout(form);

    m_mesgul = new QWidget(this);
    auto *mesgulSatiri = new QHBoxLayout(m_mesgul);
    mesgulSatiri->setContentsMargins(0, 0, 0, 0);
    auto *cubuk = new QProgressBar(m_mesgul);
    cubuk->setRange(0, 0); // no steps to count: a picture is read in one go
    cubuk->setTextVisible(false);
    m_iptal = new QPushButton(kIptal, m_mesgul);
    m_iptal->setAutoDefault(false);
    mesgulSatiri->addWidget(new QLabel(kResimOkunuyor, m_mesgul));
    mesgulSatiri->addWidget(cubuk, 1);
    mesgulSatiri->addWidget(m_iptal);
    m_mesgul->hide();
    layout->addWidget(m_mesgul);

    auto *buttons = new QHBoxLayout;
    m_resim = new QPushButton(kResimdenOku, this);
    m_resim->setAutoDefault(false);
    m_aktar = new QPushButton(kAktar, this);
    m_aktar->setDefault(true);
    auto *vazgec = new QPushButton(KimlikTexts::kVazgec, this);
    vazgec->setAutoDefault(false);
    buttons->addWidget(m_resim);
    buttons->addStretch();
    buttons->addWidget(m_aktar);
    buttons->addWidget(vazgec);
    layout->addLayout(buttons);

    connect(m_uyruk, &QComboBox::currentIndexChanged, this,
            [this](int index) { isaretle(QStringLiteral("UYRUK"), m_zone && index < 0); });
    connect(m_resim, &QPushButton::clicked, this, &BelgeOkuDialog::resimSec);
    connect(m_aktar, &QPushButton::clicked, this, &BelgeOkuDialog::accept);
    connect(vazgec, &QPushButton::clicked, this, &BelgeOkuDialog::reject);
    connect(m_alan, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_ocrdan)
            m_supheli.clear(); // typed over: OCR's doubts no longer point anywhere
        yenile();
    });
    yenile();
    m_alan->setFocus();
}

QLabel *BelgeOkuDialog::satir(QFormLayout *form, const QString &field, const QString &caption)
{
    auto *b = new QLabel(caption, this);
    auto *d = new QLabel(this);
    d->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(b, d);
    m_satirlar.insert(field, {b, d});
    return d;
}

QLabel *BelgeOkuDialog::baslik(const QString &field) const
{
    return m_satirlar.value(field).first;
}

QLabel *BelgeOkuDialog::deger(const QString &field) const
{
    return m_satirlar.value(field).second;
}

void BelgeOkuDialog::isaretle(const QString &field, bool kirmizi)
{
    const auto [b, d] = m_satirlar.value(field);
    for (QLabel *l : {b, d}) {
        if (!l)
            continue;
        QPalette p = palette();
        if (kirmizi)
            p.setColor(QPalette::WindowText, kKirmizi);
        l->setPalette(p);
    }
}

void BelgeOkuDialog::setOkuyucu(const QString &text, bool hata)
{
    QPalette p = palette();
    if (hata)
        p.setColor(QPalette::WindowText, kKirmizi);
    m_okuyucu->setPalette(p);
    m_okuyucu->setText(text);
    m_okuyucu->setVisible(!text.isEmpty());
}

void BelgeOkuDialog::ekle(const QString &text)
{
    m_alan->moveCursor(QTextCursor::End);
    m_alan->insertPlainText(text);
}

void BelgeOkuDialog::setMetin(const QString &text)
{
    m_alan->setPlainText(text);
    m_alan->moveCursor(QTextCursor::End);
}

void BelgeOkuDialog::yenile()
{
    QString hata;
    m_zone = Mrz::parse(m_alan->toPlainText(), m_bugun, &hata);
    for (auto it = m_satirlar.cbegin(); it != m_satirlar.cend(); ++it) {
        if (it->second)
            it->second->clear();
        isaretle(it.key(), false);
    }
    m_aktar->setEnabled(bool(m_zone));
    m_supheliLabel->setVisible(m_zone && !m_supheli.isEmpty());
    QPalette dp = palette();
    if (!m_zone) {
        // In this order: a combo box losing its placeholder while showing nothing falls back
        // to its first entry.
        m_uyruk->setPlaceholderText(QString());
        m_uyruk->setCurrentIndex(-1);
        const bool bos = m_alan->toPlainText().trimmed().isEmpty();
        dp.setColor(QPalette::WindowText, bos ? palette().color(QPalette::WindowText) : kKirmizi);
        m_durum->setPalette(dp);
        m_durum->setText(bos ? kBekleniyor : hata);
        return;
    }
    const Mrz::Zone &z = *m_zone;
    deger(QStringLiteral("SOYADI"))->setText(z.surname);
    deger(QStringLiteral("ADI"))->setText(z.givenNames);
    const QString cins = Mrz::cinsiyet(z.sex);
    deger(QStringLiteral("CINSIYET"))
        ->setText(cins == QLatin1String("E")   ? KimlikTexts::kErkek
                  : cins == QLatin1String("K") ? KimlikTexts::kBayan
                                               : QString());
    deger(QStringLiteral("DOGUMTARIHI"))->setText(Formats::dateText(z.birthDate));
    deger(QStringLiteral("KIMLIKBELGESITURU"))->setText(belgeTuruAciklamasi(Mrz::belgeTuru(z)));
    deger(QStringLiteral("SERINO"))->setText(z.documentNumber);
    deger(QStringLiteral("TCKIMLIKNO"))->setText(tcKimlikNo(z));
    const bool suresiDolmus = z.expiryDate.isValid() && z.expiryDate < m_bugun;
    deger(kSonGecerlilik)
        ->setText(Formats::dateText(z.expiryDate) + (suresiDolmus ? kSuresiDolmus : QString()));

    const QString kod = Mrz::uyrukKodu(z.nationality);
    m_uyruk->setCurrentIndex(m_uyruk->findData(kod));
    m_uyruk->setPlaceholderText(kListedeYok.arg(z.nationality));
    isaretle(QStringLiteral("UYRUK"), m_uyruk->currentIndex() < 0);

    QStringList yanlis;
    const QList<std::pair<QString, QString>> alanlar = {
        {Mrz::kDocumentNumber, QStringLiteral("SERINO")},
        {Mrz::kBirthDate, QStringLiteral("DOGUMTARIHI")},
        {Mrz::kExpiryDate, kSonGecerlilik},
        {Mrz::kPersonalNumber, QStringLiteral("TCKIMLIKNO")}};
    for (const auto &[check, field] : alanlar) {
        if (z.failedChecks.contains(check)) {
            isaretle(field, true);
            yanlis << (field == QLatin1String("TCKIMLIKNO") ? kKisiselNo : baslik(field)->text());
        }
    }
    if (z.failedChecks.contains(Mrz::kComposite))
        yanlis << kBilesik;
    if (suresiDolmus)
        isaretle(kSonGecerlilik, true);

    QStringList durum;
    if (!yanlis.isEmpty())
        durum << kDenetimYanlis.arg(yanlis.join(QStringLiteral(", ")));
    if (suresiDolmus)
        durum << kBelgeSuresiDolmus;
    if (!m_supheli.isEmpty())
        durum << kSupheliVar;
    if (durum.isEmpty()) {
        durum << kDenetimDogru.arg(z.formatName());
    } else {
        dp.setColor(QPalette::WindowText, kKirmizi);
    }
    m_durum->setPalette(dp);
    m_durum->setText(durum.join(u'\n'));

    if (!m_supheli.isEmpty()) {
        QString html;
        for (int i = 0; i < z.lines.size(); ++i) {
            for (int c = 0; c < z.lines[i].size(); ++c) {
                const QString ch = z.lines[i][c] == u'<' ? QStringLiteral("&lt;") : z.lines[i][c];
                html += m_supheli.contains({i, c})
                            ? QStringLiteral("<span style=\"background:#ffb0b0\">%1</span>").arg(ch)
                            : ch;
            }
            html += QStringLiteral("<br>");
        }
        m_supheliLabel->setText(html);
    }
}

QList<std::pair<QString, QVariant>> BelgeOkuDialog::aktarilacaklar() const
{
    QList<std::pair<QString, QVariant>> out;
    if (!m_zone)
        return out;
    const Mrz::Zone &z = *m_zone;
    auto ekle = [&out](const QString &field, const QVariant &v) {
        // What the zone does not hold stays for the clerk.
        if (v.userType() == QMetaType::QDate ? v.toDate().isValid() : !v.toString().isEmpty())
            out.append({field, v});
    };
    ekle(QStringLiteral("UYRUK"), m_uyruk->currentData());
    ekle(QStringLiteral("SOYADI"), z.surname);
    ekle(QStringLiteral("ADI"), z.givenNames);
    ekle(QStringLiteral("CINSIYET"), Mrz::cinsiyet(z.sex));
    ekle(QStringLiteral("DOGUMTARIHI"), z.birthDate);
    ekle(QStringLiteral("KIMLIKBELGESITURU"), Mrz::belgeTuru(z));
    ekle(QStringLiteral("SERINO"), z.documentNumber);
    ekle(QStringLiteral("TCKIMLIKNO"), tcKimlikNo(z));
    return out;
}

void BelgeOkuDialog::accept()
{
    if (!m_zone)
        return;
    if (m_uyruk->currentIndex() < 0) {
        Messages::warning(this, kUyrukSeciniz.arg(m_zone->nationality));
        m_uyruk->setFocus();
        return;
    }
    if ((!m_zone->valid() || !m_supheli.isEmpty()) && !Messages::ask(this, kYineDeAktar))
        return;
    QDialog::accept();
}

void BelgeOkuDialog::resimSec()
{
    const QString path =
        QFileDialog::getOpenFileName(this, kResimdenOku, QString(), kResimDosyalari);
    if (!path.isEmpty())
        resimdenOku(path);
}

bool BelgeOkuDialog::resimdenOku(const QString &path)
{
    // Seconds of OCR: done beside the window, which goes on painting; a cancelled read runs
    // out on its own and its result is dropped.
    auto sonuc = std::make_shared<MrzOcr::Sonuc>();
    const QDate bugun = m_bugun;
    QThread *is =
        QThread::create([sonuc, path, bugun] { *sonuc = MrzOcr::dosyadanOku(path, bugun); });
    QEventLoop bekle;
    bool iptal = false;
    connect(is, &QThread::finished, &bekle, &QEventLoop::quit);
    connect(is, &QThread::finished, is, &QObject::deleteLater);
    const QMetaObject::Connection iptalBaglantisi =
        connect(m_iptal, &QPushButton::clicked, &bekle, [&bekle, &iptal] {
            iptal = true;
            bekle.quit();
        });
    // Closing the window is giving up the read as well.
    const QMetaObject::Connection kapanis =
        connect(this, &QDialog::finished, &bekle, [&bekle, &iptal] {
            iptal = true;
            bekle.quit();
        });
    m_resim->setEnabled(false);
    m_aktar->setEnabled(false);
    m_mesgul->show();
    m_iptal->setFocus();
    is->start();
    bekle.exec();
    disconnect(iptalBaglantisi);
    disconnect(kapanis);
    m_mesgul->hide();
    m_resim->setEnabled(true);
    m_aktar->setEnabled(bool(m_zone));
    if (iptal) {
        m_alan->setFocus();
        return false;
    }
    const MrzOcr::Sonuc &s = *sonuc;
    if (s.lines.isEmpty()) {
        QPalette dp = palette();
        dp.setColor(QPalette::WindowText, kKirmizi);
        m_durum->setPalette(dp);
        m_durum->setText(s.hata);
        return false;
    }
    m_supheli = s.supheli;
    m_ocrdan = true;
    setMetin(s.lines.join(u'\n'));
    m_ocrdan = false;
    return true;
}
