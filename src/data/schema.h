#pragma once

#include <QStringList>

// Column lists of the tables, in their physical order. The creation scripts in sql/ are
// the source of the tables; a test keeps these lists and the scripts in step.
namespace Schema {

const QStringList &kimlikColumns();     // KIMLIK and TEMP, 46 columns
const QStringList &firmaTanimColumns(); // FIRMA_TANIM, 24 columns
const QStringList &kullaniciColumns();  // KULLANICI, 8 columns

QString firmaScript(); // creates FIRMA.FDB's tables and sequence
QString dataScript();  // creates the empty guest database's tables and sequences
// Statements of a script, split at the semicolons that end them; comments dropped.
QStringList statements(const QString &script);

} // namespace Schema
