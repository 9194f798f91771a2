#pragma once

#include <QList>
#include <QString>

struct ReportPage;

// The papers the page properties offer, with the printer code the layout keeps beside the
// measures (its PaperSize), and "Özel" for any other measure.
namespace PaperSizes {
struct Paper
{
    QString name;
    double width = 0; // millimetres, upright
    double height = 0;
    int code = 0;
};

const QList<Paper> &papers();
// The custom entry, last of the list
int customIndex();
// The paper the page's measures match, either way round; customIndex() for none
int indexOf(const ReportPage &page);
// Takes the paper's measures in the page's orientation and its code; the custom entry only
// sets the code
void apply(int index, ReportPage &page);
// Turns the page without changing its paper
void setLandscape(bool landscape, ReportPage &page);
} // namespace PaperSizes
