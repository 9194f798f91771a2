#include "RichTextDocument.h"

#include "PictureDecoder.h"
#include "ReportLimits.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QUrl>

namespace {

// The bytes of a data: address that holds a picture, or nothing
QByteArray pictureBytes(const QString &address)
{
    if (!address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return {};
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QString header = address.mid(5, comma - 5).toLower();
    if (!header.startsWith(QLatin1String("image/")))
        return {};
    const QByteArray payload = address.mid(comma + 1).toLatin1();
    return header.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload)
                                                     : QByteArray::fromPercentEncoding(payload);
}

QString shortAddress(const QString &address)
{
    constexpr int longest = 60;
    return address.size() <= longest ? address : address.left(longest) + QStringLiteral("…");
}

} // namespace

void RichTextDocument::load(const QString &html)
{
    clear();
    if (html.size() > ReportLimits::richTextChars) {
        m_skipped << QStringLiteral("metin çok uzun (%1 karakter; en çok %2)")
                         .arg(html.size())
                         .arg(ReportLimits::richTextChars);
        return;
    }
    setHtml(html);
    keepEmbeddedPicturesOnly();
}

QVariant RichTextDocument::loadResource(int type, const QUrl &name)
{
    // Reached while parsing, for style sheets and backgrounds named by address
    skip(name.toString(), type == StyleSheetResource ? QStringLiteral("stil dosyası")
                                                     : QStringLiteral("arka plan resmi"));
    return {};
}

void RichTextDocument::keepEmbeddedPicturesOnly()
{
    // Drawing looks a picture up by its name and, failing that, reads the name as a file:
    // every picture left in the document must therefore already be one of its resources
    struct Span
    {
        int position;
        int length;
    };
    QList<Span> dropped;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            QString refusal;
            const QByteArray bytes = pictureBytes(name);
            const QImage image =
                bytes.isEmpty() ? QImage() : PictureDecoder::decodeImage(bytes, nullptr, &refusal);
            if (!image.isNull()) {
                addResource(ImageResource, QUrl(name), image);
                continue;
            }
            skip(name, !refusal.isEmpty() ? refusal
                       : bytes.isEmpty()  ? QStringLiteral("belgeye gömülü olmayan resim")
                                          : QStringLiteral("okunamayan resim"));
            dropped.append({fragment.position(), fragment.length()});
        }
    }
    QTextCursor cursor(this);
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void RichTextDocument::skip(const QString &address, const QString &why)
{
    constexpr int listed = 10;
    const QString text = QStringLiteral("%1 (%2)").arg(shortAddress(address), why);
    if (m_skipped.size() < listed && !m_seen.contains(text)) {
        m_seen.insert(text);
        m_skipped.append(text);
    }
}
