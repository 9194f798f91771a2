// The one-line-per-guest list template and synthetic rows for it, shared by the report
// benchmarks.
#pragma once

#include "MemoryDataSource.h"
#include "ReportDataSources.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"

#include <QDate>

namespace guestlist {

inline const char *listTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Height="40" Top="0" Width="718">
      <TfrxMemoView Name="H1" Left="0" Top="0" Width="500" Height="20" Font.Height="-16" Font.Style="1" Text="[Fr_Firma.&quot;UNVANI&quot;] - Konaklayan Misafir Listesi"/>
      <TfrxMemoView Name="H2" Left="500" Top="0" Width="218" Height="20" HAlign="haRight" Text="Tarih: [Date]"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="18.9" Top="60" Width="718" DataSet="Fr_Rapor" DataSetName="Fr_Rapor">
      <TfrxMemoView Name="M1" Left="0" Top="0" Width="40" Height="18.9" Frame.Typ="15" HAlign="haRight" Text="[Line#]"/>
      <TfrxMemoView Name="M2" Left="40" Top="0" Width="50" Height="18.9" Frame.Typ="15" Text="[Fr_Rapor.&quot;ODANO&quot;]"/>
      <TfrxMemoView Name="M3" Left="90" Top="0" Width="150" Height="18.9" Frame.Typ="15" Text="[Fr_Rapor.&quot;ADI&quot;]"/>
      <TfrxMemoView Name="M4" Left="240" Top="0" Width="150" Height="18.9" Frame.Typ="15" Text="[Fr_Rapor.&quot;SOYADI&quot;]"/>
      <TfrxMemoView Name="M5" Left="390" Top="0" Width="110" Height="18.9" Frame.Typ="15" Text="[Fr_Rapor.&quot;TCKIMLIKNO&quot;]"/>
      <TfrxMemoView Name="M6" Left="500" Top="0" Width="90" Height="18.9" Frame.Typ="15" DisplayFormat.FormatStr="dd.mm.yyyy" DisplayFormat.Kind="fkDateTime" Text="[Fr_Rapor.&quot;GELISTARIHI&quot;]"/>
      <TfrxMemoView Name="M7" Left="590" Top="0" Width="128" Height="18.9" Frame.Typ="15" Text="[Fr_Rapor.&quot;UYRUK&quot;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="24" Top="100" Width="718">
      <TfrxMemoView Name="S1" Left="0" Top="4" Width="718" Height="18" Font.Style="1" Text="Toplam: [COUNT(MasterData1)]"/>
    </TfrxReportSummary>
    <TfrxPageFooter Name="PageFooter1" Height="22" Top="140" Width="718">
      <TfrxMemoView Name="F1" Left="418" Top="2" Width="300" Height="18" HAlign="haRight" Text="Sayfa [Page#] / [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";

inline ReportTemplate loadTemplate()
{
    ReportTemplate report;
    TemplateFile::loadFromData(QByteArray(listTemplate), report);
    return report;
}

inline ReportDataSources guests(int rows)
{
    static const QStringList adlar = {"ŞÜKRÜ", "İLKNUR", "ÇAĞRI", "GÜLŞEN", "ÖMER", "AYŞE"};
    static const QStringList soyadlar = {"ÇAĞLAYAN", "ÖZGÜL", "IŞIK", "GÜNEŞ", "ŞAHİN"};
    auto rapor = std::make_shared<MemoryDataSource>(
        "Fr_Rapor", QStringList{"ODANO", "ADI", "SOYADI", "TCKIMLIKNO", "GELISTARIHI", "UYRUK"});
    for (int i = 0; i < rows; ++i)
        rapor->addRow({QString::number(100 + i % 400), adlar[i % adlar.size()],
                       soyadlar[i % soyadlar.size()], QString::number(10000000146LL + i),
                       QDate(2024, 1, 1).addDays(i % 300), i % 7 ? "TC" : "DE"});
    auto firma = std::make_shared<MemoryDataSource>("Fr_Firma", QStringList{"UNVANI"});
    firma->addRow({"Deneme Oteli"});
    ReportDataSources sources;
    sources.add(rapor);
    sources.add(firma);
    return sources;
}

} // namespace guestlist
