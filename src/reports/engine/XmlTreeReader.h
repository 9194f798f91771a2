#pragma once

#include "XmlNode.h"

#include <QByteArray>

// Reads a document into a generic element tree. Anything after the root element's end
// (some tools leave stray text there) is ignored.
class XmlTreeReader
{
public:
    static bool read(const QByteArray &data, XmlNode &root, QString *error);
};
