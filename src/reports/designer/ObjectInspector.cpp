/*
 * Builds the property panel beside the report designer. Whenever the document reports a change or
 * a new selection, it throws away its form and builds a new one for one object, for several
 * objects, for the selected band or for the page. Object rows come from one static table of
 * ObjectProperty entries. Each entry holds a getter and setter pair, a filter on object kinds and
 * a rule for multiple selections, and addProperty turns it into an editor through the add*
 * helpers. Each editor calls its setter only when the value differs from the one shown at build
 * time. Object edits go through change(), which applies them to m_ref or to every object in
 * m_shared as one named undo step.
 */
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
#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// A text box for several lines that reports its text when it loses the focus
class CommitTextEdit : public QPlainTextEdit
{
public:
    // Called with the whole plain text each time the box loses the focus; when it is unset nothing
    // is reported.
    std::function<void(const QString &)> committed;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        // The base handler runs first. The callback may cause a rebuild, and rebuild only
        // schedules the old form's deletion, so this widget still exists while the callback runs.
        QPlainTextEdit::focusOutEvent(e);
        if (committed)
            committed(toPlainText());
    }
};

// A valid colour gives a filled swatch. An invalid QColor, which stands for no colour, gives a
// transparent swatch with a dashed border.
QString swatchStyle(const QColor &c)
{
    return c.isValid() ? QStringLiteral("background:%1;border:1px solid #555;").arg(c.name())
                       : QStringLiteral("background:transparent;border:1px dashed #555;");
}

using Kind = ReportObject::Kind;

// Fold expression that is true when k equals any listed kind. Each instantiation is a plain
// function, so it converts to the ObjectProperty::Kinds pointer.
template <Kind... kinds> bool only(Kind k)
{
    return ((k == kinds) || ...);
}

// True only when k differs from every listed kind. For example, allBut<K::Line, K::Shape> is false
// for a Shape and true for a Memo.
template <Kind... kinds> bool allBut(Kind k)
{
    return ((k != kinds) && ...);
}

// Enums go into the QVariant as int, so Choice editors can read them with toInt() as combo
// indexes; other types are stored as they are.
template <typename T> QVariant toVariant(const T &v)
{
    if constexpr (std::is_enum_v<T>)
        return int(v);
    else
        return QVariant::fromValue(v);
}

// The inverse of toVariant: an int from a combo index is cast back to the enum type; other types
// are read with value<T>().
template <typename T> T fromVariant(const QVariant &v)
{
    if constexpr (std::is_enum_v<T>)
        return T(v.toInt());
    else
        return v.value<T>();
}

} // namespace

// A property of the selected object(s) as one row of the inspector.
struct ObjectInspector::ObjectProperty
{
    enum class Editor {
        Text,
        Lines,       // several lines, kept when the box loses the focus
        Millimetres, // a place or size in report units, shown in mm
        Check,
        Choice,         // the value is the index of the chosen item
        EditableChoice, // the value is the text, chosen or typed
        Color,
        ColorOrNone, // with a "Yok" button for no colour
        FontFamily,
        Points, // the font's size in points, stored in pixels
        Width,  // the frame's line width
        Button, // acts; edits nothing
        Custom, // several rows built by `build`
    };
    // Who shows the row when several objects are selected
    enum class Shared { All, SameKind, None };
    using Kinds = bool (*)(ReportObject::Kind);
    using Get = std::function<QVariant(const ReportObject &)>;
    using Set = std::function<void(ReportObject &, const QVariant &)>;
    using Items = std::function<QStringList(const QHash<QString, QStringList> &columns,
                                            const ReportObject &)>;

    // get reads the property from one object as a QVariant; set writes such a value back.
    // addProperty wraps set in change() so the write becomes an undo step.
    struct Value
    {
        Get get;
        Set set;
    };

    // ObjectInspector::editor() finds the row's widget by this name. Two rows may share a key when
    // they never show together, as "text" and "frame.color" do.
    QString key; // the editor's object name
    QString caption;
    Editor editor;
    QString undo = {};     // the undo step's name
    Kinds kinds = nullptr; // none: every kind
    // With SameKind the row hides when the selection mixes kinds; with None it hides for any
    // multiple selection.
    Shared shared = Shared::SameKind;
    // Left empty for Button and Custom rows, which act through build instead.
    Value value = {};
    // Called with the document's column lists and the first selected object, so field choices can
    // depend on that object's data set.
    Items items = {}; // Choice, EditableChoice
    // What a Button does when clicked; what rows a Custom property adds
    std::function<void(ObjectInspector &, const ReportObject &)> build = {};
};

