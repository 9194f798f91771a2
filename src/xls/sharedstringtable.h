#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The workbook's shared string table: every text cell refers to one entry by index.
// Strings are collected while cells are written and serialised once at the end, since the
// table sits in the workbook globals ahead of all sheets.
class SharedStringTable
{
public:
    // Index of text, adding it on first use; counts one more reference.
    quint32 add(const QString &text);

    quint32 uniqueCount() const { return quint32(m_strings.size()); }
    quint32 referenceCount() const { return m_references; }

    // SST with its CONTINUE records, then EXTSST. streamOffset is the position in the
    // workbook stream at which the returned bytes will start; EXTSST points into it.
    QByteArray serialize(quint32 streamOffset) const;

private:
    QHash<QString, quint32> m_index;
    QStringList m_strings;
    quint32 m_references = 0;
};
