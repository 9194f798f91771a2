#include "ObjectInspector.h"

#include "DesignerTexts.h"
#include "DisplayFormats.h"
#include "PaperSizes.h"
#include "PictureDecoder.h"
#include "ReportUnits.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text box for several lines that reports its text when it loses the focus
class CommitTextEdit : public QPlainTextEdit
{
public:
    std::function<void(const QString &)> committed;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        if (committed)
            committed(toPlainText());
    }
};

QString swatchStyle(const QColor &c)
{
    return c.isValid() ? QStringLiteral("background:%1;border:1px solid #555;").arg(c.name())
                       : QStringLiteral("background:transparent;border:1px dashed #555;");
}

} // namespace

ObjectInspector::ObjectInspector(DesignDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_heading = new QLabel(this);
    m_heading->setStyleSheet(QStringLiteral("font-weight:bold;padding:3px;"));
    layout->addWidget(m_heading);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    connect(doc, &DesignDocument::changed, this, &ObjectInspector::rebuild);
    connect(doc, &DesignDocument::selectionChanged, this, &ObjectInspector::rebuild);
    rebuild();
}

QWidget *ObjectInspector::editor(const QString &property) const
{
    return m_form ? m_form->findChild<QWidget *>(property) : nullptr;
}

QString ObjectInspector::heading() const
{
    return m_heading->text();
}

void ObjectInspector::rebuild()
{
    // The editor that caused the change may still be inside its signal
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_form = new QWidget;
    m_layout = new QFormLayout(m_form);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QList<ObjectRef> &sel = m_doc->selection();
    m_shared.clear();
    if (sel.size() == 1 && m_doc->object(sel.first())) {
        buildObject(sel.first());
    } else if (sel.size() > 1 && m_doc->object(sel.first())) {
        // What the objects have in common is edited for all of them at once, shown with the
        // values of the first
        m_shared = sel;
        buildObject(sel.first());
        m_heading->setText(QStringLiteral("%1 nesne seçili").arg(sel.size()));
    } else if (m_doc->band(m_doc->selectedBand()))
        buildBand(m_doc->selectedBand());
    else
        buildPage();
    // Long choices (fonts, papers, formats with their samples) must not widen the column
    // beyond the window: the lists open wide enough to read
    for (QComboBox *combo : m_form->findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    m_scroll->setWidget(m_form);
}

void ObjectInspector::change(const ObjectChange &c, const QString &label)
{
    if (m_shared.isEmpty())
        m_doc->changeObject(m_ref, c, label);
    else
        m_doc->changeObjects(m_shared, c, label);
}

void ObjectInspector::addMm(const QString &key, const QString &label, double units,
                            const std::function<void(double)> &set)
{
    auto *spin = new QDoubleSpinBox(m_form);
    spin->setObjectName(key);
    spin->setRange(-10000, 10000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" mm"));
    spin->setValue(ReportUnits::toMm(units));
    spin->setKeyboardTracking(false);
    const double shown = spin->value();
    connect(spin, &QDoubleSpinBox::editingFinished, spin, [spin, set, shown] {
        if (qAbs(spin->value() - shown) > 1e-9)
            set(DesignDocument::tidy(ReportUnits::fromMm(spin->value())));
    });
    m_layout->addRow(label, spin);
}

void ObjectInspector::addText(const QString &key, const QString &label, const QString &value,
                              const std::function<void(const QString &)> &set, bool multiLine)
{
    if (multiLine) {
        auto *edit = new CommitTextEdit(m_form);
        edit->setObjectName(key);
        edit->setPlainText(value);
        edit->setFixedHeight(70);
        edit->committed = [set, value](const QString &text) {
            if (text != value)
                set(text);
        };
        m_layout->addRow(label, edit);
        return;
    }
    auto *edit = new QLineEdit(value, m_form);
    edit->setObjectName(key);
    connect(edit, &QLineEdit::editingFinished, edit, [edit, set, value] {
        if (edit->text() != value)
            set(edit->text());
    });
    m_layout->addRow(label, edit);
}

void ObjectInspector::addBool(const QString &key, const QString &label, bool value,
                              const std::function<void(bool)> &set)
{
    auto *box = new QCheckBox(label, m_form);
    box->setObjectName(key);
    box->setChecked(value);
    connect(box, &QCheckBox::toggled, box, [set](bool on) { set(on); });
    m_layout->addRow(QString(), box);
}

