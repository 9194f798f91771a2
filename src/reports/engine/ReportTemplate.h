#pragma once

#include "ReportPage.h"

// A whole template as loaded from, or saved to, a .fr3 file.
struct ReportTemplate
{
    QList<ReportPage> pages;
    QString scriptText;
    // Root attributes and sections (data sets, variables, styles, dialog pages) kept as read
    QList<XmlAttribute> rootAttributes;
    QList<XmlNode> sections;

    bool isEmpty() const { return pages.isEmpty(); }
    bool operator==(const ReportTemplate &) const = default;
};
