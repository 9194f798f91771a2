#include "MemoTextExpander.h"

#include "DisplayFormatter.h"
#include "ExpressionEvaluator.h"
#include "ExpressionParser.h"
#include "ReportObject.h"

namespace {

// Finds the delimiter that closes an expression opened at `from`, skipping quoted text and
// nested pairs of delimiters
int findClose(const QString &text, int from, const QString &open, const QString &close)
{
    int depth = 1;
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(close)) {
            if (--depth == 0)
                return i;
            i += int(close.size()) - 1;
        } else if (QStringView(text).mid(i).startsWith(open)) {
            ++depth;
            i += int(open.size()) - 1;
        }
    }
    return -1;
}

} // namespace

QList<MemoTextExpander::Segment>
MemoTextExpander::split(const QString &text, const QString &delimiters, QStringList *warnings)
{
    QList<Segment> out;
    const int comma = int(delimiters.indexOf(QLatin1Char(',')));
    const QString open = comma > 0 ? delimiters.left(comma) : QStringLiteral("[");
    const QString close = comma > 0 && comma + 1 < delimiters.size() ? delimiters.mid(comma + 1)
                                                                     : QStringLiteral("]");
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const int start = int(text.indexOf(open, i));
        if (start < 0) {
            literal += text.mid(i);
            break;
        }
        const int end = findClose(text, start + int(open.size()), open, close);
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        literal += text.mid(i, start - i);
        const QString source = text.mid(start + open.size(), end - start - open.size());
        QString error;
        ExpressionPtr expression =
            source.trimmed().isEmpty() ? nullptr : ExpressionParser::parse(source, &error);
        if (expression) {
            out.append({literal, nullptr});
            literal.clear();
            out.append({QString(), expression});
        } else {
            literal += text.mid(start, end + close.size() - start);
            if (warnings && !error.isEmpty())
                warnings->append(error);
        }
        i = end + int(close.size());
    }
    if (!literal.isEmpty())
        out.append({literal, nullptr});
    return out;
}

const QList<MemoTextExpander::Segment> &MemoTextExpander::segments(const ReportObject &memo)
{
    auto it = m_cache.find(&memo);
    if (it == m_cache.end()) {
        QList<Segment> parts;
        if (memo.allowExpressions)
            parts = split(memo.text, memo.expressionDelimiters, &m_warnings);
        else
            parts.append({memo.text, nullptr});
        it = m_cache.insert(&memo, parts);
    }
    return *it;
}

QString MemoTextExpander::expand(const ReportObject &memo)
{
    QString out;
    for (const Segment &s : segments(memo)) {
        if (s.expression)
            out +=
                DisplayFormatter::format(m_evaluator.evaluate(*s.expression), memo.displayFormat);
        else
            out += s.literal;
    }
    return out;
}

QStringList MemoTextExpander::takeWarnings()
{
    QStringList w;
    w.swap(m_warnings);
    return w;
}
