#pragma once

#include "XmlNode.h"

#include <QColor>
#include <QSet>
#include <optional>

// Hands out an element's attributes by name and remembers which were used, so that the
// rest can be kept and written back unchanged. Parsing is lenient: files from other tools
// write decimals with "." or ",", and booleans and names in any letter case.
class AttributeCursor
{
public:
    explicit AttributeCursor(const XmlNode &node) : m_node(node) {}

    std::optional<QString> take(const QString &name);
    std::optional<QString> peek(const QString &name) const;
    QString takeString(const QString &name, const QString &fallback = {});
    double takeNumber(const QString &name, double fallback);
    int takeInt(const QString &name, int fallback);
    bool takeBool(const QString &name, bool fallback);
    QColor takeColor(const QString &name, const QColor &fallback);
    bool has(const QString &name) const { return peek(name).has_value(); }
    QList<XmlAttribute> remaining() const;

    static double parseNumber(const QString &text, double fallback);

private:
    int indexOf(const QString &name) const;

    const XmlNode &m_node;
    QSet<int> m_used;
};