void ObjectInspector::addChoice(const QString &key, const QString &label, const QStringList &items,
                                int current, const std::function<void(int)> &set)
{
    auto *combo = new QComboBox(m_form);
    combo->setObjectName(key);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    connect(combo, &QComboBox::activated, combo, [set](int i) { set(i); });
    m_layout->addRow(label, combo);
}

void ObjectInspector::addEditableChoice(const QString &key, const QString &label,
                                        const QStringList &items, const QString &current,
                                        const std::function<void(const QString &)> &set)
{
    auto *combo = new QComboBox(m_form);
    combo->setObjectName(key);
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentText(current);
    connect(combo, &QComboBox::activated, combo, [combo, set, current] {
        if (combo->currentText() != current)
            set(combo->currentText());
    });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo, set, current] {
        if (combo->currentText() != current)
            set(combo->currentText());
    });
    m_layout->addRow(label, combo);
}

void ObjectInspector::addColor(const QString &key, const QString &label, const QColor &value,
                               bool allowNone, const std::function<void(const QColor &)> &set)
{
    auto *row = new QWidget(m_form);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(row);
    button->setObjectName(key);
    button->setFixedSize(40, 20);
    button->setStyleSheet(swatchStyle(value));
    button->setToolTip(value.isValid() ? value.name() : QStringLiteral("Yok"));
    h->addWidget(button);
    connect(button, &QToolButton::clicked, button, [this, value, set, label] {
        const QColor c =
            QColorDialog::getColor(value.isValid() ? value : QColor(Qt::white), this, label);
        if (c.isValid() && c != value)
            set(c);
    });
    if (allowNone) {
        auto *none = new QToolButton(row);
        none->setText(QStringLiteral("Yok"));
        h->addWidget(none);
        connect(none, &QToolButton::clicked, none, [set, value] {
            if (value.isValid())
                set(QColor());
        });
    }
    h->addStretch();
    m_layout->addRow(label, row);
}

void ObjectInspector::addButton(const QString &key, const QString &label,
                                const std::function<void()> &clicked)
{
    auto *button = new QPushButton(label, m_form);
    button->setObjectName(key);
    connect(button, &QPushButton::clicked, button, [clicked] { clicked(); });
    m_layout->addRow(QString(), button);
}

void ObjectInspector::addFont(const ReportFont &font)
{
    auto *family = new QFontComboBox(m_form);
    family->setObjectName(QStringLiteral("font.family"));
    family->setCurrentFont(QFont(font.family));
    family->setEditText(font.family);
    connect(family, &QFontComboBox::activated, family, [this, family] {
        const QString f = family->currentText();
        change([f](ReportObject &o) { o.font.family = f; }, QStringLiteral("Yazı tipi"));
    });
    m_layout->addRow(QStringLiteral("Yazı tipi"), family);

    auto *size = new QDoubleSpinBox(m_form);
    size->setObjectName(QStringLiteral("font.size"));
    size->setRange(1, 300);
    size->setDecimals(1);
    size->setSuffix(QStringLiteral(" pt"));
    size->setKeyboardTracking(false);
    size->setValue(font.pixelSize * 72.0 / ReportUnits::unitsPerInch);
    const double shown = size->value();
    connect(size, &QDoubleSpinBox::editingFinished, size, [this, size, shown] {
        if (qAbs(size->value() - shown) < 1e-9)
            return;
        const double px = std::round(size->value() * ReportUnits::unitsPerInch / 72.0);
        change([px](ReportObject &o) { o.font.pixelSize = px; }, QStringLiteral("Yazı boyutu"));
    });
    m_layout->addRow(QStringLiteral("Boyut"), size);
    addBool(QStringLiteral("font.bold"), QStringLiteral("Kalın"), font.bold, [this](bool on) {
        change([on](ReportObject &o) { o.font.bold = on; }, QStringLiteral("Kalın"));
    });
    addBool(QStringLiteral("font.italic"), QStringLiteral("İtalik"), font.italic, [this](bool on) {
        change([on](ReportObject &o) { o.font.italic = on; }, QStringLiteral("İtalik"));
    });
    addBool(QStringLiteral("font.underline"), QStringLiteral("Altı çizili"), font.underline,
            [this](bool on) {
                change([on](ReportObject &o) { o.font.underline = on; },
                       QStringLiteral("Altı çizili"));
            });
    addColor(QStringLiteral("font.color"), QStringLiteral("Yazı rengi"), font.color, false,
             [this](const QColor &c) {
                 change([c](ReportObject &o) { o.font.color = c; }, QStringLiteral("Yazı rengi"));
             });
}

