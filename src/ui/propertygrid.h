#pragma once

#include <QHash>
#include <QPointer>
#include <functional>

#include "captiongrid.h"
#include "rowcursor.h"

// Rows of caption and value under category headings, bound to the current row of a cursor.
// Read-only by default; an editable grid reports what the user typed.
class PropertyGrid : public CaptionGrid
{
    Q_OBJECT
public:
    // Turns a stored value into the text shown; the default shows it as lists do.
    using Display = std::function<QString(const QVariant &)>;

    explicit PropertyGrid(QWidget *parent = nullptr);

    void addCategory(const QString &title);
    // key names the row; field is the column of the rows it shows (the key when empty).
    void addRow(const QString &key, const QString &caption, const QString &field = QString(),
                Display display = {});

    void setRowCursor(RowCursor *cursor);
    RowCursor *rowCursor() const { return m_cursor; }
    // Reads the bound rows again from the current row.
    void refresh();

    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &text);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setTextColor(const QColor &color);

    // The height of a row written in `font`, room above its capitals' marks included.
    static int rowHeightFor(const QFont &font);

signals:
    void valueEdited(const QString &key, const QString &text);

private:
    struct Binding
    {
        QString field;
        Display display;
    };

    QPointer<RowCursor> m_cursor;
    QHash<QString, Binding> m_bindings;
    bool m_readOnly = true;
    bool m_filling = false;
};
