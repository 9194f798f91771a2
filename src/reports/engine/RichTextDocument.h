#pragma once

#include <QSet>
#include <QStringList>
#include <QTextDocument>

// The HTML of a rich text object, parsed so that nothing is loaded from disk or network: a
// template must not copy a readable file into an export, nor wait on a device or a pipe.
// Pictures embedded in the text as data: addresses are shown (within the picture bounds);
// other pictures are taken out, and style sheets and backgrounds by address stay unloaded.
class RichTextDocument : public QTextDocument
{
public:
    RichTextDocument() { setUndoRedoEnabled(false); }

    // Takes the place of setHtml, which must not be used on this document
    void load(const QString &html);

    // What was left out, each as a short description for a warning (the first few)
    const QStringList &skipped() const { return m_skipped; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void keepEmbeddedPicturesOnly();
    void skip(const QString &address, const QString &why);

    QStringList m_skipped;
    QSet<QString> m_seen;
};
