#include "XmlNode.h"

QString XmlNode::attribute(const QString &attributeName, const QString &fallback) const
{
    for (const XmlAttribute &a : attributes) {
        if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return a.value;
    }
    return fallback;
}

bool XmlNode::hasAttribute(const QString &attributeName) const
{
    for (const XmlAttribute &a : attributes) {
        if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool XmlNode::operator==(const XmlNode &other) const
{
    return name == other.name && attributes == other.attributes && text == other.text &&
           children == other.children;
}
