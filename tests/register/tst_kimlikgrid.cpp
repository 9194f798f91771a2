#include "fieldeditors.h"
#include "kayitortami.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "oturum.h"
#include "tfrm_kimlik.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

// How the check-in window's grid looks to the clerk: where the keys go, and lists that show
// their rows whole.
class TestKimlikGrid : public QObject
{
    Q_OBJECT

private:
    KayitOrtami *o = nullptr;
    std::unique_ptr<TFrm_Kimlik> m_w;
    std::unique_ptr<Messages::ScriptedAnswers> m_cevap;

    // The frame's colour on the grid's picture along the top edge of an editor.
    static int framedPixels(KimlikGrid *grid, const QString &field)
    {
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect r = grid->editor(field)->geometry();
        const QColor frame = grid->palette().color(QPalette::Active, QPalette::Highlight);
        int n = 0;
        for (int x = r.left() + 2; x < r.right() - 2; ++x)
            n += QColor(shot.pixel(x, r.top())) == frame;
        return n;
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
        o->dm.Tbl_Kimlik->open();
        m_cevap = std::make_unique<Messages::ScriptedAnswers>();
        KimlikFormModu = 1;
        m_w = std::make_unique<TFrm_Kimlik>(&o->dm);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    void cleanup()
    {
        m_w.reset();
        m_cevap.reset();
    }

    void rowBeingTypedIsFramed()
    {
        KimlikGrid *g = m_w->genelBilgiler();
        QCOMPARE(g->currentField(), "ODANO");
        QWidget *frame = g->rowFrame();
        QTRY_VERIFY(frame->isVisible());
        QCOMPARE(frame->geometry(), g->editor("ODANO")->geometry());
        const int width = g->editor("ODANO")->width();
        QVERIFY(framedPixels(g, "ODANO") > width / 2);
        QCOMPARE(framedPixels(g, "UYRUK"), 0);

        // Enter goes on to the next row, and the frame with it
        QTest::keyClick(g->editor("ODANO")->input(), Qt::Key_Return);
        QCOMPARE(g->currentField(), "UYRUK");
        QCOMPARE(frame->geometry(), g->editor("UYRUK")->geometry());
        QVERIFY(framedPixels(g, "UYRUK") > width / 2);
        QCOMPARE(framedPixels(g, "ODANO"), 0);
    }

    void nationalityListShowsItsRowsWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("every country") << QString();
        QTest::newRow("a few") << "AL";
    }
    void nationalityListShowsItsRowsWhole()
    {
        QFETCH(QString, typed);
        auto *uyruk = qobject_cast<LookupFieldEditor *>(m_w->genelBilgiler()->editor("UYRUK"));
        QVERIFY(uyruk);
        m_w->genelBilgiler()->focusRow("UYRUK");
        uyruk->openList();
        if (!typed.isEmpty())
            QTest::keyClicks(uyruk->lineEdit(), typed);
        auto *popup = qobject_cast<QTableView *>(uyruk->completer()->popup());
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        const int rows = popup->model()->rowCount();
        QVERIFY(rows > 1);
        const int wanted = qMin(rows, uyruk->completer()->maxVisibleItems());
        const int rowHeight = popup->rowHeight(0);
        // As many whole rows as the list offers, up to the completer's count, and no more room
        QVERIFY2(popup->viewport()->height() >= wanted * rowHeight,
                 qPrintable(QStringLiteral("%1 px for %2 rows of %3 px")
                                .arg(popup->viewport()->height())
                                .arg(wanted)
                                .arg(rowHeight)));
        QVERIFY(popup->viewport()->height() < (wanted + 1) * rowHeight);
        QCOMPARE(popup->verticalScrollBar()->isVisible(), rows > wanted);
    }
};

QTEST_MAIN(TestKimlikGrid)
#include "tst_kimlikgrid.moc"
