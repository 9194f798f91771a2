#include "bandedgrid.h"
#include "dataset.h"
#include "datasetcursor.h"
#include "datasetmodel.h"
#include "filterheader.h"
#include "guestrows.h"
#include "testdatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QStringList kRooms = {"1", "2", "9", "10", "12", "101", "112", "21", "120"};

QList<BandedGrid::Column> guestColumns()
{
    using B = BandedGrid::Band;
    return {{"ID", QString(), B::Left, 24, true},         {"ODANO", "Oda No", B::Left, 70},
            {"GELISTARIHI", "Geliş Tarihi", B::Left, 90}, {"ADI", "Adı", B::Middle, 140},
            {"SOYADI", "Soyadı", B::Middle, 140},         {"UYRUK", "Uyruğu", B::Right, 60}};
}

QStringList listed(const fb::DataSet *ds, const QString &field = "ODANO")
{
    QStringList out;
    for (int i = 0; i < ds->recordCount(); ++i)
        out << ds->value(i, field).toString();
    return out;
}
} // namespace

class TestBandedGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_db.isValid());
        m_dm.openGuestDatabase(m_db.guestPath());
        insertGuests(m_dm, guestsInRooms(kRooms));
        m_dm.Tbl_Kimlik->setSelectSql("select * from kimlik where durumu='0'");
        m_dm.Tbl_Kimlik->open();
    }

    void init()
    {
        m_dm.Tbl_Kimlik->setFilter({});
        m_dm.Tbl_Kimlik->setOrder({});
        m_grid = std::make_unique<BandedGrid>();
        const QList<BandedGrid::Column> columns = guestColumns();
        m_grid->setRows(
            new fb::DataSetModel(m_dm.Tbl_Kimlik, BandedGrid::fields(columns), m_grid.get()),
            new fb::DataSetCursor(m_dm.Tbl_Kimlik, m_grid.get()), columns);
        m_grid->setFilterPrompt("Arama ve filtre tanımlamak için buraya tıklayın.");
        m_grid->setFooterColumn("ODANO");
        m_grid->sortBy("ODANO", Qt::DescendingOrder);
        m_grid->resize(500, 300);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    }

    void cleanup() { m_grid.reset(); }

    void filterNarrowsTheDataSet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rooms");
        QTest::newRow("exact") << "12" << QStringList{"12"};
        QTest::newRow("exact, no prefix match") << "1" << QStringList{"1"};
        QTest::newRow("begins with") << "1%" << QStringList{"120", "12", "112", "101", "10", "1"};
        QTest::newRow("one character") << "1_" << QStringList{"12", "10"};
        QTest::newRow("contains") << "%2%" << QStringList{"21", "2", "120", "12", "112"};
        QTest::newRow("nothing") << "7" << QStringList{};
    }
    void filterNarrowsTheDataSet()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rooms);
        // Typed into the real cell, as the clerk does.
        QLineEdit *cell = m_grid->filterHeader(BandedGrid::Band::Left)->editor(1);
        QVERIFY(cell);
        QVERIFY(cell->isVisible());
        cell->setFocus();
        QTest::keyClicks(cell, typed);
        QCOMPARE(listed(m_dm.Tbl_Kimlik), rooms);
        QCOMPARE(m_grid->view()->model()->rowCount(), rooms.size());
        QCOMPARE(m_grid->footerText(), QString::number(rooms.size()));
        // The selected row is always one the list shows.
        QCOMPARE(m_dm.Tbl_Kimlik->currentRow() >= 0, !rooms.isEmpty());
        QCOMPARE(m_grid->view()->currentIndex().row(), m_dm.Tbl_Kimlik->currentRow());
    }

    void cellsMustAllHold()
    {
        m_grid->setFilterText("ODANO", "1%");
        m_grid->setFilterText("ADI", "%12");
        QCOMPARE(listed(m_dm.Tbl_Kimlik), QStringList({"12", "112"}));
        QCOMPARE(m_dm.Tbl_Kimlik->filter().size(), 2);
        QVERIFY(!m_grid->isFilterPromptShown());
        m_grid->clearFilters();
        QCOMPARE(m_dm.Tbl_Kimlik->recordCount(), kRooms.size());
        QCOMPARE(m_grid->filterHeader(BandedGrid::Band::Left)->editor(1)->text(), QString());
        QVERIFY(m_grid->isFilterPromptShown());
    }

    void iconColumnHasNoFilterCell()
    {
        QVERIFY(!m_grid->filterHeader(BandedGrid::Band::Left)->editor(0));
        QVERIFY(m_grid->filterHeader(BandedGrid::Band::Middle)->editor(3));
        QVERIFY(m_grid->filterHeader(BandedGrid::Band::Right)->editor(5));
        // Band cells live only in their band, not hidden under it in the scrolling part.
        QVERIFY(!m_grid->filterHeader(BandedGrid::Band::Middle)->editor(1));
        QCOMPARE(m_grid->dataColumns().size(), guestColumns().size() - 1);
    }

    void sortsByTextDescending()
    {
        QCOMPARE(listed(m_dm.Tbl_Kimlik),
                 QStringList({"9", "21", "2", "120", "12", "112", "101", "10", "1"}));
    }

    void headerClickSortsByThatColumn()
    {
        QHeaderView *header = m_grid->view()->horizontalHeader();
        const int x = header->sectionViewportPosition(4) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        QCOMPARE(m_grid->sortField(), QStringLiteral("SOYADI"));
        QCOMPARE(m_dm.Tbl_Kimlik->order().size(), 1);
        QCOMPARE(m_dm.Tbl_Kimlik->order().first().column, QStringLiteral("SOYADI"));
        QVERIFY(m_dm.Tbl_Kimlik->order().first().ascending);

        // A click on a fixed band's header sorts too; a second click turns the order round.
        QHeaderView *left = m_grid->bandView(BandedGrid::Band::Left)->horizontalHeader();
        const int lx = left->sectionViewportPosition(1) + 5;
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, QPoint(lx, 5));
        QCOMPARE(listed(m_dm.Tbl_Kimlik).first(), QStringLiteral("1"));
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, QPoint(lx, 5));
        QCOMPARE(listed(m_dm.Tbl_Kimlik).first(), QStringLiteral("9"));
        QCOMPARE(left->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void typingMovesToFirstMatchInFocusedColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("room");
        QTest::newRow("room 1") << "ODANO"
                                << "1"
                                << "120";
        QTest::newRow("room 10") << "ODANO"
                                 << "10"
                                 << "101";
        QTest::newRow("room 9") << "ODANO"
                                << "9"
                                << "9";
        QTest::newRow("room 11") << "ODANO"
                                 << "11"
                                 << "112";
        QTest::newRow("name, any case") << "ADI"
                                        << "misafir 2"
                                        << "21";
    }
    void typingMovesToFirstMatchInFocusedColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, room);
        QTableView *view = m_grid->view();
        const int column = field == "ODANO" ? 1 : 3;
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, column));
        QCOMPARE(m_grid->focusedField(), field);
        QTest::keyClicks(view, typed);
        QCOMPARE(m_dm.Tbl_Kimlik->value("ODANO").toString(), room);
        QCOMPARE(view->currentIndex().row(), m_dm.Tbl_Kimlik->currentRow());
    }

    void selectionFollowsTheDataSet()
    {
        QVERIFY(m_dm.Tbl_Kimlik->locate("ODANO", "12"));
        QCOMPARE(m_grid->view()->currentIndex().row(), m_dm.Tbl_Kimlik->currentRow());
        m_grid->view()->setCurrentIndex(m_grid->view()->model()->index(2, 3));
        QCOMPARE(m_dm.Tbl_Kimlik->currentRow(), 2);
        QCOMPARE(m_dm.Tbl_Kimlik->value("ODANO").toString(), QStringLiteral("2"));
    }

    // Every cell a row shows on screen is that row's, in the fixed bands as in the middle, also
    // once rows are added at the end and the list has followed them down.
    void everyCellOnScreenIsItsRows()
    {
        fb::DataSet *ds = m_dm.Tbl_Kimlik;
        const QStringList nationalities = {"NLD", "DEU", "GBR", "FRA", "TC"};
        for (int i = 0; i < 40; ++i) {
            ds->append();
            ds->setValue("ODANO", QString::number(500 + i));
            ds->setValue("ADI", QStringLiteral("EKLENEN %1").arg(i));
            ds->setValue("SOYADI", QStringLiteral("KONUK"));
            ds->setValue("UYRUK", nationalities[i % nationalities.size()]);
            ds->setValue("DURUMU", QStringLiteral("0"));
            if (i % 7 != 6) // the last one is still being typed, as in the check-in
                ds->post();
            QCoreApplication::processEvents();
            const QString why = cellsOnScreenDifferFromRows();
            QVERIFY2(why.isEmpty(),
                     qPrintable(QStringLiteral("after %1 rows: %2").arg(i + 1).arg(why)));
            if (i % 7 == 6)
                ds->post();
        }
        QVERIFY(m_grid->view()->verticalScrollBar()->value() > 0);
        m_dm.Transaction->rollbackRetaining();
        ds->close();
        ds->open();
    }

    // A column set narrower than its caption still shows the whole caption and a gap.
    void headersAreAsWideAsTheirCaptions()
    {
        using B = BandedGrid::Band;
        const QList<BandedGrid::Column> columns = {
            {"ODANO", "Oda No", B::Left, 20},
            {"KIMLIKBELGESITURU", "Kimlik Belgesi Türü", B::Middle, 40},
            {"DOGUMTARIHI", "Doğum Tarihi", B::Middle, 40},
            {"GELISTARIHI", "Geliş Tarihi", B::Middle, 40},
            {"ADI", "Adı", B::Middle, 140},
            {"UYRUK", "Uyruğu", B::Right, 30}};
        BandedGrid grid;
        grid.setRows(new fb::DataSetModel(m_dm.Tbl_Kimlik, BandedGrid::fields(columns), &grid),
                     new fb::DataSetCursor(m_dm.Tbl_Kimlik, &grid), columns);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.view()->horizontalHeader();
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < columns.size(); ++i) {
            const int text = header->fontMetrics().horizontalAdvance(columns[i].caption);
            QVERIFY2(
                header->sectionSize(i) >= text + margin,
                qPrintable(columns[i].caption + u' ' + QString::number(header->sectionSize(i))));
        }
        QCOMPARE(header->sectionSize(4), 140); // wide enough already: as set
        if (const QByteArray dir = qgetenv("ARDEMO_SCREENSHOT_DIR"); !dir.isEmpty())
            grid.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/headers.png"));
    }