// The heading label stays for the panel's life; the scroll area's widget is the form, which each
// rebuild replaces.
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
    // Both signals rebuild the whole form, so after an edit the shown values are read again from
    // the document rather than kept in the widgets.
    connect(doc, &DesignDocument::changed, this, &ObjectInspector::rebuild);
    connect(doc, &DesignDocument::selectionChanged, this, &ObjectInspector::rebuild);
    // Fills the panel once before any signal arrives.
    rebuild();
}

// Looks the editor up by object name in the current form. For colours the swatch button carries
// the key, and a row hidden for this selection gives null.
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
        // Hidden at once so the old form vanishes from view right away.
        old->hide();
        // Deletion waits for the event loop, after the signal handler of the editor has returned;
        // deleting the form here would free that editor while it is still running.
        old->deleteLater();
    }
    m_form = new QWidget;
    m_layout = new QFormLayout(m_form);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QList<ObjectRef> &sel = m_doc->selection();
    // Cleared first so that a single selection routes change() to m_ref alone; only the
    // multiple-selection branch fills it again.
    m_shared.clear();
    // The first selected object must still exist in the document; otherwise the panel falls back
    // to the band or the page.
    if (sel.size() == 1 && m_doc->object(sel.first())) {
        buildObject(sel.first());
    } else if (sel.size() > 1 && m_doc->object(sel.first())) {
        // What the objects have in common is edited for all of them at once, shown with the
        // values of the first
        m_shared = sel;
        buildObject(sel.first());
        // Replaces the heading that buildObject set from the first object; three selected objects
        // show "3 nesne seçili".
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
    // The form is handed over only when all its rows exist; the scroll area resizes it to the
    // panel's width.
    m_scroll->setWidget(m_form);
}

// One undo step either way. An empty m_shared means a single object at m_ref; otherwise the same
// change and label go to every selected object in one call.
void ObjectInspector::change(const ObjectChange &c, const QString &label)
{
    if (m_shared.isEmpty())
        m_doc->changeObject(m_ref, c, label);
    else
        m_doc->changeObjects(m_shared, c, label);
}

// A number row whose setter runs only when the clerk leaves the box with a different value.
// editingFinished fires on Enter and on focus loss.
void ObjectInspector::addNumber(const QString &key, const QString &label, double value,
                                double minimum, double maximum, const QString &suffix,
                                const std::function<void(double)> &set)
{
    auto *spin = new QDoubleSpinBox(m_form);
    spin->setObjectName(key);
    spin->setRange(minimum, maximum);
    spin->setDecimals(1);
    spin->setSuffix(suffix);
    // The spin box emits no value changes for each typed digit, only when typing ends.
    spin->setKeyboardTracking(false);
    spin->setValue(value);
    // Only a value the clerk changed is a step to undo
    const double shown = spin->value();
    connect(spin, &QDoubleSpinBox::editingFinished, spin, [spin, set, shown] {
        // The tolerance absorbs floating-point noise from rounding, so an untouched value never
        // counts as a change.
        if (qAbs(spin->value() - shown) > 1e-9)
            set(spin->value());
    });
    m_layout->addRow(label, spin);
}

void ObjectInspector::addMm(const QString &key, const QString &label, double units,
                            const std::function<void(double)> &set)
{
    // Report units are shown in millimetres within ±10000 mm. A typed value goes back through
    // fromMm and DesignDocument::tidy before the setter sees it.
    addNumber(key, label, ReportUnits::toMm(units), -10000, 10000, QStringLiteral(" mm"),
              [set](double mm) { set(DesignDocument::tidy(ReportUnits::fromMm(mm))); });
}

void ObjectInspector::addText(const QString &key, const QString &label, const QString &value,
                              const std::function<void(const QString &)> &set, bool multiLine)
{
    if (multiLine) {
        // Multi-line texts are kept only on focus loss, because Enter inserts a new line instead
        // of finishing the edit.
        auto *edit = new CommitTextEdit(m_form);
        edit->setObjectName(key);
        edit->setPlainText(value);
        edit->setFixedHeight(70);
        // Compares against the text from build time, so leaving the box untouched adds no undo
        // step.
        edit->committed = [set, value](const QString &text) {
            if (text != value)
                set(text);
        };
        m_layout->addRow(label, edit);
        return;
    }
    auto *edit = new QLineEdit(value, m_form);
    edit->setObjectName(key);
    // Fires on Enter and on focus loss; the comparison with the build-time value keeps an
    // unchanged text from becoming a step.
    connect(edit, &QLineEdit::editingFinished, edit, [edit, set, value] {
        if (edit->text() != value)
            set(edit->text());
    });
    m_layout->addRow(label, edit);
}

