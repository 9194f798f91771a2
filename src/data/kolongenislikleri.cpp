#include "kolongenislikleri.h"

#include "statement.h"

QHash<QString, int> kolonGenislikleri(fb::Database *db, fb::Transaction *tr, const QString &table)
{
    fb::Statement s(db, tr);
    s.setSql(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABLO AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
    s.setParam(0, table.toUpper());
    QHash<QString, int> out;
    s.execute([&out](const fb::Row &r) { out.insert(r.value(0).toString(), r.value(1).toInt()); });
    return out;
}
