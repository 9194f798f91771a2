#pragma once

#include <QList>
#include <QString>

// One XML attribute kept verbatim, so that parts of a template this program does not
// interpret survive a load and save unchanged.
struct XmlAttribute
{
    QString name;
    QString value;
    bool operator==(const XmlAttribute &) const = default;
};

// A generic XML element: used for sections the engine keeps but does not interpret
// (data set lists, variables, styles, dialog pages, unknown objects).
struct XmlNode
{
    QString name;
    QList<XmlAttribute> attributes;
    QList<XmlNode> children;
    QString text;

    QString attribute(const QString &attributeName, const QString &fallback = {}) const;
    bool hasAttribute(const QString &attributeName) const;
    bool operator==(const XmlNode &other) const;
};
