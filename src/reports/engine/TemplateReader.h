#pragma once

#include "ReportTemplate.h"

#include <QHash>
#include <QStringList>

class AttributeCursor;

// Turns a .fr3 document into the template model. Each element kind has its own reader
// function, registered in the constructor; unknown objects are kept as unsupported.
class TemplateReader
{
public:
    TemplateReader();

    bool read(const QByteArray &xmlData, ReportTemplate &report, QString *error);
    QStringList warnings() const { return m_warnings; }

private:
    using ObjectReader = void (TemplateReader::*)(AttributeCursor &, const XmlNode &,
                                                  ReportObject &);
    struct ObjectEntry
    {
        ReportObject::Kind kind;
        ObjectReader reader;
    };

    void registerObject(const QString &className, ReportObject::Kind kind, ObjectReader reader);
    void registerBand(const QString &className, ReportBand::Kind kind);

    void readRoot(const XmlNode &node, ReportTemplate &report);
    void readPage(const XmlNode &node, ReportPage &page);
    void readBand(const XmlNode &node, ReportBand::Kind kind, const ReportFont &parentFont,
                  ReportBand &band);
    void readObject(const XmlNode &node, const ReportFont &parentFont, ReportObject &object);

    void readMemo(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readLine(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readShape(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readPicture(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readCheckBox(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readBarcode(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readRichText(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readGradient(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readChart(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readCrossTab(AttributeCursor &a, const XmlNode &node, ReportObject &object);
    void readUnsupported(AttributeCursor &a, const XmlNode &node, ReportObject &object);

    static void readGeometry(AttributeCursor &a, ReportObject &object);
    static void readFrame(AttributeCursor &a, ReportFrame &frame);
    static void readFill(AttributeCursor &a, QColor &fill);
    static ReportFont peekFont(const XmlNode &node, const ReportFont &parentFont,
                               bool *explicitFont);
    static void consumeFont(AttributeCursor &a);

    QHash<QString, ObjectEntry> m_objects;
    QHash<QString, ReportBand::Kind> m_bands;
    QStringList m_warnings;
};
