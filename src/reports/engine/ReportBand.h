#pragma once

#include "ReportObject.h"

// A band of a page; the kind decides when preparation prints it.
struct ReportBand
{
    enum class Kind {
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        ColumnHeader,
        ColumnFooter,
        Header,
        Footer,
        MasterData,
        GroupHeader,
        GroupFooter,
        Unsupported
    };

    Kind kind = Kind::MasterData;
    QString className;
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    QString dataSetName; // master data
    int rowCount = 0;    // master data without a data set prints this many rows
    QString condition;   // group header
    bool stretched = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;
    bool printIfDetailEmpty = false;

    QList<ReportObject> objects;
    QList<XmlAttribute> extraAttributes;
    QList<XmlNode> extraChildren;

    bool operator==(const ReportBand &) const = default;
};
