#include "PdfExporter.h"
#include "ReportPreviewDialog.h"
#include "ReportPreviewWidget.h"
#include "TFrm_DataModule_Rapor.h"
#include "bandedgrid.h"
#include "datasetmodel.h"
#include "fieldeditors.h"
#include "freexlreader.h"
#include "gonderimverisi.h"
#include "iso88599.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "oturum.h"
#include "reporttestsupport.h"
#include "tfrm_ayrilma.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_kimlik.h"
#include "tfrmanaform.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <freexl.h>

using namespace Qt::StringLiterals;

namespace {

// Markup characters, both quotes, Turkish letters Latin-5 holds, other letters it holds
// (Ñ, Ø) and letters it lacks (李, Ł, ś, Ż, ć).
const QString kAdi = u"Ali & <Veli> \"O'Brien\" ŞĞİÇÖÜ ışğ Ñ Ø 李"_s;
const QString kSoyadi = u"Łoś-Żółć"_s;
// An address with markup and a letter beyond the Basic Multilingual Plane.
const QString kAdres = u"Rue <d'Alésia> & Cie 𠀋"_s;

// The name as the notification file holds it: markup as references, every letter Latin-5
// lacks in its Latin form (李 li, Ł L, ś s, Ż Z, ć c), the rest as its Latin-5 byte.
const QByteArray kAdiBaytlari = "Ali &amp; &lt;Veli&gt; &quot;O'Brien&quot; "
                                "\xDE\xD0\xDD\xC7\xD6\xDC \xFD\xFE\xF0 \xD1 \xD8 li";
const QByteArray kSoyadiBaytlari = "Los-Z\xF3lc";

QString withoutBlanks(QString s)
{
    s.remove(QRegularExpression(u"\\s"_s));
    return s;
}

} // namespace

// A guest name full of markup and letters from many alphabets, typed into the check-in window,
// then read back from every road it takes out of the program, up to its check-out. The cases
// run in order on the one guest.
class TestGuestNameRoundTrip : public QObject
{
    Q_OBJECT

    KayitOrtami *o = nullptr;
    std::unique_ptr<Messages::ScriptedAnswers> m_answers;
    QPointer<TFRMANAFORM> m_form;
    qint64 m_id = 0;

    // Each character arrives as a key press carrying its text, as a keyboard or an input
    // method delivers letters QTest::keyClicks cannot make.
    static void type(QWidget *w, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }

    static void enter(TFrm_Kimlik &w, const QString &field, const QString &text)
    {
        KimlikGrid *grid =
            w.genelBilgiler()->editor(field) ? w.genelBilgiler() : w.detayBilgileri();
        FieldEditor *e = grid->editor(field);
        QVERIFY2(e, qPrintable(field));
        grid->focusRow(field);
        if (auto *s = qobject_cast<ChoiceFieldEditor *>(e)) {
            s->comboBox()->setCurrentIndex(s->comboBox()->findData(text));
        } else {
            auto *le = qobject_cast<QLineEdit *>(e->input());
            QVERIFY(le);
            le->clear();
            type(le, text);
            QCOMPARE(le->text(), text);
        }
        QTest::keyClick(e->input(), Qt::Key_Return);
    }

    void requireGuest()
    {
        if (!m_id)
            QSKIP("the check-in did not save the guest");
    }

private slots:
    void initTestCase()
    {
        Oturum::clear();
        o = new KayitOrtami;
        QVERIFY(o->db.isValid());
        // The test facility stands in the registry
        QVERIFY(o->isValid());
        o->bosalt();
        m_answers = std::make_unique<Messages::ScriptedAnswers>();
    }
    void cleanupTestCase()
    {
        delete m_form;
        m_answers.reset();
        delete o;
    }

