#include "database.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "fberror.h"
#include "schema.h"
#include "statement.h"
#include "testdatabase.h"
#include "tfrm_datamodule.h"
#include "transaction.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The guest database's data sets against a real database file.
class TestDataSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TFrm_DataModule> m_dm;

    fb::DataSet *kimlik() { return m_dm->Tbl_Kimlik; }

    qint64 addGuest(const QString &oda, const QString &adi, const QVariant &durumu = 0)
    {
        fb::DataSet *ds = kimlik();
        ds->append();
        ds->setValue("ODANO", oda);
        ds->setValue("ADI", adi);
        ds->setValue("DURUMU", durumu);
        ds->post();
        return ds->value("ID").toLongLong();
    }

    int count(const QString &sql)
    {
        fb::Statement s(m_dm->Database, m_dm->Transaction);
        s.setSql(sql);
        return s.fetchAll().value(0).value(0).toInt();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->openGuestDatabase(m_db->guestPath());
        kimlik()->open();
    }
    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
    }

    void newRowIsStayingAndTyped()
    {
        fb::DataSet *ds = kimlik();
        ds->append();
        QCOMPARE(ds->state(), fb::DataSet::State::Insert);
        QCOMPARE(ds->value("DURUMU").toInt(), 0);
        ds->setValue("GELISTARIHI", QDate(2008, 10, 29));
        ds->setValue("GELISSAATI", QTime(14, 5, 0));
        ds->post();
        ds->fullRefresh();
        QVERIFY(ds->locate("DURUMU", "0"));
        QCOMPARE(ds->value("GELISTARIHI"), QVariant(QDate(2008, 10, 29)));
        QCOMPARE(ds->value("GELISSAATI"), QVariant(QTime(14, 5, 0)));
        QVERIFY(ds->value("AYRILISTARIHI").isNull());
        QVERIFY(ds->value("ADI").isNull());
        QCOMPARE(ds->displayText(ds->currentRow(), ds->fieldIndex("GELISTARIHI")),
                 QString("29.10.2008"));
        QCOMPARE(ds->displayText(ds->currentRow(), ds->fieldIndex("GELISSAATI")), QString("14:05"));
    }

    void keyDrawnAtBeginLeavesGapOnCancel()
    {
        fb::DataSet *ds = kimlik();
        ds->append();
        const qint64 first = ds->value("ID").toLongLong();
        QVERIFY(first > 0);
        ds->cancel();
        QCOMPARE(ds->recordCount(), 0);
        ds->append();
        QCOMPARE(ds->value("ID").toLongLong(), first + 1);
        ds->post();
        QCOMPARE(ds->recordCount(), 1);
    }

    void namedParametersByPosition()
    {
        addGuest("101", "AHMET");
        addGuest("101", "MEHMET", "1");
        addGuest("102", "AYŞE");
        fb::DataSet *ds = kimlik();
        ds->close();
        ds->clearSelectSql();
        ds->addSelectSql("select * from kimlik where odano = :oda and durumu = :durum");
        QCOMPARE(ds->paramNames(), QStringList({"ODA", "DURUM"}));
        ds->setParam(0, "101");
        ds->setParam(1, "0");
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->value("ADI").toString(), QString("AHMET"));
        ds->close();
        ds->setParam(1, 1); // the number and the text name the same status
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->value("ADI").toString(), QString("MEHMET"));
    }

    void statusTextAndNumberAreOneValue()
    {
        addGuest("1", "A", 0);
        addGuest("2", "B", "0");
        addGuest("3", "C", "1");
        QCOMPARE(count("select count(*) from kimlik where durumu='0'"), 2);
        QCOMPARE(count("select count(*) from kimlik where durumu=0"), 2);
        QCOMPARE(count("select count(*) from kimlik where durumu=1"), 1);
        QCOMPARE(count("select count(*) from kimlik where durumu='1'"), 1);
    }

    void retainingKeepsDataSetsOpen()
    {
        addGuest("1", "KALICI");
        m_dm->Transaction->commitRetaining();
        QVERIFY(kimlik()->isOpen());
        QCOMPARE(kimlik()->recordCount(), 1);
        addGuest("2", "GERI ALINAN");
        m_dm->Transaction->rollbackRetaining();
        QVERIFY(kimlik()->isOpen());
        kimlik()->fullRefresh();
        QCOMPARE(kimlik()->recordCount(), 1);
        QCOMPARE(kimlik()->value("ADI").toString(), QString("KALICI"));
    }

    void closingTheConnectionCommits()
    {
        addGuest("5", "BEKLEYEN");
        QVERIFY(m_dm->Transaction->isActive());
        m_dm->Database->close();
        QVERIFY(!m_dm->Transaction->isActive());
        m_dm->openGuestDatabase(m_db->guestPath());
        QCOMPARE(count("select count(*) from kimlik where adi='BEKLEYEN'"), 1);
    }

    void rejectedPostKeepsRowInEdit()
    {
        fb::DataSet *ds = kimlik();
        ds->append();
        ds->setValue("ODANO", QString(40, u'9')); // wider than the column
        QVERIFY_THROWS_EXCEPTION(fb::Error, ds->post());
        QCOMPARE(ds->state(), fb::DataSet::State::Insert);
        ds->setValue("ODANO", "12");
        ds->post();
        QCOMPARE(ds->state(), fb::DataSet::State::Browse);
        QCOMPARE(count("select count(*) from kimlik"), 1);
    }

    void editDeleteAndRefresh()
    {
        const qint64 id = addGuest("7", "ESKI");
        fb::DataSet *ds = kimlik();
        QVERIFY(ds->locate("ID", id));
        ds->edit();
        ds->setValue("ADI", QStringLiteral("YENİ ĞÜŞ"));
        ds->post();
        QCOMPARE(count("select count(*) from kimlik where adi='YENİ ĞÜŞ'"), 1);

        // A change made by a statement shows after the row is read again.
        m_dm->sql->setSql("update kimlik set odano = '8' where id = :id");
        m_dm->sql->setParam(0, id);
        m_dm->sql->execute();
        ds->refreshCurrent();
        QCOMPARE(ds->value("ODANO").toString(), QString("8"));

        // Rows no longer matching the select leave the list on a full refresh.
        ds->close();
        ds->setSelectSql("select * from kimlik where durumu='0'");
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        m_dm->sql->setSql("update kimlik set durumu = '1' where id = :id");
        m_dm->sql->setParam(0, id);
        m_dm->sql->execute();
        ds->fullRefresh();
        QCOMPARE(ds->recordCount(), 0);

        ds->close();
        ds->setSelectSql("select * from kimlik");
        ds->open();
        ds->remove();
        QCOMPARE(ds->recordCount(), 0);
        QCOMPARE(count("select count(*) from kimlik"), 0);
    }

    // Another desk saved the guest after this list was read. The update writes every column,
    // so a change here must start from the stored row or it undoes that desk's change; a guest
    // deleted meanwhile is refused and stays current, never written back.
    void editStartsFromTheStoredRow()
    {
        const qint64 id = addGuest("12", QStringLiteral("ALİ"));
        m_dm->Transaction->commitRetaining();
        fb::DataSet *ds = kimlik();
        ds->fullRefresh();
        QVERIFY(ds->locate("ID", id));

        fb::Database other;
        other.setDatabaseName(m_db->guestPath());
        other.open();
        const auto baskaMasa = [&](const QString &sql) {
            fb::Transaction tr(&other);
            fb::Statement s(&other, &tr);
            s.setSql(sql);
            s.setParam("ID", id);
            s.execute();
            tr.commit();
        };
        baskaMasa(QStringLiteral("update kimlik set MESLEGI = 'MİMAR' where id = :id"));
        ds->setValue("DURUMU", "1");
        ds->post();
        m_dm->Transaction->commitRetaining();
        QCOMPARE(count(QStringLiteral("select count(*) from kimlik where MESLEGI = 'MİMAR' "
                                      "and DURUMU = '1' and ID = %1")
                           .arg(id)),
                 1);

        baskaMasa(QStringLiteral("delete from kimlik where id = :id"));
        QVERIFY_THROWS_EXCEPTION(fb::Error, ds->setValue("ADI", QStringLiteral("VELİ")));
        QCOMPARE(ds->state(), fb::DataSet::State::Browse);
        QCOMPARE(ds->value("ID").toLongLong(), id);
        ds->post();
        m_dm->Transaction->commitRetaining();
        QCOMPARE(count("select count(*) from kimlik"), 0);
        ds->fullRefresh();
        QCOMPARE(ds->recordCount(), 0);
    }

    void filterAndOrder()
    {
        addGuest("10", QStringLiteral("AYŞE"));
        addGuest("9", QStringLiteral("ALİ"));
        addGuest("101", QStringLiteral("MEHMET"));
        addGuest("9", QStringLiteral("İSMAİL"));
        fb::DataSet *ds = kimlik();
        fb::DataSetModel model(ds);
        auto rooms = [ds] {
            QStringList r;
            for (int i = 0; i < ds->recordCount(); ++i)
                r << ds->value(i, "ODANO").toString();
            return r;
        };

        // Rooms are text: descending puts 9 before 101 before 10.
        ds->setOrder({{"ODANO", false}, {"ADI", true}});
        QCOMPARE(rooms(), QStringList({"9", "9", "101", "10"}));
        QCOMPARE(ds->value(0, "ADI").toString(), QStringLiteral("ALİ"));
        QCOMPARE(model.rowCount(), 4);

        ds->setFilter({{"ODANO", "9", false}});
        QCOMPARE(rooms(), QStringList({"9", "9"}));
        QCOMPARE(model.rowCount(), 2);

        ds->setFilter({{"ODANO", "1%", true}});
        QCOMPARE(rooms(), QStringList({"101", "10"}));

        ds->setFilter({{"ODANO", "1_", true}});
        QCOMPARE(rooms(), QStringList({"10"}));

        // Every condition must hold; names compare without regard to Turkish letter case.
        ds->setFilter({{"ODANO", "9", false}, {"ADI", QStringLiteral("i%"), true}});
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->value(0, "ADI").toString(), QStringLiteral("İSMAİL"));

        ds->setFilter({});
        QCOMPARE(model.rowCount(), 4);
    }

    void backgroundReading_data()
    {
        // Order: columns, "-" after one for descending; filter: a pattern for the room.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("roomPattern");
        QTest::newRow("as read") << ""
                                 << "";
        QTest::newRow("ordered") << "ODANO-,ADI"
                                 << "";
        QTest::newRow("filtered") << ""
                                  << "1%";
        QTest::newRow("both") << "ADI-"
                              << "2%";
    }
    void backgroundReading()
    {
        QFETCH(QString, order);
        QFETCH(QString, roomPattern);
        QList<fb::DataSet::SortKey> keys;
        for (const QString &k : order.split(u',', Qt::SkipEmptyParts))
            keys.append({k.endsWith(u'-') ? k.chopped(1) : k, !k.endsWith(u'-')});
        QList<fb::DataSet::FilterCondition> filter;
        if (!roomPattern.isEmpty())
            filter.append({"ODANO", roomPattern, true});
        {
            fb::Statement s(m_dm->Database, m_dm->Transaction);
            s.setSql("insert into kimlik (id, odano, adi, durumu) values "
                     "(gen_id(gen_kimlik_id, 1), :odano, :adi, '1')");
            for (int i = 0; i < 60; ++i) {
                s.setParam(0, QString::number(i % 23 + 1));
                s.setParam(1, QStringLiteral("MİSAFİR %1").arg(i, 2, 10, QLatin1Char('0')));
                s.execute();
            }
            m_dm->Transaction->commitRetaining();
        }
        fb::DataSet *ds = kimlik();
        ds->close();
        ds->setFilter(filter);
        ds->setOrder(keys);
        const auto listed = [ds] {
            QStringList r;
            for (int i = 0; i < ds->recordCount(); ++i)
                r << ds->value(i, "ODANO").toString() + u' ' + ds->value(i, "ADI").toString();
            return r;
        };
        ds->open();
        const QStringList whole = listed();
        ds->close();

        fb::DataSetModel model(ds);
        ds->setFetchSlices(5, 7);
        QSignalSpy finished(ds, &fb::DataSet::fetchFinished);
        QList<int> progress;
        connect(ds, &fb::DataSet::fetchProgress, this, [&](int rows) {
            progress << rows;
            // The views see exactly the rows offered, every step of the way.
            QCOMPARE(model.rowCount(), ds->recordCount());
            QVERIFY(ds->recordCount() <= rows);
        });
        ds->openInBackground();
        QCOMPARE(ds->totalCount(), 5);
        QVERIFY(ds->isFetching());
        QCOMPARE(model.rowCount(), ds->recordCount());
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(ds->totalCount(), 60);
        QCOMPARE(progress.first(), 5);
        QCOMPARE(progress.last(), 60);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(listed(), whole);
        QCOMPARE(model.rowCount(), whole.size());
        disconnect(ds, &fb::DataSet::fetchProgress, this, nullptr);

        // A filter given while rows are still coming holds for those still to come.
        ds->close();
        ds->setFilter({});
        ds->openInBackground();
        QVERIFY(ds->isFetching());
        ds->setFilter(filter);
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(listed(), whole);

        // Work that needs every row reads the rest at once.
        ds->close();
        ds->openInBackground();
        ds->fetchRemaining();
        QVERIFY(!ds->isFetching());
        QCOMPARE(listed(), whole);

        // Finding a row not read yet (a guest just saved, say) reads the rest first.
        ds->close();
        ds->openInBackground();
        const QStringList offered = listed();
        const auto unread = std::find_if(whole.begin(), whole.end(),
                                         [&](const QString &r) { return !offered.contains(r); });
        QVERIFY(unread != whole.end());
        const QString name = unread->section(u' ', 1);
        QVERIFY(ds->locate("ADI", name));
        QVERIFY(!ds->isFetching());
        QCOMPARE(ds->value(ds->currentRow(), "ADI").toString(), name);
        QCOMPARE(listed(), whole);
        QVERIFY(!ds->locate("ADI", QStringLiteral("YOK")));
    }

    void stoppedReadingLeavesTheConnectionSound()
    {
        for (int i = 0; i < 30; ++i)
            addGuest(QString::number(i), QStringLiteral("KONUK"), 1);
        m_dm->Transaction->commitRetaining();
        fb::DataSet *ds = kimlik();
        ds->close();
        ds->setFetchSlices(4, 4);
        QSignalSpy finished(ds, &fb::DataSet::fetchFinished);

        // Closed while reading: the rows go, the cursor is closed and the set opens again.
        ds->openInBackground();
        QVERIFY(ds->isFetching());
        ds->close();
        QVERIFY(!ds->isFetching());
        QCOMPARE(finished.count(), 1);
        QTest::qWait(20);
        QCOMPARE(ds->totalCount(), 0);
        ds->open();
        QCOMPARE(ds->totalCount(), 30);

        // Opened again while reading: the first reading ends, the new one starts afresh.
        ds->close();
        ds->openInBackground();
        ds->fullRefresh();
        QCOMPARE(ds->totalCount(), 4);
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(ds->totalCount(), 30);

        // Editing a row pauses the reading; it goes on once the row is saved.
        ds->close();
        ds->openInBackground();
        ds->edit();
        ds->setValue("ADI", QStringLiteral("DEĞİŞTİ"));
        QTest::qWait(20);
        QCOMPARE(ds->totalCount(), 4);
        ds->post();
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(ds->totalCount(), 30);
        QVERIFY(ds->locate("ADI", QStringLiteral("DEĞİŞTİ")));

        // Work saved or undone meanwhile on the same connection keeps its context: the reading
        // goes on to the end.
        ds->close();
        ds->openInBackground();
        int failed = 0;
        connect(ds, &fb::DataSet::fetchFailed, this, [&failed] { ++failed; });
        m_dm->Transaction->commitRetaining();
        QCoreApplication::processEvents();
        QVERIFY(ds->isFetching());
        m_dm->Transaction->rollbackRetaining();
        QTRY_VERIFY(!ds->isFetching());
        QCOMPARE(failed, 0);
        QCOMPARE(ds->totalCount(), 30);

        // The connection closes while a list is being read: the reading stops first, so the
        // close commits and detaches cleanly; the same connection opens again.
        ds->close();
        ds->openInBackground();
        QVERIFY(ds->isFetching());
        m_dm->Database->close();
        QVERIFY(!ds->isFetching());
        m_dm->Database->open();
        QCOMPARE(count("select count(*) from kimlik where adi = 'DEĞİŞTİ'"), 1);

        // A data set that goes while reading takes its cursor with it.
        ds->close();
        ds->openInBackground();
        QVERIFY(ds->isFetching());
        m_dm.reset();
    }

    void patternMatching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("any run") << "abcdef"
                                 << "a%f" << true;
        QTest::newRow("empty run") << "af"
                                   << "a%f" << true;
        QTest::newRow("one character") << "abc"
                                       << "a_c" << true;
        QTest::newRow("one is not two") << "abbc"
                                        << "a_c" << false;
        QTest::newRow("anchored") << "xabc"
                                  << "abc%" << false;
        QTest::newRow("backtracking") << "aXbXbc"
                                      << "a%bc" << true;
        QTest::newRow("only percent") << ""
                                      << "%" << true;
    }
    void patternMatching()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(fb::DataSet::matchesPattern(text, pattern), match);
    }

    void rowCopiedIntoTempEqualsItByPosition()
    {
        fb::DataSet *ds = kimlik();
        ds->append();
        const QStringList cols = Schema::kimlikColumns();
        for (const QString &c : cols) {
            if (c == "ID")
                continue;
            if (c == "ISLEMNO")
                ds->setValue(c, 42);
            else if (c.endsWith("TARIHI"))
                ds->setValue(c, QDate(1980, 2, 29));
            else if (c.endsWith("SAATI"))
                ds->setValue(c, QTime(23, 59, 58));
            else if (c == "CINSIYET" || c == "MEDENIHALI" || c == "KIMLIKBELGESITURU" ||
                     c == "DURUMU")
                ds->setValue(c, "E");
            else
                ds->setValue(c, c.left(3) + QStringLiteral("ğüş"));
        }
        ds->post();
        QStringList rest = cols.mid(1);
        m_dm->sql->setSql(QStringLiteral("insert into temp select next value for gen_temp_id, %1 "
                                         "from kimlik")
                              .arg(rest.join(u',')));
        m_dm->sql->execute();
        m_dm->Tbl_Temp->open();
        QCOMPARE(m_dm->Tbl_Temp->recordCount(), 1);
        for (int i = 1; i < cols.size(); ++i)
            QCOMPARE(m_dm->Tbl_Temp->value(0, cols[i]), ds->value(0, cols[i]));
    }

    void districtsFollowProvinceCode()
    {
        fb::DataSet *il = m_dm->Tbl_Il_Tanim;
        il->open();
        QCOMPARE(il->recordCount(), 81);
        il->append();
        il->setValue("KODU", 99);
        il->setValue("IL", QStringLiteral("DENEME İLİ"));
        il->post();
        QVERIFY(il->value("ID").toInt() != 99);
        fb::DataSet *ilce = m_dm->Tbl_Ilce_Tanim;
        ilce->open();
        ilce->append();
        ilce->setValue("IL_ID", 99);
        ilce->setValue("ILCE", QStringLiteral("DENEME İLÇESİ"));
        ilce->post();
        QCOMPARE(count("select count(*) from ilce_tanim d join il_tanim p on d.il_id = p.kodu "
                       "where p.il = 'DENEME İLİ'"),
                 1);
        QCOMPARE(count("select count(*) from ilce_tanim d join il_tanim p on d.il_id = p.kodu "
                       "where p.il = 'İSTANBUL'"),
                 39);
    }

    void schemaFollowsColumnLists()
    {
        auto columnsOf = [this](const QString &table) {
            fb::Statement s(m_dm->Database, m_dm->Transaction);
            s.setSql("select trim(rdb$field_name) from rdb$relation_fields "
                     "where rdb$relation_name = :t order by rdb$field_position");
            s.setParam(0, table);
            QStringList out;
            for (const fb::Row &r : s.fetchAll())
                out << r.value(0).toString();
            return out;
        };
        QCOMPARE(Schema::kimlikColumns().size(), 46);
        QCOMPARE(columnsOf("KIMLIK"), Schema::kimlikColumns());
        QCOMPARE(columnsOf("TEMP"), Schema::kimlikColumns());
        m_dm->Tbl_Ulkeler->open();
        QVERIFY(m_dm->Tbl_Ulkeler->locate("KODU", "TC"));
        QCOMPARE(m_dm->Tbl_Ulkeler->value("ULKE").toString(), QStringLiteral("TÜRKİYE"));
    }
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
