#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace fb {

// SQL text with `:name` parameters turned into the engine's positional `?` form.
// Parameters are numbered by their first appearance in the text; a name used twice is
// one parameter that feeds both places. `::name` passes as `:name`: a variable of an
// EXECUTE BLOCK, not a parameter.
struct ParsedSql
{
    QString sql;               // text with every :name replaced by ?
    QStringList names;         // distinct names, upper case, in order of first appearance
    QVector<int> placeholders; // for each ?, the index into names
};

ParsedSql parseNamedParameters(const QString &text);

} // namespace fb
