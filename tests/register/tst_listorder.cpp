#include "bandedgrid.h"
#include "fieldeditors.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "oturum.h"
#include "tfrm_ayrilma.h"
#include "tfrm_kimlik.h"
#include "tfrmanaform.h"
#include "windowfactories.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// A real window opened by the main window, driven as the clerk would while it is up.
template <class Window> class Driven : public Window
{
public:
    Driven(TFrm_DataModule *dataModule, QWidget *parent, std::function<void(Window &)> steps)
        : Window(dataModule, parent), m_steps(std::move(steps))
    {}
    int exec() override
    {
        this->setModal(true);
        this->show();
        if (QTest::qWaitForWindowExposed(this) && m_steps)
            m_steps(*this);
        if (this->isVisible())
            this->reject();
        return this->result();
    }

private:
    std::function<void(Window &)> m_steps;
};

// Types into a row of the check-in window's first page and presses Enter.
void yaz(TFrm_Kimlik &w, const QString &field, const QString &text)
{
    KimlikGrid *grid = w.genelBilgiler();
    FieldEditor *e = grid->editor(field);
    QVERIFY2(e, qPrintable(field));
    grid->focusRow(field);
    if (auto *s = qobject_cast<ChoiceFieldEditor *>(e)) {
        s->comboBox()->setCurrentIndex(s->comboBox()->findData(text));
    } else {
        auto *le = qobject_cast<QLineEdit *>(e->input());
        QVERIFY(le);
        le->setText(text);
    }
    QTest::keyClick(e->input(), Qt::Key_Return);
}

} // namespace

// The list keeps the order its header shows after a guest is saved, checked out or taken back:
// a saved guest does not wait at the bottom for the list to be read again.
class TestListOrder : public QObject
{
    Q_OBJECT

private:
    KayitOrtami *o = nullptr;
    std::unique_ptr<TFRMANAFORM> m_w;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    fb::DataSet *ds() { return o->dm.Tbl_Kimlik; }

    QStringList adlar()
    {
        QStringList out;
        for (int r = 0; r < ds()->recordCount(); ++r)
            out << ds()->value(r, "ADI").toString();
        return out;
    }

    void sec(const QString &adi) { QVERIFY(ds()->locate("ADI", adi)); }

    template <class Window> void acilacak(AnaFormWindow window, std::function<void(Window &)> steps)
    {
        WindowFactories::set(window, [this, steps](QWidget *parent) -> QDialog * {
            return new Driven<Window>(&o->dm, parent, steps);
        });
    }

private slots:
    void initTestCase()
    {
        Oturum::clear();
        o = new KayitOrtami;
        QVERIFY(o->db.isValid());
    }
    void cleanupTestCase() { delete o; }

    void init()
    {
        o->bosalt();
        o->misafirEkle({{"ODANO", "30"}, {"ADI", "CEMİL"}});
        o->misafirEkle({{"ODANO", "20"}, {"ADI", "AHMET"}});
        o->misafirEkle({{"ODANO", "10"}, {"ADI", "ZEKİ"}});
        o->misafirEkle({{"ODANO", "40"},
                        {"ADI", "BURAK"},
                        {"DURUMU", "1"},
                        {"AYRILISTARIHI", QDate::currentDate()},
                        {"AYRILISSAATI", QTime(10, 0)}});
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
        m_w = std::make_unique<TFRMANAFORM>(&o->firma, &o->dm);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        // Sorted by name, as a clerk does with a click on the header
        m_w->currentGuests()->sortBy("ADI", Qt::AscendingOrder);
        QCOMPARE(adlar(), QStringList({"AHMET", "CEMİL", "ZEKİ"}));
    }
    void cleanup()
    {
        m_w.reset();
        WindowFactories::clear();
        m_cevap.reset();
    }

    void savedGuestTakesItsPlace_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("new guest")
            << 1 << QString() << "BORA" << QStringList({"AHMET", "BORA", "CEMİL", "ZEKİ"});
        QTest::newRow("name changed") << 2 << "ZEKİ"
                                      << "ALİ" << QStringList({"AHMET", "ALİ", "CEMİL"});
    }
    void savedGuestTakesItsPlace()
    {
        QFETCH(int, mode);
        QFETCH(QString, selected);
        QFETCH(QString, newName);
        QFETCH(QStringList, expected);
        acilacak<TFrm_Kimlik>(AnaFormWindow::CheckIn, [newName, mode](TFrm_Kimlik &w) {
            if (mode == 1) {
                // A complete foreign guest, typed row by row
                for (const auto &[field, text] :
                     QList<QPair<QString, QString>>{{"ODANO", "50"},
                                                    {"UYRUK", "ALMANYA"},
                                                    {"CINSIYET", "E"},
                                                    {"KIMLIKBELGESITURU", "P"},
                                                    {"SERINO", "X1"},
                                                    {"SOYADI", "KAYA"},
                                                    {"DOGUMTARIHI", "01.02.1990"},
                                                    {"IKAMETADRESI", "İZMİR"}})
                    yaz(w, field, text);
            }
            yaz(w, "ADI", newName);
            w.kaydetButton()->click();
        });
        if (!selected.isEmpty())
            sec(selected);
        if (mode == 1)
            m_w->konaklayanGirisClick();
        else
            m_w->guncelleClick();
        QCOMPARE(adlar(), expected);
        QCOMPARE(ds()->value(ds()->currentRow(), "ADI").toString(), newName);
    }

    void checkOutAndUndoKeepTheOrder()
    {
        acilacak<TFrm_Ayrilma>(AnaFormWindow::CheckOut, [this](TFrm_Ayrilma &w) {
            w.sadeceSecili()->setChecked(true);
            m_cevap->push(QMessageBox::Yes);
            w.tamamButton()->click();
        });
        sec("CEMİL");
        m_w->konaklayanCikisClick();
        QCOMPARE(adlar(), QStringList({"AHMET", "ZEKİ"}));

        m_w->ayrilanlarClick();
        m_w->departedGuests()->sortBy("ADI", Qt::DescendingOrder);
        QCOMPARE(adlar(), QStringList({"CEMİL", "BURAK"}));
        sec("CEMİL");
        m_cevap->push(QMessageBox::Yes);
        m_w->cikisiGeriAlClick();
        QCOMPARE(adlar(), QStringList({"BURAK"}));

        m_w->konaklayanlarClick();
        QCOMPARE(adlar(), QStringList({"AHMET", "CEMİL", "ZEKİ"}));
    }
};

QTEST_MAIN(TestListOrder)
#include "tst_listorder.moc"
