#pragma once

#include "PreparedReport.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Small helpers shared by the tests that drive reports through the program's data sets.
namespace ReportTestSupport {

// A one-page template whose master data band prints `memoText` once per row of `dataSet`;
// `extraBands` go into the page as written.
inline QByteArray listTemplate(const QString &memoText, const QString &dataSet = "Fr_Rapor",
                               const QString &extraBands = {})
{
    QString memo = memoText;
    memo.replace('&', "&amp;").replace('"', "&quot;").replace('<', "&lt;");
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    %3
    <TfrxMasterData Name="MasterData1" Height="20" Top="100" Width="718" DataSet="%2" DataSetName="%2">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="600" Height="18" Text="%1"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)")
        .arg(memo, dataSet, extraBands)
        .toUtf8();
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Every text of the prepared pages, page after page, in the order they were placed
inline QStringList texts(const PreparedReport &report)
{
    QStringList out;
    for (const PreparedPage &page : report.pages) {
        for (const PagePrimitive &item : page.items) {
            if (item.kind == PagePrimitive::Kind::Text)
                out << item.text;
        }
    }
    return out;
}

} // namespace ReportTestSupport
