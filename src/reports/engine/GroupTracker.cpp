#include "GroupTracker.h"

#include "ExpressionEvaluator.h"

void GroupTracker::setKeys(QList<QVariantList> keysPerLevel, int rowCount)
{
    m_keys = std::move(keysPerLevel);
    m_rowCount = rowCount;
}

bool GroupTracker::same(int level, int a, int b) const
{
    const QVariantList &k = m_keys[level];
    const QVariant &x = k[a];
    const QVariant &y = k[b];
    if (x.isNull() != y.isNull())
        return false;
    return ExpressionEvaluator::compare(x, y) == 0;
}

int GroupTracker::changedLevel(int row) const
{
    if (row <= 0)
        return m_keys.isEmpty() ? -1 : 0;
    for (int level = 0; level < m_keys.size(); ++level) {
        if (!same(level, row - 1, row))
            return level;
    }
    return -1;
}

int GroupTracker::groupEnd(int level, int row) const
{
    int end = row;
    while (end + 1 < m_rowCount) {
        bool changes = false;
        for (int l = 0; l <= level && !changes; ++l)
            changes = !same(l, end, end + 1);
        if (changes)
            break;
        ++end;
    }
    return end;
}