void ObjectInspector::addBool(const QString &key, const QString &label, bool value,
                              const std::function<void(bool)> &set)
{
    // The caption sits on the checkbox itself, so the form row gets an empty label.
    auto *box = new QCheckBox(label, m_form);
    box->setObjectName(key);
    // Set before the signal is connected, so building the form never calls the setter.
    box->setChecked(value);
    // toggled also fires for changes made in code, which is why the initial state is set before
    // connecting.
    connect(box, &QCheckBox::toggled, box, [set](bool on) { set(on); });
    m_layout->addRow(QString(), box);
}

void ObjectInspector::addChoice(const QString &key, const QString &label, const QStringList &items,
                                int current, const std::function<void(int)> &set)
{
    auto *combo = new QComboBox(m_form);
    combo->setObjectName(key);
    combo->addItems(items);
    // The current index is set before connecting. activated fires only for a choice by the user,
    // even a choice of the same item again.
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
    // Picking an item from the list ends here.
    connect(combo, &QComboBox::activated, combo, [combo, set, current] {
        if (combo->currentText() != current)
            set(combo->currentText());
    });
    // A typed text ends here on Enter or focus loss. Both paths compare with the build-time text,
    // so an untouched combo adds no step.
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
    // The key goes on the swatch button, not on the row, so editor(key) returns the button.
    button->setObjectName(key);
    button->setFixedSize(40, 20);
    button->setStyleSheet(swatchStyle(value));
    // The tooltip shows the colour's name, or "Yok" for an invalid colour.
    button->setToolTip(value.isValid() ? value.name() : QStringLiteral("Yok"));
    h->addWidget(button);
    connect(button, &QToolButton::clicked, button, [this, value, set, label] {
        const QColor c =
            QColorDialog::getColor(value.isValid() ? value : QColor(Qt::white), this, label);
        // An invalid result means the dialog was cancelled; picking the same colour adds no step
        // either.
        if (c.isValid() && c != value)
            set(c);
    });
    if (allowNone) {
        auto *none = new QToolButton(row);
        none->setText(QStringLiteral("Yok"));
        h->addWidget(none);
        connect(none, &QToolButton::clicked, none, [set, value] {
            // Clearing only acts when a colour exists, so clicking "Yok" on an already empty
            // colour adds no step.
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
    // The stored function runs on each click; the button edits no value of its own.
    connect(button, &QPushButton::clicked, button, [clicked] { clicked(); });
    m_layout->addRow(QString(), button);
}

void ObjectInspector::addDataField(const ReportObject &o)
{
    // A text that is exactly one field shows it; choosing one makes the text that field
    QString dataSet, field;
    // Matches a text that is exactly one field reference. For example, [Fr_Rapor."Tutar"] gives
    // data set Fr_Rapor and field Tutar. The set part may hold no dot or closing bracket, and the
    // field may hold no quote.
    static const QRegularExpression one(QStringLiteral(R"re(^\[([^.\]]+)\."([^"]+)"\]$)re"));
    // Trimmed, so spaces or line breaks around the reference still count as one field.
    const auto m = one.match(o.text.trimmed());
    if (m.hasMatch()) {
        dataSet = m.captured(1);
        field = m.captured(2);
    }
    // The empty first item stands for texts that are not a single field.
    QStringList choices{QString()};
    // Every column of every data set becomes a "set.column" item; the order follows the QHash
    // iteration.
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
        for (const QString &c : it.value())
            choices << QStringLiteral("%1.%2").arg(it.key(), c);
    }
    // Stays empty when the text did not match, so the combo shows the blank item.
    const QString current = dataSet.isEmpty() ? QString() : dataSet + QLatin1Char('.') + field;
    addEditableChoice(QStringLiteral("dataField"), QStringLiteral("Veri alanı"), choices, current,
                      [this](const QString &choice) {
                          // Splits at the first dot only. For example, "A.b.c" gives data set "A"
                          // and field "b.c", because section 1 runs to the end.
                          const QString ds = choice.section(QLatin1Char('.'), 0, 0);
                          const QString f = choice.section(QLatin1Char('.'), 1);
                          // The blank item, or typed text without a dot or with nothing after it,
                          // leaves the object unchanged.
                          if (ds.isEmpty() || f.isEmpty())
                              return;
                          // Writes the reference in the same form the pattern above reads, so the
                          // next rebuild shows the chosen field.
                          const QString text = QStringLiteral("[%1.\"%2\"]").arg(ds, f);
                          change([text](ReportObject &x) { x.text = text; },
                                 QStringLiteral("Veri alanı"));
                      });
}

// The rows in the order they are shown. A property is one row here; its editor kind decides
// how it is shown and when its change becomes an undo step.
const QList<ObjectInspector::ObjectProperty> &ObjectInspector::objectProperties()
{
    using P = ObjectProperty;
    using E = P::Editor;
    using S = P::Shared;
    using K = ReportObject::Kind;
    using O = ReportObject;
    // constexpr function pointers, so the table below can reuse one kind filter on many rows.
    constexpr P::Kinds text = only<K::Memo, K::SysMemo>;
    constexpr P::Kinds chartOrCrossTab = only<K::Chart, K::CrossTab>;
    constexpr P::Kinds framed = allBut<K::Line, K::Shape>;
    // Makes a getter and setter pair from a pointer to a member of ReportObject. T is the member's
    // own type, so fromVariant knows what to convert to.
    auto member = [](auto O::*m) {
        using T = std::remove_reference_t<decltype(std::declval<O &>().*m)>;
        return P::Value{[m](const O &o) { return toVariant(o.*m); },
                        [m](O &o, const QVariant &v) { o.*m = fromVariant<T>(v); }};
    };
    // The same as member, but for fields of the object's font.
    auto fontMember = [](auto ReportFont::*m) {
        using T = std::remove_reference_t<decltype(std::declval<ReportFont &>().*m)>;
        return P::Value{[m](const O &o) { return toVariant(o.font.*m); },
                        [m](O &o, const QVariant &v) { o.font.*m = fromVariant<T>(v); }};
    };
    // The setter clamps below at zero: typing -3 mm for a width stores 0.
    auto atLeastZero = [](double O::*m) {
        return P::Value{[m](const O &o) { return o.*m; },
                        [m](O &o, const QVariant &v) { o.*m = qMax(0.0, v.toDouble()); }};
    };
    // The getter tests one bit of frame.sides. The setter ORs the bit in when checked and masks it
    // out when unchecked, so the other sides stay as they were.
    auto frameSide = [](int side) {
        return P::Value{[side](const O &o) { return bool(o.frame.sides & side); },
                        [side](O &o, const QVariant &v) {
                            o.frame.sides =
                                v.toBool() ? (o.frame.sides | side) : (o.frame.sides & ~side);
                        }};
    };
    // For lists that do not depend on the data or on the object.
    auto fixed = [](const QStringList &items) {
        return [items](const QHash<QString, QStringList> &, const O &) { return items; };
    };
    // The columns of the data set the object (the first selected) reads
    const P::Items columns = [](const QHash<QString, QStringList> &all, const O &o) {
        // An object whose data set is unknown gets an empty list, from the default of
        // QHash::value.
        return all.value(o.dataSetName);
    };
    // A line and a shape are drawn in their frame's colour; other objects' frames have it too
    const P::Value frameColor{[](const O &o) { return toVariant(o.frame.color); },
                              [](O &o, const QVariant &v) { o.frame.color = v.value<QColor>(); }};
    // The position in this list is the stored choice. Its order must match the captions on the
    // barType row, and an unknown barType shows as the first item.
    static const QStringList barTypes{u"bcCode128"_s, u"bcCodeEAN13"_s, u"bcCodeQR"_s};

    // Built once, on first use; every rebuild walks the same rows in this order.
    static const QList<P> properties{
        // Names are each object's own
        {u"name"_s, u"Ad"_s, E::Text, u"Ad"_s, nullptr, S::None, member(&O::name)},
        {u"left"_s, u"Sol"_s, E::Millimetres, u"Konum"_s, nullptr, S::All, member(&O::left)},
        {u"top"_s, u"Üst"_s, E::Millimetres, u"Konum"_s, nullptr, S::All, member(&O::top)},
        {u"width"_s, u"Genişlik"_s, E::Millimetres, u"Boyut"_s, nullptr, S::All,
         atLeastZero(&O::width)},
        {u"height"_s, u"Yükseklik"_s, E::Millimetres, u"Boyut"_s, nullptr, S::All,
         atLeastZero(&O::height)},
        {u"visible"_s, u"Görünür"_s, E::Check, u"Görünür"_s, nullptr, S::All, member(&O::visible)},
        // Beyond place and size, several objects share only the properties of one kind
        {u"text"_s, u"Metin"_s, E::Lines, u"Metin"_s,
         only<K::Memo, K::SysMemo, K::RichText, K::Barcode>, S::None, member(&O::text)},
        {.key = u"editMemo"_s,
         .caption = u"Düzenle..."_s,
         .editor = E::Button,
         .kinds = text,
         .shared = S::None,
         .build = [](ObjectInspector &i, const O &) { emit i.memoEditorRequested(); }},
        {.key = u"dataField"_s,
         .caption = {},
         .editor = E::Custom,
         .kinds = text,
         .shared = S::None,
         .build = [](ObjectInspector &i, const O &o) { i.addDataField(o); }},
        {u"font.family"_s, u"Yazı tipi"_s, E::FontFamily, u"Yazı tipi"_s, text, S::SameKind,
         fontMember(&ReportFont::family)},
        {u"font.size"_s,
         u"Boyut"_s,
         E::Points,
         u"Yazı boyutu"_s,
         text,
         S::SameKind,
         {[](const O &o) { return o.font.pixelSize * 72.0 / ReportUnits::unitsPerInch; },
          [](O &o, const QVariant &v) {
              // Points become pixels as points × unitsPerInch / 72, rounded to a whole pixel. The
              // size shown after the rebuild can therefore differ slightly from the typed one.
              o.font.pixelSize = std::round(v.toDouble() * ReportUnits::unitsPerInch / 72.0);
          }}},
        {u"font.bold"_s, u"Kalın"_s, E::Check, u"Kalın"_s, text, S::SameKind,
         fontMember(&ReportFont::bold)},
        {u"font.italic"_s, u"İtalik"_s, E::Check, u"İtalik"_s, text, S::SameKind,
         fontMember(&ReportFont::italic)},
        {u"font.underline"_s, u"Altı çizili"_s, E::Check, u"Altı çizili"_s, text, S::SameKind,
         fontMember(&ReportFont::underline)},
        {u"font.color"_s, u"Yazı rengi"_s, E::Color, u"Yazı rengi"_s, text, S::SameKind,
         fontMember(&ReportFont::color)},
        {u"hAlign"_s, u"Yatay hizalama"_s, E::Choice, u"Hizalama"_s, text, S::SameKind,
         member(&O::hAlign), fixed({u"Sola"_s, u"Sağa"_s, u"Ortaya"_s, u"İki yana"_s})},
        {u"vAlign"_s, u"Dikey hizalama"_s, E::Choice, u"Hizalama"_s, text, S::SameKind,
         member(&O::vAlign), fixed({u"Üste"_s, u"Alta"_s, u"Ortaya"_s})},
        {u"wordWrap"_s, u"Sözcük kaydır"_s, E::Check, u"Sözcük kaydır"_s, text, S::SameKind,
         member(&O::wordWrap)},
        {u"stretchMode"_s, u"Uzama"_s, E::Choice, u"Uzama"_s, text, S::SameKind,
         member(&O::stretchMode), fixed({u"Uzamaz"_s, u"Metne göre"_s, u"Bant yüksekliğine"_s})},
        {.key = u"displayFormat"_s,
         .caption = {},
         .editor = E::Custom,
         .kinds = text,
         .build = [](ObjectInspector &i, const O &o) { i.addDisplayFormat(o.displayFormat); }},
        {u"shape"_s, u"Şekil"_s, E::Choice, u"Şekil"_s, only<K::Shape>, S::SameKind,
         member(&O::shape),
         fixed({u"Dikdörtgen"_s, u"Yuvarlak köşeli dikdörtgen"_s, u"Elips"_s, u"Üçgen"_s,
                u"Eşkenar dörtgen"_s, u"Çapraz 1"_s, u"Çapraz 2"_s})},
        {.key = u"picture.load"_s,
         .caption = u"Resim yükle..."_s,
         .editor = E::Button,
         .kinds = only<K::Picture>,
         .build =
             [](ObjectInspector &i, const O &) {
                 // The dialog is parented to the inspector and filtered by the designer's picture
                 // types.
                 const QString path = QFileDialog::getOpenFileName(&i, u"Resim seç"_s, QString(),
                                                                   DesignerTexts::pictureFilter());
                 // An empty path means the dialog was cancelled; nothing changes.
                 if (path.isEmpty())
                     return;
                 // Whatever format the file has, the stored bytes are PNG data from
                 // PictureDecoder::encodePng.
                 const QByteArray png = PictureDecoder::encodePng(QImageReader(path).read());
                 // Goes through change(), so a selection of several pictures gets the same image
                 // in one step.
                 i.change([png](O &x) { x.pictureData = png; }, u"Resim"_s);
             }},
        {u"keepAspectRatio"_s, u"Oranı koru"_s, E::Check, u"Resim"_s, only<K::Picture>, S::SameKind,
         member(&O::keepAspectRatio)},
        {u"stretched"_s, u"Sığdır"_s, E::Check, u"Resim"_s, only<K::Picture>, S::SameKind,
         member(&O::stretched)},
        {u"center"_s, u"Ortala"_s, E::Check, u"Resim"_s, only<K::Picture>, S::SameKind,
         member(&O::center)},
        {u"checked"_s, u"İşaretli"_s, E::Check, u"Onay kutusu"_s, only<K::CheckBox>, S::SameKind,
         member(&O::checked)},
        {u"checkStyle"_s, u"İşaret"_s, E::Choice, u"Onay kutusu"_s, only<K::CheckBox>, S::SameKind,
         member(&O::checkStyle), fixed({u"Çarpı"_s, u"Onay"_s})},
        {u"expression"_s, u"İfade"_s, E::Text, u"İfade"_s, only<K::CheckBox, K::Barcode>,
         S::SameKind, member(&O::expression)},
        {u"barType"_s,
         u"Barkod türü"_s,
         E::Choice,
         u"Barkod"_s,
         only<K::Barcode>,
         S::SameKind,
         {[](const O &o) { return qMax(0, int(barTypes.indexOf(o.barType))); },
          [](O &o, const QVariant &v) { o.barType = barTypes[v.toInt()]; }},
         fixed({u"Code 128"_s, u"EAN-13"_s, u"QR"_s})},
        {u"showText"_s, u"Metni göster"_s, E::Check, u"Barkod"_s, only<K::Barcode>, S::SameKind,
         member(&O::showText)},
        {u"gradientBegin"_s, u"Başlangıç rengi"_s, E::Color, u"Renk geçişi"_s, only<K::Gradient>,
         S::SameKind, member(&O::gradientBegin)},
        {u"gradientEnd"_s, u"Bitiş rengi"_s, E::Color, u"Renk geçişi"_s, only<K::Gradient>,
         S::SameKind, member(&O::gradientEnd)},
        {u"gradientStyle"_s, u"Yön"_s, E::Choice, u"Renk geçişi"_s, only<K::Gradient>, S::SameKind,
         member(&O::gradientStyle),
         fixed({u"Yatay"_s, u"Dikey"_s, u"Eliptik"_s, u"Dikdörtgen"_s, u"Dikey ortadan"_s,
                u"Yatay ortadan"_s})},
        {u"dataSet"_s, u"Veri kümesi"_s, E::EditableChoice, u"Veri kümesi"_s, chartOrCrossTab,
         S::SameKind, member(&O::dataSetName), fixed({u"Fr_Rapor"_s, u"Fr_Firma"_s})},
        {u"chartKind"_s, u"Grafik türü"_s, E::Choice, u"Grafik"_s, only<K::Chart>, S::SameKind,
         member(&O::chartKind), fixed({u"Çubuk"_s, u"Çizgi"_s, u"Pasta"_s})},
        {u"categoryField"_s, u"Kategori alanı"_s, E::EditableChoice, u"Alan"_s, only<K::Chart>,
         S::SameKind, member(&O::categoryField), columns},
        {u"valueField"_s, u"Değer alanı"_s, E::EditableChoice, u"Alan"_s, only<K::Chart>,
         S::SameKind, member(&O::valueField), columns},
        {u"text"_s, u"Başlık"_s, E::Text, u"Başlık"_s, only<K::Chart>, S::SameKind,
         member(&O::text)},
        {u"rowField"_s, u"Satır alanı"_s, E::EditableChoice, u"Alan"_s, only<K::CrossTab>,
         S::SameKind, member(&O::rowField), columns},
        {u"columnField"_s, u"Sütun alanı"_s, E::EditableChoice, u"Alan"_s, only<K::CrossTab>,
         S::SameKind, member(&O::columnField), columns},
        {u"cellField"_s, u"Hücre alanı (toplam)"_s, E::EditableChoice, u"Alan"_s, only<K::CrossTab>,
         S::SameKind, member(&O::cellField), columns},
        {u"fillColor"_s, u"Dolgu rengi"_s, E::ColorOrNone, u"Dolgu"_s, allBut<K::Line, K::Gradient>,
         S::SameKind, member(&O::fillColor)},
        {u"frame.color"_s, u"Çizgi rengi"_s, E::Color, u"Çizgi"_s, only<K::Line, K::Shape>,
         S::SameKind, frameColor},
        {u"frame.left"_s, u"Sol çerçeve"_s, E::Check, u"Çerçeve"_s, framed, S::SameKind,
         frameSide(ReportFrame::Left)},
        {u"frame.right"_s, u"Sağ çerçeve"_s, E::Check, u"Çerçeve"_s, framed, S::SameKind,
         frameSide(ReportFrame::Right)},
        {u"frame.top"_s, u"Üst çerçeve"_s, E::Check, u"Çerçeve"_s, framed, S::SameKind,
         frameSide(ReportFrame::Top)},
        {u"frame.bottom"_s, u"Alt çerçeve"_s, E::Check, u"Çerçeve"_s, framed, S::SameKind,
         frameSide(ReportFrame::Bottom)},
        {u"frame.color"_s, u"Çerçeve rengi"_s, E::Color, u"Çerçeve"_s, framed, S::SameKind,
         frameColor},
        {u"frame.width"_s,
         u"Çerçeve kalınlığı"_s,
         E::Width,
         u"Çerçeve"_s,
         framed,
         S::SameKind,
         {[](const O &o) { return o.frame.width; },
          [](O &o, const QVariant &v) { o.frame.width = v.toDouble(); }}},
    };
    // The reference stays valid because the list is a function-local static.
    return properties;
}

void ObjectInspector::buildObject(const ObjectRef &ref)
{
    // Kept for change() when only one object is selected.
    m_ref = ref;
    // A copy, so the values read while the rows are built cannot change under them.
    const ReportObject o = *m_doc->object(ref);
    m_heading->setText(QStringLiteral("%1: %2").arg(DesignerTexts::objectKindName(o.kind), o.name));
    // all_of over an empty range is true, so a single selection counts as one kind and gets every
    // SameKind row.
    const bool sameKind = std::all_of(m_shared.cbegin(), m_shared.cend(), [&](const ObjectRef &r) {
        return m_doc->object(r)->kind == o.kind;
    });
    using S = ObjectProperty::Shared;
    for (const ObjectProperty &p : objectProperties()) {
        // A row without a filter applies to every kind.
        if (p.kinds && !p.kinds(o.kind))
            continue;
        // None rows appear only for a single object; SameKind rows appear only when all selected
        // objects share the first one's kind.
        if ((p.shared == S::None && !m_shared.isEmpty()) || (p.shared == S::SameKind && !sameKind))
            continue;
        addProperty(p, o);
    }
}

void ObjectInspector::addProperty(const ObjectProperty &p, const ReportObject &o)
{
    using E = ObjectProperty::Editor;
    // Copies go into the closure, so the setter and the undo name stay valid after this call
    // returns.
    const ObjectProperty::Set assign = p.value.set;
    const QString undo = p.undo;
    // Every editor below reports through this closure, so each accepted edit becomes one change()
    // with the row's undo name.
    auto set = [this, assign, undo](const QVariant &v) {
        change([assign, v](ReportObject &x) { assign(x, v); }, undo);
    };
    switch (p.editor) {
    case E::Text:
    case E::Lines:
        addText(
            p.key, p.caption, p.value.get(o).toString(), [set](const QString &v) { set(v); },
            p.editor == E::Lines);
        break;
    case E::Millimetres:
        addMm(p.key, p.caption, p.value.get(o).toDouble(), [set](double v) { set(v); });
        break;
    case E::Check:
        addBool(p.key, p.caption, p.value.get(o).toBool(), [set](bool on) { set(on); });
        break;
    case E::Choice:
        // The stored value is the item index, so the enum order and the captions list must match.
        addChoice(p.key, p.caption, p.items(m_columns, o), p.value.get(o).toInt(),
                  [set](int i) { set(i); });
        break;
    case E::EditableChoice:
        addEditableChoice(p.key, p.caption, p.items(m_columns, o), p.value.get(o).toString(),
                          [set](const QString &v) { set(v); });
        break;
    case E::Color:
    case E::ColorOrNone:
        addColor(p.key, p.caption, p.value.get(o).value<QColor>(), p.editor == E::ColorOrNone,
                 [set](const QColor &c) { set(QVariant::fromValue(c)); });
        break;
    case E::FontFamily: {
        const QString current = p.value.get(o).toString();
        auto *family = new QFontComboBox(m_form);
        family->setObjectName(p.key);
        family->setCurrentFont(QFont(current));
        // The typed name is shown even when no installed font has that family, since QFont would
        // show a substitute.
        family->setEditText(current);
        // Only a family the clerk activates is stored; nothing is compared with the old family.
        connect(family, &QFontComboBox::activated, family,
                [family, set] { set(family->currentText()); });
        m_layout->addRow(p.caption, family);
        break;
    }
    case E::Points:
        // Font sizes are limited to 1–300 pt before the conversion to pixels.
        addNumber(p.key, p.caption, p.value.get(o).toDouble(), 1, 300, u" pt"_s,
                  [set](double v) { set(v); });
        break;
    case E::Width:
        // Frame widths are limited to 0–20 and have no unit suffix.
        addNumber(p.key, p.caption, p.value.get(o).toDouble(), 0, 20, QString(),
                  [set](double v) { set(v); });
        break;
    case E::Button:
        // The button acts with a copy of the object taken when the form was built.
        addButton(p.key, p.caption, [this, clicked = p.build, o] { clicked(*this, o); });
        break;
    case E::Custom:
        // A Custom row adds its own rows and editors straight to the form.
        p.build(*this, o);
        break;
    }
}

void ObjectInspector::buildBand(int index)
{
    // A copy of the band, read once for the whole form.
    const ReportBand b = *m_doc->band(index);
    m_heading->setText(QStringLiteral("%1: %2").arg(DesignerTexts::bandKindName(b.kind), b.name));
    // Every band edit goes through changeBand with the band's index and a named undo step.
    auto bandChange = [this, index](const std::function<void(ReportBand &)> &c,
                                    const QString &label) { m_doc->changeBand(index, c, label); };
    addText(QStringLiteral("name"), QStringLiteral("Ad"), b.name, [bandChange](const QString &v) {
        bandChange([v](ReportBand &x) { x.name = v; }, QStringLiteral("Ad"));
    });
    addMm(QStringLiteral("height"), QStringLiteral("Yükseklik"), b.height,
          [this, index](double v) { m_doc->setBandHeight(index, v); });
    if (b.kind == ReportBand::Kind::MasterData) {
        // Matched without case: a band whose set is "fr_rapor" shows item 1, and any other name
        // shows "(yok)".
        addChoice(QStringLiteral("dataSet"), QStringLiteral("Veri kümesi"),
                  {QStringLiteral("(yok)"), QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Firma")},
                  b.dataSetName.compare(QLatin1String("Fr_Rapor"), Qt::CaseInsensitive) == 0   ? 1
                  : b.dataSetName.compare(QLatin1String("Fr_Firma"), Qt::CaseInsensitive) == 0 ? 2
                                                                                               : 0,
                  [this, index](int i) {
                      // Item 0 stores an empty data set name.
                      m_doc->setBandDataSet(index, i == 1   ? QStringLiteral("Fr_Rapor")
                                                   : i == 2 ? QStringLiteral("Fr_Firma")
                                                            : QString());
                  });
    }
    // Only a group header has a condition row.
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
        // The number of rows a master data band prints when no data set is chosen, from 0 to
        // 100000.
        auto *rows = new QSpinBox(m_form);
        rows->setObjectName(QStringLiteral("rowCount"));
        rows->setRange(0, 100000);
        rows->setValue(b.rowCount);
        rows->setKeyboardTracking(false);
        rows->setToolTip(QStringLiteral("Veri kümesi seçilmemişse yazdırılacak satır sayısı"));
        // The build-time count; leaving the box with the same value adds no step.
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
    // Each item reads "label: sample", so the clerk sees how the preset prints.
    for (const DisplayFormats::Preset &p : DisplayFormats::presets())
        items.append(QStringLiteral("%1: %2").arg(p.label, DisplayFormats::sample(p.format)));
    addChoice(QStringLiteral("displayFormat.preset"), QStringLiteral("Hazır biçim"), items,
              DisplayFormats::indexOf(current) + 1, [this](int i) {
                  // Choosing "Özel" changes nothing; the format is then edited in the rows below.
                  if (i <= 0)
                      return;
                  // value() gives a default preset for an index outside the list.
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
    // textEdited fires only for typing. The sample uses a copy of the current format with the
    // typed string, and nothing is stored until the line edit finishes.
    connect(edit, &QLineEdit::textEdited, sample, [sample, current](const QString &typed) {
        DisplayFormat f = current;
        f.formatString = typed;
        sample->setText(DisplayFormats::sample(f));
    });
}

void ObjectInspector::buildPage()
{
    // A copy of the page, read once for the whole form.
    const ReportPage p = m_doc->page();
    m_heading->setText(QStringLiteral("Sayfa: %1").arg(p.name));
    // A millimetre row for one page member, limited to 0–5000 mm and compared with its build-time
    // value.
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
            // Paper measures need more than the member itself set, margins do not.
            const bool paper =
                member == &ReportPage::paperWidth || member == &ReportPage::paperHeight;
            m_doc->changePage(
                [v, member, paper](ReportPage &x) {
                    x.*member = v;
                    if (paper) {
                        // Orientation follows the measures: 297 × 210 becomes landscape, and 210 ×
                        // 297 becomes portrait.
                        x.landscape = x.paperWidth > x.paperHeight;
                        // Re-applies whatever paper PaperSizes::indexOf finds for the new
                        // measures.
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
    // The choice index is the position in PaperSizes::papers(), and choosing one applies that
    // paper's measures.
    addChoice(QStringLiteral("paperSize"), QStringLiteral("Kağıt"), paperNames,
              PaperSizes::indexOf(p), [this](int i) {
                  m_doc->changePage([i](ReportPage &x) { PaperSizes::apply(i, x); },
                                    QStringLiteral("Kağıt"));
              });
    addChoice(QStringLiteral("orientation"), QStringLiteral("Yön"),
              {QStringLiteral("Dikey"), QStringLiteral("Yatay")}, p.landscape ? 1 : 0,
              [this](int i) {
                  // Item 1 is landscape; PaperSizes::setLandscape turns the page to that
                  // orientation.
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
