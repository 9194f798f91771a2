#pragma once

#include "DesignDocument.h"

#include <QTreeWidget>

// What the template holds: its pages, their bands in print order and the objects in each.
// Choosing an item shows its page and selects it on the canvas; a selection made on the
// canvas is shown here.
class ObjectTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ObjectTree(DesignDocument *doc, QWidget *parent = nullptr);

    // The item of a page (band -2), of a band of a page (index -1) or of an object
    QTreeWidgetItem *itemFor(int page, int band = -2, int index = -1) const;

private:
    void rebuild();
    void showSelection();
    void takeSelection();

    DesignDocument *m_doc;
    bool m_syncing = false;
};
