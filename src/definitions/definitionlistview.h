#pragma once

#include <QHash>
#include <QTableView>
#include <functional>

class DefinitionListModel;

// A list over a definitions model whose focused row is the data set's current row, both ways.
class DefinitionListView : public QTableView
{
    Q_OBJECT
public:
    DefinitionListView(DefinitionListModel *model, QWidget *parent = nullptr);

    // Cells open for typing as soon as they are focused, and Enter moves to the next cell.
    void setAlwaysEditing(bool on) { m_alwaysEditing = on; }
    // Deleting the focused row from the keyboard (Ctrl+Delete) asks this first.
    std::function<void()> onDeleteKey;

    // Text cells open on an editor capped at their column's width (by field name); the
    // columns a delegate of their own edits are left to it.
    void setColumnWidths(const QHash<QString, int> &widths);

    void focusCell(int row, const QString &field);
    // Writes the text of a cell still being typed into the row.
    void commitOpenEditor();
    // Closes a cell still being typed into, dropping its text.
    void discardOpenEditor();
    // Asked before the focus leaves a row; false keeps it there.
    std::function<bool()> beforeLeavingRow;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followDataSet(int row);

    DefinitionListModel *m_model;
    bool m_alwaysEditing = false;
    bool m_following = false;
};
