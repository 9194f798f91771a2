#pragma once

#include "DesignDocument.h"

#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;
class QScrollArea;

// Properties of what is selected: one object, or a band, or the page. Each editor writes
// its value back as one undoable step when editing finishes. Editors are named after the
// property they edit ("left", "text", "font.size", ...).
class ObjectInspector : public QWidget
{
    Q_OBJECT
public:
    explicit ObjectInspector(DesignDocument *doc, QWidget *parent = nullptr);

    void setDataSets(const QHash<QString, QStringList> &columns) { m_columns = columns; }
    QWidget *editor(const QString &property) const;
    QString heading() const;

signals:
    // The memo editor is asked for the selected text
    void memoEditorRequested();

private:
    struct ObjectProperty;
    static const QList<ObjectProperty> &objectProperties();

    void rebuild();
    void buildObject(const ObjectRef &ref);
    void addProperty(const ObjectProperty &property, const ReportObject &o);
    void buildBand(int band);
    void buildPage();

    using ObjectChange = std::function<void(ReportObject &)>;
    void change(const ObjectChange &c, const QString &label);

    void addNumber(const QString &key, const QString &label, double value, double minimum,
                   double maximum, const QString &suffix, const std::function<void(double)> &set);
    void addMm(const QString &key, const QString &label, double units,
               const std::function<void(double)> &set);
    void addText(const QString &key, const QString &label, const QString &value,
                 const std::function<void(const QString &)> &set, bool multiLine = false);
    void addBool(const QString &key, const QString &label, bool value,
                 const std::function<void(bool)> &set);
    void addChoice(const QString &key, const QString &label, const QStringList &items, int current,
                   const std::function<void(int)> &set);
    void addEditableChoice(const QString &key, const QString &label, const QStringList &items,
                           const QString &current, const std::function<void(const QString &)> &set);
    void addColor(const QString &key, const QString &label, const QColor &value, bool allowNone,
                  const std::function<void(const QColor &)> &set);
    void addDataField(const ReportObject &o);
    void addDisplayFormat(const DisplayFormat &current);
    void addButton(const QString &key, const QString &label, const std::function<void()> &clicked);

    DesignDocument *m_doc;
    QHash<QString, QStringList> m_columns;
    QLabel *m_heading = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QFormLayout *m_layout = nullptr;
    ObjectRef m_ref;
    // Several selected objects edited together; empty for one
    QList<ObjectRef> m_shared;
};
