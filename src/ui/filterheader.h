#pragma once

#include <QHeaderView>
#include <QMap>
#include <QSet>

class QLineEdit;

// Column header with a filter row under the captions: one line edit per filterable section,
// kept under its section while columns are resized or scrolled.
class FilterHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit FilterHeader(QWidget *parent = nullptr);

    // Logical sections that get a filter cell in this header.
    void setFilterSections(const QSet<int> &sections);
    QSet<int> filterSections() const;
    // Sets a cell's text without announcing it as typed.
    void setFilterText(int section, const QString &text);
    QString filterText(int section) const;
    QLineEdit *editor(int section) const;
    int filterRowHeight() const { return m_rowHeight; }
    // Lists that offer no filtering show a plain header.
    void setFilterRowVisible(bool visible);

    QSize sizeHint() const override;

signals:
    void filterEdited(int section, const QString &text);
    void editorFocusChanged();
    // Down or Enter in a cell: the user is done typing and wants the rows.
    void leaveFilterRow();

protected:
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void positionEditors();

    QMap<int, QLineEdit *> m_editors;
    int m_rowHeight = 0;
};
