#include "belgeokuma.h"

#include "belgeokudialog.h"
#include "belgeokutexts.h"
#include "dataset.h"
#include "fieldeditors.h"
#include "inifile.h"
#include "kimlikgrid.h"
#include "mrz.h"
#include "settings.h"
#include "tfrm_datamodule.h"
#include "tfrm_kimlik.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSerialPort>
#include <QShortcut>
#include <QTimer>

namespace {

const QString kOkuyucuBolumu = QStringLiteral("BELGE_OKUYUCU");
const QString kSeriPort = QStringLiteral("Seri Port");
const QString kHiz = QStringLiteral("Hiz");
constexpr int kVarsayilanHiz = 9600;
// What a serial reader sent without ever making a zone is dropped beyond this.
constexpr int kSeriSinir = 1000;

bool alanKarakteri(QChar c)
{
    // Ö and the Turkish i's are what a reader's keys give on a Turkish layout.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'<' || c == u'Ö' || c == u'ö' || c == u'ı' || c == u'İ';
}

// A reader holds Shift for every capital and every '<'; with Caps Lock or AltGr in play these
// keys come between the characters of one zone and must not break the run.
bool degistirici(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

QVariant icerik(QObject *o)
{
    if (auto *le = qobject_cast<QLineEdit *>(o))
        return le->text();
    if (auto *cb = qobject_cast<QComboBox *>(o))
        return cb->currentIndex();
    return QVariant();
}

void geriKoy(QObject *o, const QVariant &v)
{
    if (auto *le = qobject_cast<QLineEdit *>(o))
        le->setText(v.toString());
    else if (auto *cb = qobject_cast<QComboBox *>(o))
        cb->setCurrentIndex(v.toInt());
}

} // namespace

BelgeOkuma::BelgeOkuma(TFrm_Kimlik *window, TFrm_DataModule *data)
    : QObject(window), m_window(window), m_data(data), m_sessizlik(new QTimer(this))
{
    m_sessizlik->setSingleShot(true);
    m_sessizlik->setInterval(kSessizlikMs);
    connect(m_sessizlik, &QTimer::timeout, this, &BelgeOkuma::yakalananlariAc);
    auto *kisayol = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), window);
    connect(kisayol, &QShortcut::activated, this, [this] { ac(); });
    izle();

    IniFile ini(Settings::dbAyarPath(Settings::programFolder()));
    const QString port = ini.value(kOkuyucuBolumu, kSeriPort).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int hiz = ini.value(kOkuyucuBolumu, kHiz).toInt(&ok);
        seriPortAc(port, ok && hiz > 0 ? hiz : kVarsayilanHiz);
    }
}

BelgeOkuma::~BelgeOkuma() = default;

void BelgeOkuma::izle()
{
    // Filters installed last are asked first: a reader's keys are taken before the grid's
    // own filter moves on to the next row.
    for (KimlikGrid *grid : {m_window->genelBilgiler(), m_window->detayBilgileri()}) {
        for (const QString &field : grid->fields()) {
            QWidget *input = grid->editor(field)->input();
            input->installEventFilter(this);
            // A lookup's open list takes the keys and hands them to its field past the
            // field's filters: they are watched at the list.
            for (QCompleter *c : grid->editor(field)->findChildren<QCompleter *>()) {
                if (c->popup()) {
                    c->popup()->installEventFilter(this);
                    m_listeAlani.insert(c->popup(), input);
                }
            }
        }
    }
}

bool BelgeOkuma::tamAlan(const QString &text)
{
    const QStringList lines = Mrz::normalize(text);
    const std::optional<Mrz::Format> format = Mrz::formatOf(lines);
    if (!format)
        return false;
    const int len = Mrz::satirUzunlugu(*format);
    return std::all_of(lines.cbegin(), lines.cend(),
                       [len](const QString &l) { return l.size() == len; });
}

