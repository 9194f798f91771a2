#include "dataset.h"
#include "definitionlistview.h"
#include "tfrm_datamodule.h"
#include "tfrm_il_tanim.h"
#include "tfrm_ilce_tanim.h"
#include "tfrm_ulke_tanimlari.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

const QString KODU = QStringLiteral("KODU");
const QString ULKE = QStringLiteral("ULKE");
const QString IL = QStringLiteral("IL");
const QString IL_ID = QStringLiteral("IL_ID");
const QString ILCE = QStringLiteral("ILCE");

// Province codes are numbers; what is not a number goes to the database as typed and is
// refused there.
QVariant storeNumber(const QVariant &typed)
{
    const QString t = typed.toString().trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? QVariant(n) : QVariant(t);
}

ReferenceListWindow::Texts ulkeMetinleri()
{
    return {QStringLiteral("Ülke Tanımları"), QStringLiteral("Ülke &Ekle"),
            QStringLiteral("Ülke &Sil"),
            QStringLiteral("Seçili ülke tanımını silmek istiyor musunuz?")};
}

ReferenceListWindow::Texts ilMetinleri()
{
    return {QStringLiteral("İl Bilgileri"), QStringLiteral("İl &Ekle"), QStringLiteral("İl &Sil"),
            QStringLiteral("Seçili İl tanımını silmek istiyor musunuz?")};
}

ReferenceListWindow::Texts ilceMetinleri()
{
    return {QStringLiteral("İlçe Bilgileri"), QStringLiteral("İlçe &Ekle"),
            QStringLiteral("İlçe &Sil"),
            QStringLiteral("Seçili İlçe tanımını silmek istiyor musunuz?")};
}

// The province cell of a district: a drop-down of province names that stores the code.
class IlDelegate : public QStyledItemDelegate
{
public:
    IlDelegate(fb::DataSet *iller, QObject *parent) : QStyledItemDelegate(parent), m_iller(iller) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        for (int r = 0; r < m_iller->recordCount(); ++r)
            box->addItem(m_iller->value(r, IL).toString(), m_iller->value(r, KODU));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const QVariant kodu = index.data(Qt::EditRole);
        int found = -1;
        for (int i = 0; i < box->count() && !kodu.isNull(); ++i) {
            if (box->itemData(i).toString() == kodu.toString())
                found = i;
        }
        box->setCurrentIndex(found);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentData());
    }

private:
    fb::DataSet *m_iller;
};

} // namespace

TFrm_Ulke_Tanimlari::TFrm_Ulke_Tanimlari(TFrm_DataModule *dataModule, QWidget *parent)
    : ReferenceListWindow(
          dataModule, dataModule->Tbl_Ulkeler, QStringLiteral("ULKE"),
          {{KODU, QStringLiteral("Kodu"), true}, {ULKE, QStringLiteral("Ülke Adı"), true}},
          ulkeMetinleri(), parent)
{
    setKeyedByCode(KODU);
    setRequired(KODU, kKodBos);
    setFooter(KODU, QStringLiteral("Kayıt Sayısı : "));
    grid()->setAlwaysEditing(true);
    // Countries leave only through the delete button.
    grid()->onDeleteKey = nullptr;
}

TFrm_Il_Tanim::TFrm_Il_Tanim(TFrm_DataModule *dataModule, QWidget *parent)
    : ReferenceListWindow(dataModule, dataModule->Tbl_Il_Tanim, QStringLiteral("IL_TANIM"),
                          {{KODU, QStringLiteral("Il Kodu"), true, {}, storeNumber},
                           {IL, QStringLiteral("İl Adı"), true}},
                          ilMetinleri(), parent)
{
    setRequired(KODU, kKodBos);
    setRequired(IL, QStringLiteral("İl adı girilmeyen kayıt yazılamaz. Lütfen il adını giriniz."));
    setFooter(IL, QString());
}

void TFrm_Il_Tanim::prepare()
{
    dataSet()->setOrder({{KODU, true}});
    grid()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid()->horizontalHeader()->setSortIndicatorShown(true);
}

TFrm_Ilce_Tanim::TFrm_Ilce_Tanim(TFrm_DataModule *dataModule, QWidget *parent)
    : ReferenceListWindow(dataModule, dataModule->Tbl_Ilce_Tanim, QStringLiteral("ILCE_TANIM"),
                          {{IL_ID, QStringLiteral("İl Adı"), true,
                            [this](const QVariant &kodu) { return ilAdi(kodu); }, storeNumber},
                           {ILCE, QStringLiteral("İlçe Adı"), true}},
                          ilceMetinleri(), parent)
{
    // The check-in form offers every district whatever its province, so the name is enough.
    setRequired(ILCE,
                QStringLiteral("İlçe adı girilmeyen kayıt yazılamaz. Lütfen ilçe adını giriniz."));
    setFooter(ILCE, QString());
    grid()->setItemDelegateForColumn(0, new IlDelegate(dataModule->Tbl_Il_Tanim, this));
}

QString TFrm_Ilce_Tanim::ilAdi(const QVariant &kodu) const
{
    if (!kodu.isValid() || kodu.isNull())
        return QString();
    const fb::DataSet *iller = m_data->Tbl_Il_Tanim;
    for (int r = 0; r < iller->recordCount(); ++r) {
        if (iller->value(r, KODU).toString() == kodu.toString())
            return iller->value(r, IL).toString();
    }
    return QString();
}

void TFrm_Ilce_Tanim::prepare()
{
    if (!m_data->Tbl_Il_Tanim->isOpen())
        m_data->Tbl_Il_Tanim->open();
    dataSet()->setOrder({{IL_ID, true}});
    grid()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid()->horizontalHeader()->setSortIndicatorShown(true);
}
