#pragma once

#include "ReportBand.h"

// One page design: paper and margins in millimetres, its bands, and objects placed on
// the page itself (printed on every prepared page).
struct ReportPage
{
    QString name;
    double paperWidth = 210;
    double paperHeight = 297;
    bool landscape = false;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    bool titleBeforeHeader = true;

    QList<ReportBand> bands;
    QList<ReportObject> objects;
    QList<XmlAttribute> extraAttributes;
    QList<XmlNode> extraChildren;

    bool operator==(const ReportPage &) const = default;
};
