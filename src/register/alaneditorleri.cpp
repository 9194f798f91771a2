#include "alaneditorleri.h"

#include "formats.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QToolTip>

namespace {

QHBoxLayout *yerlestir(QWidget *owner, QWidget *girdi)
{
    auto *l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(girdi);
    owner->setFocusProxy(girdi);
    return l;
}

QLineEdit *yeniSatir(QWidget *owner)
{
    auto *e = new QLineEdit(owner);
    e->setFrame(false);
    yerlestir(owner, e);
    return e;
}

// The text of a masked editor with the unfilled places as blanks; empty when nothing is typed.
QString maskeliMetin(const QLineEdit *e)
{
    QString t = e->displayText();
    t.replace(u'_', u' ');
    for (const QChar c : std::as_const(t)) {
        if (c.isDigit())
            return t;
    }
    return QString();
}

// Entries whose name or code begins with the typed text, letter case the Turkish way.
class BaslayanFiltre : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setMetin(const QString &metin)
    {
        m_metin = Formats::upper(metin);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_metin.isEmpty())
            return true;
        for (int c = 0; c < sourceModel()->columnCount(parent); ++c) {
            const QString t = sourceModel()->index(row, c, parent).data().toString();
            if (Formats::upper(t).startsWith(m_metin))
                return true;
        }
        return false;
    }

private:
    QString m_metin;
};

// The drop-down of a lookup. Its rows are as tall as the vertical header makes them; the
// completer sizes the drop-down from sizeHintForRow, which would otherwise measure the text
// alone and leave the last rows of a short list behind a scroll bar.
class ListeAcilir : public QTableView
{
public:
    using QTableView::QTableView;
    int sizeHintForRow(int) const override { return verticalHeader()->defaultSectionSize(); }
};

} // namespace

void AlanEditor::odaklan()
{
    girdi()->setFocus(Qt::OtherFocusReason);
}

void AlanEditor::reddet(const QString &ipucu)
{
    m_ipucu = ipucu;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), ipucu, this);
}

// ---- MetinEditor

MetinEditor::MetinEditor(int maxLength, QWidget *parent) : AlanEditor(parent)
{
    m_edit = yeniSatir(this);
    if (maxLength > 0)
        m_edit->setMaxLength(maxLength);
}

void MetinEditor::setValue(const QVariant &value)
{
    m_yuklenen = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (m_edit->text() != m_yuklenen)
        m_edit->setText(m_yuklenen);
}

bool MetinEditor::commit()
{
    temizleIpucu();
    const QString t = m_edit->text();
    if (t == m_yuklenen)
        return true;
    m_yuklenen = t;
    emit edited(t.isEmpty() ? QVariant() : QVariant(t));
    return true;
}

void MetinEditor::revert()
{
    m_edit->setText(m_yuklenen);
}

QWidget *MetinEditor::girdi() const
{
    return m_edit;
}

void MetinEditor::odaklan()
{
    AlanEditor::odaklan();
    m_edit->selectAll();
}

// ---- MaskeliEditor, TarihEditor, SaatEditor

MaskeliEditor::MaskeliEditor(const QString &mask, QWidget *parent) : AlanEditor(parent)
{
    m_edit = yeniSatir(this);
    m_edit->setInputMask(mask);
}

QString MaskeliEditor::yazilan() const
{
    return maskeliMetin(m_edit);
}

void MaskeliEditor::setValue(const QVariant &value)
{
    m_yuklenen = value.isValid() && !value.isNull() ? metin(value) : QString();
    if (yazilan() != m_yuklenen)
        m_edit->setText(m_yuklenen);
}

bool MaskeliEditor::commit()
{
    temizleIpucu();
    const QString t = yazilan();
    if (t == m_yuklenen)
        return true;
    QVariant v;
    if (!t.isEmpty()) {
        QString hata;
        v = coz(t, &hata);
        if (!v.isValid()) {
            reddet(hata);
            return false;
        }
    }
    m_yuklenen = t;
    emit edited(v);
    return true;
}

