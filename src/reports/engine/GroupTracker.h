#pragma once

#include <QList>
#include <QVariant>

// Group boundaries of one master data band: the condition value of every level for every
// row, computed up front so that a group's extent is known when its header prints.
class GroupTracker
{
public:
    void setKeys(QList<QVariantList> keysPerLevel, int rowCount);

    int levels() const { return int(m_keys.size()); }
    // The outermost level whose value changes at `row` (against row - 1); -1 if none
    int changedLevel(int row) const;
    // Last row of the group of `level` that contains `row`
    int groupEnd(int level, int row) const;

private:
    bool same(int level, int a, int b) const;

    QList<QVariantList> m_keys;
    int m_rowCount = 0;
};