    void checkInKeepsTheName()
    {
        o->dm.Tbl_Kimlik->open();
        KimlikFormModu = 1;
        TFrm_Kimlik w(&o->dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QPair<QString, QString>> fields = {
            {u"ODANO"_s, u"12"_s},         {u"UYRUK"_s, u"ALMANYA"_s},
            {u"CINSIYET"_s, u"E"_s},       {u"KIMLIKBELGESITURU"_s, u"P"_s},
            {u"SERINO"_s, u"C01X00T47"_s}, {u"ADI"_s, kAdi},
            {u"SOYADI"_s, kSoyadi},        {u"DOGUMTARIHI"_s, u"29.10.1985"_s},
            {u"IKAMETADRESI"_s, kAdres}};
        for (const auto &[field, text] : fields)
            enter(w, field, text);
        const qint64 id = o->dm.Tbl_Kimlik->value(u"ID"_s).toLongLong();
        w.kaydetButton()->click();
        QCOMPARE(metinler(m_answers->shown()), QStringList{u"Bilgiler kaydedildi."_s});
        const QVariantMap row = o->kayitli(id);
        QCOMPARE(row.value(u"ADI"_s).toString(), kAdi);
        QCOMPARE(row.value(u"SOYADI"_s).toString(), kSoyadi);
        QCOMPARE(row.value(u"IKAMETADRESI"_s).toString(), kAdres);
        m_id = id;
    }

    void currentGuestListShowsIt()
    {
        requireGuest();
        m_form = new TFRMANAFORM(&o->firma, &o->dm);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        BandedGrid *grid = m_form->currentGuests();
        QAbstractItemModel *model = grid->model();
        QCOMPARE(model->rowCount(), 1);
        for (const auto &[field, text] :
             {std::pair{u"ADI"_s, kAdi}, {u"SOYADI"_s, kSoyadi}, {u"IKAMETADRESI"_s, kAdres}}) {
            const int c = grid->columnOf(field);
            QVERIFY2(c >= 0, qPrintable(field));
            QCOMPARE(model->index(0, c).data().toString(), text);
        }
    }

    void excelExportHoldsIt()
    {
        requireGuest();
        QVERIFY(m_form);
        const QString file = o->db.scratch() + u"/konaklayanlar.xls"_s;
        QVERIFY(m_form->exportToExcel(m_form->currentGuests(), file));
        FreeXlReader xls(file);
        QVERIFY(xls.isOpen());
        QVERIFY(xls.selectSheet(0));
        QCOMPARE(xls.rows(), 2u);
        QStringList row;
        for (unsigned short c = 0; c < xls.columns(); ++c) {
            const FreeXlReader::Cell cell = xls.cell(1, c);
            if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
                row << cell.value.toString();
        }
        QVERIFY2(row.contains(kAdi), qPrintable(row.join(u'|')));
        QVERIFY2(row.contains(kSoyadi), qPrintable(row.join(u'|')));
        QVERIFY2(row.contains(kAdres), qPrintable(row.join(u'|')));
    }

    void reportHoldsIt()
    {
        requireGuest();
        TFrm_DataModule_Rapor rapor(&o->firma, &o->dm);
        PreparedReport shown;
        rapor.runModal = [&shown](QDialog &dialog) {
            shown = static_cast<ReportPreviewDialog &>(dialog).preview()->report();
        };
        const QString tpl = qEnvironmentVariable("ARDEMO_SOURCE_DIR") + u"/resources/Rapor/"_s +
                            TFrm_DataModule_Rapor::kAyrilanlar;
        QVERIFY(QFile::exists(tpl));
        rapor.previewTemplate(o->dm.Tbl_Kimlik, tpl);
        const QStringList texts = ReportTestSupport::texts(shown);
        QVERIFY2(texts.contains(kAdi), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(kSoyadi), qPrintable(texts.join(u'|')));

        // The PDF's own text, as a reader other than ours extracts it. The narrow column wraps
        // the name, so blanks are not compared.
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext of poppler-utils is missing");
        const QString pdf = o->db.scratch() + u"/konaklayanlar.pdf"_s;
        QString error;
        QVERIFY2(PdfExporter::exportToFile(shown, pdf, &error), qPrintable(error));
        QProcess p;
        p.start(pdftotext, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = withoutBlanks(QString::fromUtf8(p.readAllStandardOutput()));
        QVERIFY2(text.contains(withoutBlanks(kAdi)), qPrintable(text));
        QVERIFY2(text.contains(withoutBlanks(kSoyadi)), qPrintable(text));
    }

    void notificationEscapesIt()
    {
        requireGuest();
        const QDate today = QDate::currentDate();
        QCOMPARE(GonderimVerisi::kisileriAktar(o->dm, today), 1);
        // The work table the wizard lists holds the name as stored.
        const QList<QVariantMap> temp = GonderimVerisi::tempKayitlari(o->dm);
        QCOMPARE(temp.size(), 1);
        QCOMPARE(temp.first().value(u"ADI"_s).toString(), kAdi);
        QCOMPARE(temp.first().value(u"SOYADI"_s).toString(), kSoyadi);
        const EgmSonuc sonuc =
            GonderimVerisi::dosyaOlustur(o->dm, u"1234"_s, o->db.scratch(), today);
        QVERIFY2(sonuc.ok, qPrintable(sonuc.error));
        QFile f(sonuc.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();

        // The bytes of the attributes exactly: references for markup, one byte per letter.
        QVERIFY(bytes.contains("Adi=\"" + kAdiBaytlari + '"'));
        QVERIFY(bytes.contains("Soyadi=\"" + kSoyadiBaytlari + '"'));
        // A letter with no Latin form is left out, never written as '?'.
        QVERIFY(bytes.contains("IkametAdresi=\"Rue &lt;d'Al\xE9sia&gt; &amp; Cie \""));

        // Read as XML in the code page it declares, the attributes are the name again with
        // the missing letters in their Latin form.
        QXmlStreamReader xml(iso88599Coz(bytes));
        QString adi, soyadi, adres;
        int kisiler = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "Kisi"_L1) {
                ++kisiler;
                adi = xml.attributes().value("Adi"_L1).toString();
                soyadi = xml.attributes().value("Soyadi"_L1).toString();
                adres = xml.attributes().value("IkametAdresi"_L1).toString();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(kisiler, 1);
        QCOMPARE(adi, QString(kAdi).replace(u"李"_s, u"li"_s));
        QCOMPARE(soyadi, u"Los-Zólc"_s);
        QCOMPARE(adres, u"Rue <d'Alésia> & Cie "_s);
    }

    void departedListShowsIt()
    {
        requireGuest();
        QVERIFY(m_form);
        QVERIFY(o->dm.Tbl_Kimlik->locate(u"ID"_s, m_id));
        {
            TFrm_Ayrilma w(&o->dm);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            m_answers->clear();
            m_answers->push(QMessageBox::Yes);
            w.tamamButton()->click();
        }
        QCOMPARE(o->kayitli(m_id).value(u"DURUMU"_s).toString(), u"1"_s);
        m_form->ayrilanlarClick();
        m_form->bugunAyrilanlarClick();
        BandedGrid *grid = m_form->departedGuests();
        QAbstractItemModel *model = grid->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, grid->columnOf(u"ADI"_s)).data().toString(), kAdi);
        QCOMPARE(model->index(0, grid->columnOf(u"SOYADI"_s)).data().toString(), kSoyadi);
    }
};

QTEST_MAIN(TestGuestNameRoundTrip)
#include "tst_guestnameroundtrip.moc"
