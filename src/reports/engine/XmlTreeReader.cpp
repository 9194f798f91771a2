#include "XmlTreeReader.h"

#include "ReportLimits.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

bool XmlTreeReader::read(const QByteArray &data, XmlNode &root, QString *error)
{
    QXmlStreamReader xml(data);
    QList<XmlNode> stack;
    bool haveRoot = false;
    // Deeply nested input must not exhaust the stack of a recursive consumer
    constexpr int maxDepth = 64;
    qsizetype elements = 0, attributes = 0;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (haveRoot && stack.isEmpty())
                break;
            if (stack.size() >= maxDepth) {
                if (error)
                    *error = QStringLiteral("Şablon dosyası çok derin iç içe öğeler içeriyor.");
                return false;
            }
            elements += 1;
            attributes += xml.attributes().size();
            if (elements > ReportLimits::templateElements ||
                attributes > ReportLimits::templateAttributes) {
                if (error)
                    *error = QStringLiteral("Şablon dosyası çok fazla öğe içeriyor (en çok %1 öğe "
                                            "ve %2 nitelik okunur).")
                                 .arg(ReportLimits::templateElements)
                                 .arg(ReportLimits::templateAttributes);
                return false;
            }
            XmlNode node;
            node.name = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            stack.append(std::move(node));
        } else if (token == QXmlStreamReader::Characters && !stack.isEmpty()) {
            if (!xml.isWhitespace())
                stack.last().text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            XmlNode node = stack.takeLast();
            if (stack.isEmpty()) {
                root = std::move(node);
                haveRoot = true;
                return true;
            }
            stack.last().children.append(std::move(node));
        }
    }
    if (error) {
        *error = xml.hasError()
                     ? QStringLiteral("Şablon dosyası okunamadı (satır %1, sütun %2): %3")
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber())
                           .arg(xml.errorString())
                     : QStringLiteral("Şablon dosyası eksik ya da boş.");
    }
    return false;
}