void MaskeliEditor::revert()
{
    m_edit->setText(m_yuklenen);
}

QWidget *MaskeliEditor::girdi() const
{
    return m_edit;
}

void MaskeliEditor::odaklan()
{
    AlanEditor::odaklan();
    m_edit->setCursorPosition(0);
}

TarihEditor::TarihEditor(QWidget *parent) : MaskeliEditor(QStringLiteral("00.00.0000;_"), parent) {}

QString TarihEditor::metin(const QVariant &value) const
{
    return value.toDate().toString(Formats::kEntryDate);
}

QVariant TarihEditor::coz(const QString &text, QString *hata) const
{
    const QDate d = QDate::fromString(text, Formats::kEntryDate);
    if (d.isValid())
        return d;
    *hata = tr("Geçersiz tarih: %1 — gün.ay.yıl olarak yazınız (örnek 29.10.2008).")
                .arg(text.trimmed());
    return {};
}

SaatEditor::SaatEditor(QWidget *parent) : MaskeliEditor(QStringLiteral("00:00;_"), parent) {}

QString SaatEditor::metin(const QVariant &value) const
{
    return value.toTime().toString(Formats::kEntryTime);
}

QVariant SaatEditor::coz(const QString &text, QString *hata) const
{
    const QTime s = QTime::fromString(text, Formats::kEntryTime);
    if (s.isValid())
        return s;
    *hata = tr("Geçersiz saat: %1 — saat:dakika olarak yazınız (örnek 14:05).").arg(text.trimmed());
    return {};
}

// ---- SecimEditor

SecimEditor::SecimEditor(const QList<Secenek> &secenekler, QWidget *parent) : AlanEditor(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setFrame(false);
    for (const Secenek &s : secenekler)
        m_combo->addItem(s.aciklama, s.deger);
    m_combo->setCurrentIndex(-1);
    yerlestir(this, m_combo);
    connect(m_combo, &QComboBox::activated, this, [this] { commit(); });
}

void SecimEditor::setValue(const QVariant &value)
{
    m_yuklenen = value.isValid() && !value.isNull() ? value.toString() : QString();
    m_yukleniyor = true;
    m_combo->setCurrentIndex(m_combo->findData(m_yuklenen));
    m_yukleniyor = false;
}

bool SecimEditor::commit()
{
    if (m_yukleniyor)
        return true;
    const QString deger = m_combo->currentData().toString();
    if (m_combo->currentIndex() < 0 || deger == m_yuklenen)
        return true;
    m_yuklenen = deger;
    emit edited(deger);
    return true;
}

void SecimEditor::revert()
{
    setValue(m_yuklenen);
}

QWidget *SecimEditor::girdi() const
{
    return m_combo;
}

// ---- ListeEditor

ListeEditor::ListeEditor(const QString &adBasligi, const QString &kodBasligi, QWidget *parent)
    : AlanEditor(parent)
{
    m_edit = yeniSatir(this);
    m_model = new QStandardItemModel(0, kodBasligi.isEmpty() ? 1 : 2, this);
    m_model->setHorizontalHeaderLabels(kodBasligi.isEmpty() ? QStringList{adBasligi}
                                                            : QStringList{adBasligi, kodBasligi});
    m_filtre = new BaslayanFiltre(this);
    m_filtre->setSourceModel(m_model);

    // The drop-down: no header line, no grid lines; the code column narrow.
    auto *popup = new ListeAcilir;
    popup->horizontalHeader()->hide();
    popup->verticalHeader()->hide();
    popup->setShowGrid(false);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->verticalHeader()->setDefaultSectionSize(popup->fontMetrics().height() + 6);

    m_completer = new QCompleter(m_filtre, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionColumn(0);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(12);
    m_completer->setPopup(popup);
    m_completer->setWidget(m_edit);
    // The columns exist once the completer has given the drop-down its model.
    popup->horizontalHeader()->setStretchLastSection(false);
    popup->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (m_model->columnCount() > 1)
        popup->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &i) { sec(i.data(Qt::UserRole).toString()); });

    QAction *ac =
        m_edit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(ac, &QAction::triggered, this, &ListeEditor::listeyiAc);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        daralt(t);
        m_completer->complete();
    });
}