private:
    // Reads, at each row's height on screen, the cell of every column from the view that
    // draws it, and compares it with that row of the data set.
    QString cellsOnScreenDifferFromRows() const
    {
        const fb::DataSet *ds = m_dm.Tbl_Kimlik;
        QTableView *main = m_grid->view();
        const QList<BandedGrid::Column> columns = m_grid->columns();
        QString out;
        for (int y = 1; y < main->viewport()->height();
             y += main->verticalHeader()->defaultSectionSize() / 2) {
            const int row = main->rowAt(y);
            if (row < 0)
                break;
            const QPoint global = main->viewport()->mapToGlobal(QPoint(0, y));
            for (int c = 0; c < columns.size(); ++c) {
                if (columns[c].icon)
                    continue;
                QTableView *v = m_grid->bandView(columns[c].band);
                const QPoint p(v->columnViewportPosition(c) + 2,
                               v->viewport()->mapFromGlobal(global).y());
                const QModelIndex shown = v->indexAt(p);
                const QString text = v->model()->data(shown).toString();
                const QString expected = v->model()->data(v->model()->index(row, c)).toString();
                if (!shown.isValid() || shown.row() != row || text != expected ||
                    (columns[c].field == "ODANO" && text != ds->value(row, "ODANO").toString()))
                    out += QStringLiteral("[y %1: %2 shows row %3 \"%4\", row %5 holds \"%6\"] ")
                               .arg(y)
                               .arg(columns[c].field)
                               .arg(shown.row())
                               .arg(text)
                               .arg(row)
                               .arg(expected);
            }
        }
        return out;
    }

    TestDatabase m_db;
    TFrm_DataModule m_dm;
    std::unique_ptr<BandedGrid> m_grid;
};

QTEST_MAIN(TestBandedGrid)
#include "tst_bandedgrid.moc"
