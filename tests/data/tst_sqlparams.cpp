#include "sqlparams.h"

#include <QTest>

class TestSqlParams : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("placeholders");

        QTest::newRow("none") << "select * from kimlik"
                              << "select * from kimlik" << QStringList() << QList<int>();
        QTest::newRow("order of first appearance")
            << "select * from kimlik where ayrilistarihi between :tar1 and :tar2 and odano=:oda"
            << "select * from kimlik where ayrilistarihi between ? and ? and odano=?"
            << QStringList{"TAR1", "TAR2", "ODA"} << QList<int>{0, 1, 2};
        QTest::newRow("name used twice is one parameter")
            << "update t set a=:X where b=:y or c=:x"
            << "update t set a=? where b=? or c=?" << QStringList{"X", "Y"} << QList<int>{0, 1, 0};
        QTest::newRow("colons inside literals and comments")
            << "select ':a', \"b:c\" from t -- :d\nwhere e = :e /* :f */"
            << "select ':a', \"b:c\" from t -- :d\nwhere e = ? /* :f */" << QStringList{"E"}
            << QList<int>{0};
        QTest::newRow("doubled quote in literal")
            << "select 'it''s :x' from t where a=:OLD_ID"
            << "select 'it''s :x' from t where a=?" << QStringList{"OLD_ID"} << QList<int>{0};
        QTest::newRow("time literal is not a parameter")
            << "select * from t where s = '12:30:00'"
            << "select * from t where s = '12:30:00'" << QStringList() << QList<int>();
        QTest::newRow("block variable keeps one colon")
            << "execute block (n integer = :n) as declare i integer = 0; begin "
               "insert into t values (::i, ::i_2, :n); end"
            << "execute block (n integer = ?) as declare i integer = 0; begin "
               "insert into t values (:i, :i_2, ?); end"
            << QStringList{"N"} << QList<int>{0, 0};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, placeholders);
        const fb::ParsedSql p = fb::parseNamedParameters(text);
        QCOMPARE(p.sql, sql);
        QCOMPARE(p.names, names);
        QCOMPARE(QList<int>(p.placeholders.begin(), p.placeholders.end()), placeholders);
    }
};

QTEST_GUILESS_MAIN(TestSqlParams)
#include "tst_sqlparams.moc"
