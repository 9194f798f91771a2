// ardemo-admin report: a template prepared with the rows a window would bind, as PDF.

#include "args.h"

#include "FrxReport.h"
#include "ReportExport.h"
#include "facility.h"
#include "fberror.h"
#include "termination.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char *usageText = "Kullanım: ardemo-admin report --template DOSYA "
                        "--source current|departed|temp --facility KOD --out "
                        "DOSYA.(pdf|html|rtf|xls|xml|csv|txt|bmp|jpg|tif) "
                        "[--db VERİ_TABANI_KLASÖRÜ]\n";

// The rows as the lists show them when they open: the main window's two lists sorted by room,
// descending; the wizard's work table by its key
fb::DataSet *selectRows(TFrm_DataModule &dm, const QString &source)
{
    if (source == QLatin1String("temp")) {
        fb::DataSet *t = dm.Tbl_Temp;
        t->open();
        t->setOrder({{QStringLiteral("ID"), true}});
        return t;
    }
    fb::DataSet *k = dm.Tbl_Kimlik;
    k->close();
    k->clearSelectSql();
    if (source == QLatin1String("current")) {
        k->addSelectSql(QStringLiteral("Select * from Kimlik where durumu='0'"));
    } else {
        k->addSelectSql(QStringLiteral("Select * From Kimlik where durumu=:durum"));
        k->setParam(0, 1);
    }
    k->open();
    k->setOrder({{QStringLiteral("ODANO"), false}});
    return k;
}

int reportCommand(const QStringList &words, QTextStream &out, QTextStream &err)
{
    const Args a = Args::parse(words, {"template", "source", "facility", "out", "db"});
    const QString templatePath = a.options.value("template");
    const QString source = a.options.value("source");
    const QString code = a.options.value("facility");
    const QString outPath = a.options.value("out");
    static const QStringList sources = {"current", "departed", "temp"};
    if (!a.positional.isEmpty() || templatePath.isEmpty() || !sources.contains(source) ||
        code.isEmpty() || outPath.isEmpty()) {
        err << usageText;
        return 2;
    }
    // The output's extension names the export: .pdf, .html, .rtf, .xls, .xml, .csv, .txt,
    // .bmp, .jpg, .tif.
    const std::optional<ReportExport::Format> format = ReportExport::formatForPath(outPath);
    if (!format) {
        err << "Bu dosya uzantısı için bir dışa aktarma biçimi yok: " << outPath << "\n";
        return 2;
    }
    if (!QFileInfo(templatePath).isFile()) {
        err << "Şablon dosyası bulunamadı: " << templatePath << "\n";
        return 1;
    }
    try {
        Tesis tesis(a);
        if (!tesis.bul(code, err))
            return 1;
        tesis.misafirleriAc();
        fb::DataSet *f = tesis.satir();
        TFrm_DataModule &dm = tesis.dm;

        FrxReport report;
        report.bind(selectRows(dm, source), f);
        const TemplateFile::LoadResult loaded = report.loadFromFile(templatePath);
        if (loaded.status != TemplateFile::LoadStatus::Loaded) {
            err << loaded.error << "\n";
            return 1;
        }
        if (!report.prepareReport()) {
            err << report.prepared().error << "\n";
            return 1;
        }
        for (const QString &w : report.prepared().warnings)
            err << "Uyarı: " << w << "\n";
        QString error;
        // A signal stops the export between pages; the earlier file stays as it was.
        const auto goOn = [](int, int) { return Termination::requested() == 0; };
        if (!ReportExport::exportReport(report.prepared(), outPath, *format, &error, goOn,
                                        QFileInfo(templatePath).completeBaseName())) {
            err << error << "\n";
            return 1;
        }
        out << outPath << " (" << report.prepared().pages.size() << " sayfa)\n";
        return 0;
    } catch (const fb::Error &e) {
        err << "Veri tabanı hatası.\n" << e.message() << "\n";
        return 1;
    }
}

} // namespace

int reportMain(int argc, char **argv)
{
    // Laying text out needs the fonts of a GUI application; no window ever opens
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return reportCommand(app.arguments().mid(2), out, err);
}
