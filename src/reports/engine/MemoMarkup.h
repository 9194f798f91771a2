#pragma once

#include "ReportFont.h"

#include <QColor>
#include <QList>
#include <QString>

class QTextDocument;

// The small set of tags a text object may carry when its template allows them: bold, italic,
// underline, strike-out, subscript, superscript, font colour/size/face and line breaks. It is
// read by hand so that no tag can make anything load (no pictures, links or style sheets); an
// unknown tag stays in the text as written.
class MemoMarkup
{
public:
    enum class Script { Normal, Sub, Super };

    struct Run
    {
        QString text; // "\n" alone for a line break
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        Script script = Script::Normal;
        QColor color;         // invalid: the object's colour
        double pixelSize = 0; // 0: the object's size
        QString family;       // empty: the object's face
    };

    // Runs with the object's `base` font applied (its bold, italic... as starting state)
    static QList<Run> parse(const QString &markup, const ReportFont &base);
    // The words without the tags, line breaks as "\n"
    static QString plainText(const QString &markup);
    // Whether `text` holds anything the markup reader would change
    static bool hasMarkup(const QString &text);

    // Fills `doc` with the runs: formats set directly, no HTML parsed
    static void fill(QTextDocument &doc, const QString &markup, const ReportFont &base,
                     int alignment, bool wordWrap, double width);
};