bool BelgeOkuma::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    if (QWidget *alan = m_listeAlani.value(watched))
        watched = alan;
    auto *ke = static_cast<QKeyEvent *>(event);
    const bool satirSonu = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (m_yakala) {
        m_yakalanan += satirSonu ? QStringLiteral("\n") : ke->text();
        if (tamAlan(m_yakalanan)) {
            m_sessizlik->stop();
            QMetaObject::invokeMethod(this, &BelgeOkuma::yakalananlariAc, Qt::QueuedConnection);
        } else {
            m_sessizlik->start();
        }
        return true;
    }
    if (degistirici(ke->key()))
        return false;
    const QString t = ke->text();
    // A key held down repeats at a reader's pace; it is still the clerk's.
    if (t.size() != 1 || !alanKarakteri(t[0]) || ke->isAutoRepeat()) {
        m_kosu.clear();
        return false;
    }
    const qint64 an = qint64(ke->timestamp());
    if (m_kosu.isEmpty() || watched != m_hedef || an - m_sonTus >= kAzamiAraMs) {
        m_kosu.clear();
        m_hedef = watched;
        m_onceki = icerik(watched);
    }
    m_kosu += t;
    m_sonTus = an;
    if (m_kosu.size() < kEnAzKarakter)
        return false;
    const QStringList l = Mrz::normalize(m_kosu + QStringLiteral("\n<"));
    if (l.isEmpty() || !l.first()[0].isLetter() || !l.first().contains(u'<'))
        return false;
    // A reader is typing a zone: what it typed so far leaves the field, the rest goes to
    // the dialog.
    geriKoy(watched, m_onceki);
    if (QObject *liste = m_listeAlani.key(static_cast<QWidget *>(watched), nullptr))
        static_cast<QWidget *>(liste)->hide();
    m_yakala = true;
    m_yakalanan = m_kosu;
    m_kosu.clear();
    m_sessizlik->start();
    return true;
}

void BelgeOkuma::yakalananlariAc()
{
    if (!m_yakala)
        return;
    m_sessizlik->stop();
    m_yakala = false;
    const QString metin = m_yakalanan;
    m_yakalanan.clear();
    ac(metin);
}

void BelgeOkuma::ac(const QString &metin)
{
    if (m_dialog) {
        m_dialog->ekle(metin);
        return;
    }
    QList<BelgeOkuDialog::Ulke> ulkeler;
    fb::DataSet *u = m_data->Tbl_Ulkeler;
    if (u->isOpen()) {
        for (int r = 0; r < u->recordCount(); ++r)
            ulkeler.append({u->value(r, QStringLiteral("ULKE")).toString(),
                            u->value(r, QStringLiteral("KODU")).toString()});
    }
    BelgeOkuDialog dlg(ulkeler, QDate::currentDate(), m_window);
    if (!m_portHatasi.isEmpty())
        dlg.setOkuyucu(m_portHatasi, true);
    else if (m_port)
        dlg.setOkuyucu(BelgeOkuTexts::kOkuyucuPortu.arg(m_port->portName()), false);
    dlg.setMetin(metin);
    m_dialog = &dlg;
    const int sonuc = dlg.exec();
    m_dialog = nullptr;
    if (sonuc == QDialog::Accepted)
        aktar(dlg.aktarilacaklar());
}

void BelgeOkuma::aktar(const QList<std::pair<QString, QVariant>> &degerler)
{
    // What the clerk had typed in a row before the document came is kept, not overwritten
    // by the rows being shown afresh.
    m_window->genelBilgiler()->commitCurrent();
    m_window->detayBilgileri()->commitCurrent();
    fb::DataSet *ds = m_data->Tbl_Kimlik;
    if (!ds->isOpen() || ds->currentRow() < 0)
        m_window->yeniKayitClick();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    // Each value goes the way a value typed into its row goes: written into the transaction
    // at once, the identity number checked; nothing is saved before "&Kaydet".
    KimlikGrid *grid = m_window->genelBilgiler();
    for (const auto &[field, value] : degerler)
        emit grid->edited(field, value);
}

bool BelgeOkuma::seriPortAc(const QString &name, int baud)
{
    delete m_port;
    m_port = new QSerialPort(name, this);
    m_port->setBaudRate(baud);
    if (!m_port->open(QIODevice::ReadOnly)) {
        m_portHatasi = BelgeOkuTexts::kPortAcilamadi.arg(name, m_port->errorString());
        delete m_port;
        m_port = nullptr;
        return false;
    }
    m_portHatasi.clear();
    connect(m_port, &QSerialPort::readyRead, this, &BelgeOkuma::seriOku);
    return true;
}

void BelgeOkuma::seriOku()
{
    const QString gelen = QString::fromLatin1(m_port->readAll());
    if (m_dialog) {
        m_dialog->ekle(gelen);
        return;
    }
    m_seri += gelen;
    if (tamAlan(m_seri)) {
        const QString metin = m_seri;
        m_seri.clear();
        QMetaObject::invokeMethod(
            this, [this, metin] { ac(metin); }, Qt::QueuedConnection);
    } else if (m_seri.size() > kSeriSinir) {
        m_seri = m_seri.right(kSeriSinir / 2);
    }
}
