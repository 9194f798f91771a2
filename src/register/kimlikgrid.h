#pragma once

#include "captiongrid.h"

#include <QColor>
#include <QHash>

class FieldEditor;

// A vertical grid of one record: caption on the left, an always-open editor on the right,
// with category headings that take no focus. Enter and Tab take over the row's value and
// move to the next row; a refused value keeps the focus on its row.
class KimlikGrid : public CaptionGrid
{
    Q_OBJECT
public:
    explicit KimlikGrid(QWidget *parent = nullptr);

    // The grid owns the editor; field names the row and the data set column.
    void addRow(const QString &field, const QString &caption, FieldEditor *editor,
                const QColor &captionColor = QColor());

    QStringList fields() const { return keys(); }
    QColor captionColor(const QString &field) const;
    FieldEditor *editor(const QString &field) const;

    // Puts the row's editor in front with the keyboard.
    void focusRow(const QString &field);
    // The row last given the keyboard.
    QString currentField() const { return m_current; }
    // Takes over what is typed in the row that has the keyboard; false when it is refused.
    bool commitCurrent();
    // The frame drawn round the editor of the row that has the keyboard.
    QWidget *rowFrame() const { return m_rowFrame; }

signals:
    void edited(const QString &field, const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateEditorGeometries() override;

private:
    QString fieldOf(QObject *watched) const;
    void moveFrom(const QString &field, int step);
    void placeRowFrame();

    QHash<QString, FieldEditor *> m_editors;
    QString m_current;
    int m_focusRequests = 0;
    QWidget *m_rowFrame = nullptr;
};
