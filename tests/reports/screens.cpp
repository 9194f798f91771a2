// Draws the report templates window and the preview into PNG files, and prints both
// default templates with a few dozen guests to PDF, for looking at them:
//   ardemo_report_screens <output folder>
#include "PdfExporter.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TFRMTANIMLIRAPOR.h"
#include "TFrm_DataModule_Rapor.h"
#include "dataset.h"
#include "facilitycontainers.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

bool save(QWidget *w, const QString &folder, const QString &name)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QTest::qWait(150);
    return w->grab().save(QDir(folder).filePath(name));
}

void addGuests(TFrm_DataModule &dm, int count)
{
    const QStringList adlar = {"ŞÜKRÜ",  "İLKNUR", "ÇAĞRI", "GÜLŞEN", "ÖMER", "AYŞE",
                               "İSMAİL", "ÖZLEM",  "UĞUR",  "HÜLYA",  "JOHN", "ANNA"};
    const QStringList soyadlar = {"ÇAĞLAYAN", "ÖZGÜL", "IŞIK",  "GÜNEŞ",   "ŞAHİN",
                                  "DOĞAN",    "KILIÇ", "SMITH", "YILDIRIM"};
    fb::DataSet *ds = dm.Tbl_Kimlik;
    for (int i = 0; i < count; ++i) {
        ds->append();
        ds->setValue("ADI", adlar[i % adlar.size()]);
        ds->setValue("SOYADI", soyadlar[(i * 7) % soyadlar.size()]);
        ds->setValue("BABAADI", adlar[(i + 3) % adlar.size()]);
        ds->setValue("ODANO", QString::number(100 + i / 2));
        ds->setValue("UYRUK", i % 6 == 5 ? "DE" : "TC");
        ds->setValue("TCKIMLIKNO", i % 6 == 5 ? QString() : QString::number(10000000146LL + i));
        ds->setValue("SERINO", QStringLiteral("A%1").arg(1000 + i));
        ds->setValue("DOGUMTARIHI", QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28));
        ds->setValue("GELISTARIHI", QDate(2024, 5, 1 + i % 20));
        ds->setValue("GELISSAATI", QTime(8 + i % 12, (i * 13) % 60));
        const bool departed = i % 3 == 0;
        ds->setValue("DURUMU", departed ? "1" : "0");
        if (departed) {
            ds->setValue("AYRILISTARIHI", QDate(2024, 5, 21));
            ds->setValue("AYRILISSAATI", QTime(11, (i * 7) % 60));
        }
        ds->post();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString templates = qEnvironmentVariable("ARDEMO_SOURCE_DIR", ARDEMO_SOURCE_DIR) +
                              QStringLiteral("/resources/Rapor");

    FacilityContainers containers;
    if (!containers.isValid())
        return 1;
    TFrm_DataModule_Firma &firma = containers.firma;
    TFrm_DataModule &dm = containers.dm;
    dm.Tbl_Kimlik->open();
    addGuests(dm, 90);
    TFrm_DataModule_Rapor rapor(&firma, &dm);

    bool ok = true;
    QString shot;
    rapor.runModal = [&](QDialog &dialog) {
        auto &preview = static_cast<ReportPreviewDialog &>(dialog);
        if (shot == QLatin1String("preview.png")) {
            // The README's picture: pages one under the other beside their thumbnails
            dialog.resize(1100, 760);
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                qWarning("the preview was not shown");
            preview.preview()->thumbnailsAction()->setChecked(true);
            preview.preview()->setZoom(0.75);
            preview.preview()->setCurrentPage(1);
            // Where one page ends and the next begins
            QScrollBar *bar = preview.preview()->findChild<QScrollArea *>()->verticalScrollBar();
            bar->setValue(bar->value() - 260);
        }
        if (shot.endsWith(QLatin1String("find.png"))) {
            preview.preview()->outlineAction()->setChecked(true);
            preview.preview()->findEdit()->setText("GÜNEŞ");
            preview.preview()->findText("GÜNEŞ");
        }
        ok &= save(&dialog, out, shot);
        QString error;
        const QString pdf = QDir(out).filePath(QFileInfo(shot).completeBaseName() + ".pdf");
        ok &= preview.preview()->exportPdf(pdf, &error);
    };

    // The wizard's print: guests in the work table, by the copy order
    fb::DataSet *k = dm.Tbl_Kimlik;
    dm.Tbl_Temp->open();
    for (int r = 0; r < k->recordCount(); ++r) {
        if (k->value(r, "DURUMU").toString() == "1" && r % 2)
            continue;
        dm.Tbl_Temp->append();
        for (const QString &c : k->fieldNames()) {
            if (c != "ID")
                dm.Tbl_Temp->setValue(c, k->value(r, c));
        }
        dm.Tbl_Temp->post();
    }
    shot = "egm.png";
    rapor.previewTemplate(dm.Tbl_Temp, templates + "/Egm.fr3");
    shot = "preview.png";
    rapor.previewTemplate(dm.Tbl_Temp, templates + "/Egm.fr3");
    shot = "egm-find.png";
    rapor.previewTemplate(dm.Tbl_Temp, templates + "/Egm.fr3");

    // The departed list, as the main window sorts it
    k->setFilter({{"DURUMU", "1", false}});
    k->setOrder({{"ODANO", false}});
    shot = "ayrilanlar.png";
    rapor.previewTemplate(k, templates + QStringLiteral("/Ayrılanlar_Listesi.fr3"));
    k->setFilter({});

    {
        TFRMTANIMLIRAPOR window(&rapor, &dm);
        window.show();
        window.setCurrentFolder(templates);
        window.chooseFile("Egm.fr3");
        ok &= save(&window, out, "tanimlirapor.png");
    }
    return ok ? 0 : 1;
}