void ListeEditor::setKayitlar(const QList<Kayit> &kayitlar)
{
    m_model->removeRows(0, m_model->rowCount());
    for (const Kayit &k : kayitlar) {
        QList<QStandardItem *> row;
        auto *ad = new QStandardItem(k.ad);
        ad->setData(k.deger, Qt::UserRole);
        row << ad;
        if (m_model->columnCount() > 1)
            row << new QStandardItem(k.kod);
        m_model->appendRow(row);
    }
    m_yuklenenAd = adOf(m_yuklenenDeger);
    if (!m_edit->hasFocus())
        m_edit->setText(m_yuklenenAd);
}

int ListeEditor::kayitSayisi() const
{
    return m_model->rowCount();
}

QString ListeEditor::adOf(const QString &deger) const
{
    if (deger.isEmpty())
        return QString();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r, 0)->data(Qt::UserRole).toString() == deger)
            return m_model->item(r, 0)->text();
    }
    // A value the list does not hold is still shown, as stored.
    return deger;
}

void ListeEditor::setValue(const QVariant &value)
{
    m_yuklenenDeger = value.isValid() && !value.isNull() ? value.toString() : QString();
    m_yuklenenAd = adOf(m_yuklenenDeger);
    if (m_edit->text() != m_yuklenenAd)
        m_edit->setText(m_yuklenenAd);
}

void ListeEditor::sec(const QString &deger)
{
    temizleIpucu();
    m_completer->popup()->hide();
    m_edit->setText(adOf(deger));
    if (deger == m_yuklenenDeger)
        return;
    m_yuklenenDeger = deger;
    m_yuklenenAd = adOf(deger);
    emit edited(deger.isEmpty() ? QVariant() : QVariant(deger));
}

bool ListeEditor::commit()
{
    temizleIpucu();
    const QString t = m_edit->text();
    if (t == m_yuklenenAd)
        return true;
    if (t.isEmpty()) {
        sec(QString());
        return true;
    }
    const QString aranan = Formats::upper(t);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (Formats::upper(m_model->item(r, c)->text()) == aranan) {
                sec(m_model->item(r, 0)->data(Qt::UserRole).toString());
                return true;
            }
        }
    }
    // Typing narrowed the list: the first entry offered is the one taken.
    daralt(t);
    if (m_filtre->rowCount() > 0) {
        sec(m_filtre->index(0, 0).data(Qt::UserRole).toString());
        return true;
    }
    reddet(tr("Listede bulunmayan değer: %1").arg(t));
    return false;
}

void ListeEditor::revert()
{
    m_completer->popup()->hide();
    m_edit->setText(m_yuklenenAd);
}

QWidget *ListeEditor::girdi() const
{
    return m_edit;
}

void ListeEditor::odaklan()
{
    AlanEditor::odaklan();
    m_edit->selectAll();
}

QStringList ListeEditor::sunulanlar() const
{
    QStringList out;
    for (int r = 0; r < m_filtre->rowCount(); ++r)
        out << m_filtre->index(r, 0).data().toString();
    return out;
}

void ListeEditor::daralt(const QString &metin)
{
    static_cast<BaslayanFiltre *>(m_filtre)->setMetin(metin);
}

void ListeEditor::listeyiAc()
{
    daralt(QString());
    m_edit->setFocus(Qt::OtherFocusReason);
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
    // The entry in the editor is the one marked in the list.
    for (int r = 0; r < m_filtre->rowCount(); ++r) {
        if (m_filtre->index(r, 0).data(Qt::UserRole).toString() == m_yuklenenDeger) {
            m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(r, 0));
            break;
        }
    }
}