void ObjectInspector::addFrame(const ReportFrame &frame)
{
    const struct
    {
        int side;
        const char *key;
        const char *label;
    } sides[] = {{ReportFrame::Left, "frame.left", "Sol çerçeve"},
                 {ReportFrame::Right, "frame.right", "Sağ çerçeve"},
                 {ReportFrame::Top, "frame.top", "Üst çerçeve"},
                 {ReportFrame::Bottom, "frame.bottom", "Alt çerçeve"}};
    for (const auto &s : sides) {
        const int side = s.side;
        addBool(QString::fromLatin1(s.key), QString::fromUtf8(s.label), frame.sides & side,
                [this, side](bool on) {
                    change(
                        [side, on](ReportObject &o) {
                            o.frame.sides = on ? (o.frame.sides | side) : (o.frame.sides & ~side);
                        },
                        QStringLiteral("Çerçeve"));
                });
    }
    addColor(QStringLiteral("frame.color"), QStringLiteral("Çerçeve rengi"), frame.color, false,
             [this](const QColor &c) {
                 change([c](ReportObject &o) { o.frame.color = c; }, QStringLiteral("Çerçeve"));
             });
    auto *width = new QDoubleSpinBox(m_form);
    width->setObjectName(QStringLiteral("frame.width"));
    width->setRange(0, 20);
    width->setDecimals(1);
    width->setKeyboardTracking(false);
    width->setValue(frame.width);
    const double shown = width->value();
    connect(width, &QDoubleSpinBox::editingFinished, width, [this, width, shown] {
        const double v = width->value();
        if (qAbs(v - shown) > 1e-9)
            change([v](ReportObject &o) { o.frame.width = v; }, QStringLiteral("Çerçeve"));
    });
    m_layout->addRow(QStringLiteral("Çerçeve kalınlığı"), width);
}

