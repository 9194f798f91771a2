/*
 * Rewrites SQL text in one left-to-right pass. Quoted strings, quoted identifiers and comments are
 * copied as they are, and `::name` is written as `:name`. Each `:name` becomes `?`, with its
 * upper-cased name recorded once in names and its index appended to placeholders; every other
 * character is copied one at a time.
 */
#include "sqlparams.h"

namespace fb {

namespace {
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
} // namespace

ParsedSql parseNamedParameters(const QString &text)
{
    ParsedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Literals, quoted identifiers and comments may contain colons that are not
        // parameters; copy them untouched.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                // A doubled quote inside the literal is an escaped quote, not the end, so 'it''s'
                // stays one literal.
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated literal runs to the end of the text: mid clips the length, the rest
            // is copied and the loop ends.
            out.sql += text.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A line comment stops before its newline, which the next pass then copies as an
            // ordinary character.
            qsizetype j = text.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 2 < n && text[i + 1] == u':' && isNameStart(text[i + 2])) {
            // A procedural block's own variable, which the engine writes with one colon.
            out.sql += u':';
            i += 2;
            qsizetype j = i;
            while (j < n && isNamePart(text[j]))
                ++j;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(text[j]))
                ++j;
            // Upper-cased, so "a = :id or b = :ID" gives names [ID] and placeholders [0, 0].
            const QString name = text.mid(i + 1, j - i - 1).toUpper();
            qsizetype idx = out.names.indexOf(name);
            if (idx < 0) {
                idx = out.names.size();
                out.names.append(name);
            }
            out.placeholders.append(int(idx));
            out.sql += u'?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace fb
