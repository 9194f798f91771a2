#include "MemoMarkup.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {

struct State
{
    int bold = 0, italic = 0, underline = 0, strikeOut = 0, sub = 0, super = 0;
    struct FontChange
    {
        QColor color;
        double pixelSize = 0;
        QString family;
    };
    QList<FontChange> fonts;
};

QString attributeValue(const QString &tag, const QString &name)
{
    // name="value", name='value' or name=value
    const qsizetype at = tag.indexOf(name + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype i = at + name.size() + 1;
    if (i >= tag.size())
        return {};
    const QChar quote = tag[i];
    if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
        const qsizetype end = tag.indexOf(quote, i + 1);
        return end < 0 ? tag.mid(i + 1) : tag.mid(i + 1, end - i - 1);
    }
    const qsizetype end = tag.indexOf(QLatin1Char(' '), i);
    return end < 0 ? tag.mid(i) : tag.mid(i, end - i);
}

QColor colorValue(const QString &text)
{
    QString t = text.trimmed();
    // The layout's own colour names (clRed) as well as HTML's
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        t = t.mid(2);
    const QColor c = QColor::fromString(t);
    return c.isValid() ? c : QColor();
}

// Reads one tag at `text[pos]` == '<'; false when it is not one of ours
bool applyTag(const QString &tag, State &state, bool &lineBreak)
{
    QString body = tag.trimmed();
    const bool closing = body.startsWith(QLatin1Char('/'));
    if (closing)
        body = body.mid(1).trimmed();
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    const qsizetype space = body.indexOf(QLatin1Char(' '));
    const QString name = (space < 0 ? body : body.left(space)).toLower();
    const int delta = closing ? -1 : 1;
    auto bump = [&](int &counter) { counter = qMax(0, counter + delta); };
    if (name == QLatin1String("br")) {
        lineBreak = true;
    } else if (name == QLatin1String("b")) {
        bump(state.bold);
    } else if (name == QLatin1String("i")) {
        bump(state.italic);
    } else if (name == QLatin1String("u")) {
        bump(state.underline);
    } else if (name == QLatin1String("s") || name == QLatin1String("strike")) {
        bump(state.strikeOut);
    } else if (name == QLatin1String("sub")) {
        bump(state.sub);
    } else if (name == QLatin1String("sup")) {
        bump(state.super);
    } else if (name == QLatin1String("font")) {
        if (closing) {
            if (!state.fonts.isEmpty())
                state.fonts.removeLast();
        } else {
            State::FontChange change;
            change.color = colorValue(attributeValue(body, QStringLiteral("color")));
            bool ok = false;
            const double points = attributeValue(body, QStringLiteral("size")).toDouble(&ok);
            // Sizes are points, as in the object's font; absurd ones are ignored
            if (ok && points >= 1 && points <= 400)
                change.pixelSize = points * 96.0 / 72.0;
            change.family = attributeValue(body, QStringLiteral("face")).trimmed();
            state.fonts.append(change);
        }
    } else {
        return false;
    }
    return true;
}

QString decodeEntity(const QString &name)
{
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name == QLatin1String("nbsp"))
        return QString(QChar(0xA0));
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (ok && code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return {};
}

MemoMarkup::Run runFor(const State &state, const ReportFont &base)
{
    MemoMarkup::Run run;
    run.bold = base.bold || state.bold > 0;
    run.italic = base.italic || state.italic > 0;
    run.underline = base.underline || state.underline > 0;
    run.strikeOut = base.strikeOut || state.strikeOut > 0;
    run.script = state.super > 0 ? MemoMarkup::Script::Super
                 : state.sub > 0 ? MemoMarkup::Script::Sub
                                 : MemoMarkup::Script::Normal;
    for (const State::FontChange &f : state.fonts) {
        if (f.color.isValid())
            run.color = f.color;
        if (f.pixelSize > 0)
            run.pixelSize = f.pixelSize;
        if (!f.family.isEmpty())
            run.family = f.family;
    }
    return run;
}

bool sameLook(const MemoMarkup::Run &a, const MemoMarkup::Run &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.script == b.script && a.color == b.color &&
           a.pixelSize == b.pixelSize && a.family == b.family;
}

} // namespace

QList<MemoMarkup::Run> MemoMarkup::parse(const QString &markup, const ReportFont &base)
{
    QList<Run> runs;
    State state;
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        Run run = runFor(state, base);
        if (!runs.isEmpty() && runs.last().text != QLatin1String("\n") &&
            sameLook(runs.last(), run)) {
            runs.last().text += pending;
        } else {
            run.text = pending;
            runs.append(run);
        }
        pending.clear();
    };
    auto lineBreak = [&] {
        flush();
        Run run = runFor(state, base);
        run.text = QStringLiteral("\n");
        runs.append(run);
    };
    const qsizetype n = markup.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = markup[i];
        if (c == QLatin1Char('<')) {
            const qsizetype end = markup.indexOf(QLatin1Char('>'), i + 1);
            if (end > i) {
                State next = state;
                bool isBreak = false;
                if (applyTag(markup.mid(i + 1, end - i - 1), next, isBreak)) {
                    flush();
                    state = next;
                    if (isBreak)
                        lineBreak();
                    i = end;
                    continue;
                }
            }
        } else if (c == QLatin1Char('&')) {
            const qsizetype end = markup.indexOf(QLatin1Char(';'), i + 1);
            if (end > i && end - i <= 10) {
                const QString decoded = decodeEntity(markup.mid(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    pending += decoded;
                    i = end;
                    continue;
                }
            }
        } else if (c == QLatin1Char('\n')) {
            lineBreak();
            continue;
        } else if (c == QLatin1Char('\r')) {
            continue;
        }
        pending += c;
    }
    flush();
    return runs;
}

QString MemoMarkup::plainText(const QString &markup)
{
    QString out;
    for (const Run &run : parse(markup, ReportFont()))
        out += run.text;
    return out;
}

bool MemoMarkup::hasMarkup(const QString &text)
{
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('&'));
}

void MemoMarkup::fill(QTextDocument &doc, const QString &markup, const ReportFont &base,
                      int alignment, bool wordWrap, double width)
{
    doc.clear();
    doc.setUndoRedoEnabled(false);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(base.toQFont());
    QTextOption option(Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    doc.setTextWidth(wordWrap ? width : -1);
    QTextCursor cursor(&doc);
    for (const Run &run : parse(markup, base)) {
        if (run.text == QLatin1String("\n")) {
            cursor.insertBlock();
            continue;
        }
        QTextCharFormat format;
        QFont font = base.toQFont();
        if (!run.family.isEmpty())
            font.setFamily(run.family);
        if (run.pixelSize > 0)
            font.setPixelSize(qMax(1, qRound(run.pixelSize)));
        font.setBold(run.bold);
        font.setItalic(run.italic);
        font.setUnderline(run.underline);
        font.setStrikeOut(run.strikeOut);
        format.setFont(font);
        format.setForeground(run.color.isValid()    ? run.color
                             : base.color.isValid() ? base.color
                                                    : QColor(Qt::black));
        if (run.script == Script::Sub)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (run.script == Script::Super)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(run.text, format);
    }
}