void ObjectInspector::addDataField(const ReportObject &o)
{
    // A text that is exactly one field shows it; choosing one makes the text that field
    QString dataSet, field;
    static const QRegularExpression one(QStringLiteral(R"re(^\[([^.\]]+)\."([^"]+)"\]$)re"));
    const auto m = one.match(o.text.trimmed());
    if (m.hasMatch()) {
        dataSet = m.captured(1);
        field = m.captured(2);
    }
    QStringList choices{QString()};
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
        for (const QString &c : it.value())
            choices << QStringLiteral("%1.%2").arg(it.key(), c);
    }
    const QString current = dataSet.isEmpty() ? QString() : dataSet + QLatin1Char('.') + field;
    addEditableChoice(QStringLiteral("dataField"), QStringLiteral("Veri alanı"), choices, current,
                      [this](const QString &choice) {
                          const QString ds = choice.section(QLatin1Char('.'), 0, 0);
                          const QString f = choice.section(QLatin1Char('.'), 1);
                          if (ds.isEmpty() || f.isEmpty())
                              return;
                          const QString text = QStringLiteral("[%1.\"%2\"]").arg(ds, f);
                          change([text](ReportObject &x) { x.text = text; },
                                 QStringLiteral("Veri alanı"));
                      });
}

void ObjectInspector::buildObject(const ObjectRef &ref)
{
    m_ref = ref;
    const ReportObject o = *m_doc->object(ref);
    m_heading->setText(QStringLiteral("%1: %2").arg(DesignerTexts::objectKindName(o.kind), o.name));
    using K = ReportObject::Kind;

    // Names are each object's own
    if (m_shared.isEmpty())
        addText(QStringLiteral("name"), QStringLiteral("Ad"), o.name, [this](const QString &v) {
            change([v](ReportObject &x) { x.name = v; }, QStringLiteral("Ad"));
        });
    addMm(QStringLiteral("left"), QStringLiteral("Sol"), o.left, [this](double v) {
        change([v](ReportObject &x) { x.left = v; }, QStringLiteral("Konum"));
    });
    addMm(QStringLiteral("top"), QStringLiteral("Üst"), o.top, [this](double v) {
        change([v](ReportObject &x) { x.top = v; }, QStringLiteral("Konum"));
    });
    addMm(QStringLiteral("width"), QStringLiteral("Genişlik"), o.width, [this](double v) {
        change([v](ReportObject &x) { x.width = qMax(0.0, v); }, QStringLiteral("Boyut"));
    });
    addMm(QStringLiteral("height"), QStringLiteral("Yükseklik"), o.height, [this](double v) {
        change([v](ReportObject &x) { x.height = qMax(0.0, v); }, QStringLiteral("Boyut"));
    });
    addBool(QStringLiteral("visible"), QStringLiteral("Görünür"), o.visible, [this](bool on) {
        change([on](ReportObject &x) { x.visible = on; }, QStringLiteral("Görünür"));
    });

    // Beyond place and size, several objects share only the properties of one kind
    for (const ObjectRef &r : m_shared) {
        if (m_doc->object(r)->kind != o.kind)
            return;
    }
    const bool isText = o.kind == K::Memo || o.kind == K::SysMemo;
    if (m_shared.isEmpty() && (isText || o.kind == K::RichText || o.kind == K::Barcode)) {
        addText(
            QStringLiteral("text"), QStringLiteral("Metin"), o.text,
            [this](const QString &v) {
                change([v](ReportObject &x) { x.text = v; }, QStringLiteral("Metin"));
            },
            true);
    }
    if (isText) {
        if (m_shared.isEmpty()) {
            addButton(QStringLiteral("editMemo"), QStringLiteral("Düzenle..."),
                      [this] { emit memoEditorRequested(); });
            addDataField(o);
        }
        addFont(o.font);
        addChoice(QStringLiteral("hAlign"), QStringLiteral("Yatay hizalama"),
                  {QStringLiteral("Sola"), QStringLiteral("Sağa"), QStringLiteral("Ortaya"),
                   QStringLiteral("İki yana")},
                  int(o.hAlign), [this](int i) {
                      change([i](ReportObject &x) { x.hAlign = ReportObject::HAlign(i); },
                             QStringLiteral("Hizalama"));
                  });
        addChoice(QStringLiteral("vAlign"), QStringLiteral("Dikey hizalama"),
                  {QStringLiteral("Üste"), QStringLiteral("Alta"), QStringLiteral("Ortaya")},
                  int(o.vAlign), [this](int i) {
                      change([i](ReportObject &x) { x.vAlign = ReportObject::VAlign(i); },
                             QStringLiteral("Hizalama"));
                  });
        addBool(QStringLiteral("wordWrap"), QStringLiteral("Sözcük kaydır"), o.wordWrap,
                [this](bool on) {
                    change([on](ReportObject &x) { x.wordWrap = on; },
                           QStringLiteral("Sözcük kaydır"));
                });
        addChoice(QStringLiteral("stretchMode"), QStringLiteral("Uzama"),
                  {QStringLiteral("Uzamaz"), QStringLiteral("Metne göre"),
                   QStringLiteral("Bant yüksekliğine")},
                  int(o.stretchMode), [this](int i) {
                      change([i](ReportObject &x) { x.stretchMode = ReportObject::StretchMode(i); },
                             QStringLiteral("Uzama"));
                  });
        addDisplayFormat(o.displayFormat);
    }
    if (o.kind == K::Shape) {
        addChoice(QStringLiteral("shape"), QStringLiteral("Şekil"),
                  {QStringLiteral("Dikdörtgen"), QStringLiteral("Yuvarlak köşeli dikdörtgen"),
                   QStringLiteral("Elips"), QStringLiteral("Üçgen"),
                   QStringLiteral("Eşkenar dörtgen"), QStringLiteral("Çapraz 1"),
                   QStringLiteral("Çapraz 2")},
                  int(o.shape), [this](int i) {
                      change([i](ReportObject &x) { x.shape = ReportObject::ShapeKind(i); },
                             QStringLiteral("Şekil"));
                  });
    }
    if (o.kind == K::Picture) {
        addButton(QStringLiteral("picture.load"), QStringLiteral("Resim yükle..."), [this] {
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("Resim seç"), QString(), DesignerTexts::pictureFilter());
            if (path.isEmpty())
                return;
            const QByteArray png = PictureDecoder::encodePng(QImageReader(path).read());
            change([png](ReportObject &x) { x.pictureData = png; }, QStringLiteral("Resim"));
        });
        addBool(QStringLiteral("keepAspectRatio"), QStringLiteral("Oranı koru"), o.keepAspectRatio,
                [this](bool on) {
                    change([on](ReportObject &x) { x.keepAspectRatio = on; },
                           QStringLiteral("Resim"));
                });
        addBool(QStringLiteral("stretched"), QStringLiteral("Sığdır"), o.stretched,
                [this](bool on) {
                    change([on](ReportObject &x) { x.stretched = on; }, QStringLiteral("Resim"));
                });
        addBool(QStringLiteral("center"), QStringLiteral("Ortala"), o.center, [this](bool on) {
            change([on](ReportObject &x) { x.center = on; }, QStringLiteral("Resim"));
        });
    }
    if (o.kind == K::CheckBox) {
        addBool(QStringLiteral("checked"), QStringLiteral("İşaretli"), o.checked, [this](bool on) {
            change([on](ReportObject &x) { x.checked = on; }, QStringLiteral("Onay kutusu"));
        });
        addChoice(QStringLiteral("checkStyle"), QStringLiteral("İşaret"),
                  {QStringLiteral("Çarpı"), QStringLiteral("Onay")}, int(o.checkStyle),
                  [this](int i) {
                      change([i](ReportObject &x) { x.checkStyle = ReportObject::CheckStyle(i); },
                             QStringLiteral("Onay kutusu"));
                  });
    }
    if (o.kind == K::CheckBox || o.kind == K::Barcode) {
        addText(QStringLiteral("expression"), QStringLiteral("İfade"), o.expression,
                [this](const QString &v) {
                    change([v](ReportObject &x) { x.expression = v; }, QStringLiteral("İfade"));
                });
    }
    if (o.kind == K::Barcode) {
        const QStringList types{QStringLiteral("bcCode128"), QStringLiteral("bcCodeEAN13"),
                                QStringLiteral("bcCodeQR")};
        addChoice(QStringLiteral("barType"), QStringLiteral("Barkod türü"),
                  {QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("QR")},
                  qMax(0, int(types.indexOf(o.barType))), [this, types](int i) {
                      const QString t = types[i];
                      change([t](ReportObject &x) { x.barType = t; }, QStringLiteral("Barkod"));
                  });
        addBool(QStringLiteral("showText"), QStringLiteral("Metni göster"), o.showText,
                [this](bool on) {
                    change([on](ReportObject &x) { x.showText = on; }, QStringLiteral("Barkod"));
                });
    }
    if (o.kind == K::Gradient) {
        addColor(QStringLiteral("gradientBegin"), QStringLiteral("Başlangıç rengi"),
                 o.gradientBegin, false, [this](const QColor &c) {
                     change([c](ReportObject &x) { x.gradientBegin = c; },
                            QStringLiteral("Renk geçişi"));
                 });
        addColor(QStringLiteral("gradientEnd"), QStringLiteral("Bitiş rengi"), o.gradientEnd, false,
                 [this](const QColor &c) {
                     change([c](ReportObject &x) { x.gradientEnd = c; },
                            QStringLiteral("Renk geçişi"));
                 });
        addChoice(
            QStringLiteral("gradientStyle"), QStringLiteral("Yön"),
            {QStringLiteral("Yatay"), QStringLiteral("Dikey"), QStringLiteral("Eliptik"),
             QStringLiteral("Dikdörtgen"), QStringLiteral("Dikey ortadan"),
             QStringLiteral("Yatay ortadan")},
            int(o.gradientStyle), [this](int i) {
                change([i](ReportObject &x) { x.gradientStyle = ReportObject::GradientStyle(i); },
                       QStringLiteral("Renk geçişi"));
            });
    }
    if (o.kind == K::Chart || o.kind == K::CrossTab) {
        addEditableChoice(QStringLiteral("dataSet"), QStringLiteral("Veri kümesi"),
                          {QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Firma")}, o.dataSetName,
                          [this](const QString &v) {
                              change([v](ReportObject &x) { x.dataSetName = v; },
                                     QStringLiteral("Veri kümesi"));
                          });
        const QStringList cols = m_columns.value(o.dataSetName);
        auto field = [&](const QString &key, const QString &label, const QString &value,
                         QString ReportObject::*member) {
            addEditableChoice(key, label, cols, value, [this, member](const QString &v) {
                change([v, member](ReportObject &x) { x.*member = v; }, QStringLiteral("Alan"));
            });
        };
        if (o.kind == K::Chart) {
            addChoice(QStringLiteral("chartKind"), QStringLiteral("Grafik türü"),
                      {QStringLiteral("Çubuk"), QStringLiteral("Çizgi"), QStringLiteral("Pasta")},
                      int(o.chartKind), [this](int i) {
                          change([i](ReportObject &x) { x.chartKind = ReportObject::ChartKind(i); },
                                 QStringLiteral("Grafik"));
                      });
            field(QStringLiteral("categoryField"), QStringLiteral("Kategori alanı"),
                  o.categoryField, &ReportObject::categoryField);
            field(QStringLiteral("valueField"), QStringLiteral("Değer alanı"), o.valueField,
                  &ReportObject::valueField);
            addText(QStringLiteral("text"), QStringLiteral("Başlık"), o.text,
                    [this](const QString &v) {
                        change([v](ReportObject &x) { x.text = v; }, QStringLiteral("Başlık"));
                    });
        } else {
            field(QStringLiteral("rowField"), QStringLiteral("Satır alanı"), o.rowField,
                  &ReportObject::rowField);
            field(QStringLiteral("columnField"), QStringLiteral("Sütun alanı"), o.columnField,
                  &ReportObject::columnField);
            field(QStringLiteral("cellField"), QStringLiteral("Hücre alanı (toplam)"), o.cellField,
                  &ReportObject::cellField);
        }
    }
    if (o.kind != K::Line && o.kind != K::Gradient)
        addColor(QStringLiteral("fillColor"), QStringLiteral("Dolgu rengi"), o.fillColor, true,
                 [this](const QColor &c) {
                     change([c](ReportObject &x) { x.fillColor = c; }, QStringLiteral("Dolgu"));
                 });
    if (o.kind == K::Line || o.kind == K::Shape) {
        addColor(QStringLiteral("frame.color"), QStringLiteral("Çizgi rengi"), o.frame.color, false,
                 [this](const QColor &c) {
                     change([c](ReportObject &x) { x.frame.color = c; }, QStringLiteral("Çizgi"));
                 });
    } else {
        addFrame(o.frame);
    }
}

void ObjectInspector::buildBand(int index)
{
    const ReportBand b = *m_doc->band(index);
    m_heading->setText(QStringLiteral("%1: %2").arg(DesignerTexts::bandKindName(b.kind), b.name));
    auto bandChange = [this, index](const std::function<void(ReportBand &)> &c,
                                    const QString &label) { m_doc->changeBand(index, c, label); };
    addText(QStringLiteral("name"), QStringLiteral("Ad"), b.name, [bandChange](const QString &v) {
        bandChange([v](ReportBand &x) { x.name = v; }, QStringLiteral("Ad"));
    });
    addMm(QStringLiteral("height"), QStringLiteral("Yükseklik"), b.height,
          [this, index](double v) { m_doc->setBandHeight(index, v); });
    if (b.kind == ReportBand::Kind::MasterData) {
        addChoice(QStringLiteral("dataSet"), QStringLiteral("Veri kümesi"),
                  {QStringLiteral("(yok)"), QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Firma")},
                  b.dataSetName.compare(QLatin1String("Fr_Rapor"), Qt::CaseInsensitive) == 0   ? 1
                  : b.dataSetName.compare(QLatin1String("Fr_Firma"), Qt::CaseInsensitive) == 0 ? 2
                                                                                               : 0,
                  [this, index](int i) {
                      m_doc->setBandDataSet(index, i == 1   ? QStringLiteral("Fr_Rapor")
                                                   : i == 2 ? QStringLiteral("Fr_Firma")
                                                            : QString());
                  });
    }
    if (b.kind == ReportBand::Kind::GroupHeader) {
        addText(QStringLiteral("condition"), QStringLiteral("Koşul"), b.condition,
                [bandChange](const QString &v) {
                    bandChange([v](ReportBand &x) { x.condition = v; }, QStringLiteral("Koşul"));
                });
    }
    addBool(QStringLiteral("stretched"), QStringLiteral("Uzayabilir"), b.stretched,
            [bandChange](bool on) {
                bandChange([on](ReportBand &x) { x.stretched = on; }, QStringLiteral("Uzayabilir"));
            });
    addBool(QStringLiteral("startNewPage"), QStringLiteral("Yeni sayfada başla"), b.startNewPage,
            [bandChange](bool on) {
                bandChange([on](ReportBand &x) { x.startNewPage = on; },
                           QStringLiteral("Yeni sayfa"));
            });
    // The switches preparation honours, each shown on the bands it applies to
    auto flag = [&](const QString &key, const QString &label, bool value,
                    bool ReportBand::*member) {
        addBool(key, label, value, [bandChange, member, label](bool on) {
            bandChange([on, member](ReportBand &x) { x.*member = on; }, label);
        });
    };
    flag(QStringLiteral("visible"), QStringLiteral("Görünür"), b.visible, &ReportBand::visible);
    using K = ReportBand::Kind;
    if (b.kind == K::PageHeader || b.kind == K::PageFooter)
        flag(QStringLiteral("printOnFirstPage"), QStringLiteral("İlk sayfada yazdır"),
             b.printOnFirstPage, &ReportBand::printOnFirstPage);
    if (b.kind == K::PageFooter)
        flag(QStringLiteral("printOnLastPage"), QStringLiteral("Son sayfada yazdır"),
             b.printOnLastPage, &ReportBand::printOnLastPage);
    if (b.kind == K::Header || b.kind == K::GroupHeader)
        flag(QStringLiteral("reprintOnNewPage"), QStringLiteral("Her sayfada yinele"),
             b.reprintOnNewPage, &ReportBand::reprintOnNewPage);
    if (b.kind == K::MasterData) {
        flag(QStringLiteral("printIfDetailEmpty"), QStringLiteral("Veri yoksa da yazdır"),
             b.printIfDetailEmpty, &ReportBand::printIfDetailEmpty);
        auto *rows = new QSpinBox(m_form);
        rows->setObjectName(QStringLiteral("rowCount"));
        rows->setRange(0, 100000);
        rows->setValue(b.rowCount);
        rows->setKeyboardTracking(false);
        rows->setToolTip(QStringLiteral("Veri kümesi seçilmemişse yazdırılacak satır sayısı"));
        const int shown = b.rowCount;
        connect(rows, &QSpinBox::editingFinished, rows, [rows, bandChange, shown] {
            const int v = rows->value();
            if (v != shown)
                bandChange([v](ReportBand &x) { x.rowCount = v; }, QStringLiteral("Satır sayısı"));
        });
        m_layout->addRow(QStringLiteral("Satır sayısı"), rows);
    }
}

void ObjectInspector::addDisplayFormat(const DisplayFormat &current)
{
    // A list of ready forms, each with how it prints, and the form itself to type
    QStringList items{QStringLiteral("Özel")};
    for (const DisplayFormats::Preset &p : DisplayFormats::presets())
        items.append(QStringLiteral("%1: %2").arg(p.label, DisplayFormats::sample(p.format)));
    addChoice(QStringLiteral("displayFormat.preset"), QStringLiteral("Hazır biçim"), items,
              DisplayFormats::indexOf(current) + 1, [this](int i) {
                  if (i <= 0)
                      return;
                  const DisplayFormat f = DisplayFormats::presets().value(i - 1).format;
                  change([f](ReportObject &x) { x.displayFormat = f; },
                         QStringLiteral("Görüntü biçimi"));
              });
    addChoice(QStringLiteral("displayFormat.kind"), QStringLiteral("Görüntü biçimi"),
              {QStringLiteral("Metin"), QStringLiteral("Sayı"), QStringLiteral("Tarih/Saat"),
               QStringLiteral("Mantıksal")},
              int(current.kind), [this](int i) {
                  change([i](ReportObject &x) { x.displayFormat.kind = DisplayFormat::Kind(i); },
                         QStringLiteral("Görüntü biçimi"));
              });
    addText(QStringLiteral("displayFormat.format"), QStringLiteral("Biçim"), current.formatString,
            [this](const QString &v) {
                change([v](ReportObject &x) { x.displayFormat.formatString = v; },
                       QStringLiteral("Görüntü biçimi"));
            });
    // Plain text prints as it is: nothing to show
    if (current.kind == DisplayFormat::Kind::Text)
        return;
    auto *sample = new QLabel(DisplayFormats::sample(current), m_form);
    sample->setObjectName(QStringLiteral("displayFormat.sample"));
    sample->setStyleSheet(QStringLiteral("color:#1F4E79;"));
    m_layout->addRow(QStringLiteral("Örnek"), sample);
    // The sample follows what is typed before it is kept
    auto *edit = m_form->findChild<QLineEdit *>(QStringLiteral("displayFormat.format"));
    connect(edit, &QLineEdit::textEdited, sample, [sample, current](const QString &typed) {
        DisplayFormat f = current;
        f.formatString = typed;
        sample->setText(DisplayFormats::sample(f));
    });
}

void ObjectInspector::buildPage()
{
    const ReportPage p = m_doc->page();
    m_heading->setText(QStringLiteral("Sayfa: %1").arg(p.name));
    auto mm = [this](const QString &key, const QString &label, double value,
                     double ReportPage::*member) {
        auto *spin = new QDoubleSpinBox(m_form);
        spin->setObjectName(key);
        spin->setRange(0, 5000);
        spin->setDecimals(1);
        spin->setSuffix(QStringLiteral(" mm"));
        spin->setKeyboardTracking(false);
        spin->setValue(value);
        connect(spin, &QDoubleSpinBox::editingFinished, spin, [this, spin, member, value] {
            const double v = spin->value();
            if (qAbs(v - value) <= 1e-9)
                return;
            const bool paper =
                member == &ReportPage::paperWidth || member == &ReportPage::paperHeight;
            m_doc->changePage(
                [v, member, paper](ReportPage &x) {
                    x.*member = v;
                    if (paper) {
                        x.landscape = x.paperWidth > x.paperHeight;
                        PaperSizes::apply(PaperSizes::indexOf(x), x);
                    }
                },
                QStringLiteral("Sayfa"));
        });
        m_layout->addRow(label, spin);
    };
    QStringList paperNames;
    for (const PaperSizes::Paper &paper : PaperSizes::papers())
        paperNames.append(paper.name);
    addChoice(QStringLiteral("paperSize"), QStringLiteral("Kağıt"), paperNames,
              PaperSizes::indexOf(p), [this](int i) {
                  m_doc->changePage([i](ReportPage &x) { PaperSizes::apply(i, x); },
                                    QStringLiteral("Kağıt"));
              });
    addChoice(QStringLiteral("orientation"), QStringLiteral("Yön"),
              {QStringLiteral("Dikey"), QStringLiteral("Yatay")}, p.landscape ? 1 : 0,
              [this](int i) {
                  m_doc->changePage([i](ReportPage &x) { PaperSizes::setLandscape(i == 1, x); },
                                    QStringLiteral("Sayfa yönü"));
              });
    // Measures typed in by hand make the paper a custom one unless they match a listed paper
    mm(QStringLiteral("paperWidth"), QStringLiteral("Kağıt genişliği"), p.paperWidth,
       &ReportPage::paperWidth);
    mm(QStringLiteral("paperHeight"), QStringLiteral("Kağıt yüksekliği"), p.paperHeight,
       &ReportPage::paperHeight);
    mm(QStringLiteral("leftMargin"), QStringLiteral("Sol kenar"), p.leftMargin,
       &ReportPage::leftMargin);
    mm(QStringLiteral("rightMargin"), QStringLiteral("Sağ kenar"), p.rightMargin,
       &ReportPage::rightMargin);
    mm(QStringLiteral("topMargin"), QStringLiteral("Üst kenar"), p.topMargin,
       &ReportPage::topMargin);
    mm(QStringLiteral("bottomMargin"), QStringLiteral("Alt kenar"), p.bottomMargin,
       &ReportPage::bottomMargin);
}
