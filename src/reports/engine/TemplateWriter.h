#pragma once

#include "ReportTemplate.h"

#include <QHash>

// Writes the template model back in the .fr3 layout. One writer function per object kind,
// registered in the constructor; attributes the reader did not interpret are written back.
class TemplateWriter
{
public:
    TemplateWriter();

    QByteArray write(const ReportTemplate &report) const;

private:
    using ObjectWriter = void (TemplateWriter::*)(const ReportObject &, XmlNode &) const;

    void registerObject(ReportObject::Kind kind, ObjectWriter writer);

    XmlNode writeRoot(const ReportTemplate &report) const;
    XmlNode writePage(const ReportPage &page) const;
    XmlNode writeBand(const ReportBand &band) const;
    XmlNode writeObject(const ReportObject &object) const;

    void writeMemo(const ReportObject &object, XmlNode &node) const;
    void writeLine(const ReportObject &object, XmlNode &node) const;
    void writeShape(const ReportObject &object, XmlNode &node) const;
    void writePicture(const ReportObject &object, XmlNode &node) const;
    void writeCheckBox(const ReportObject &object, XmlNode &node) const;
    void writeBarcode(const ReportObject &object, XmlNode &node) const;
    void writeRichText(const ReportObject &object, XmlNode &node) const;
    void writeGradient(const ReportObject &object, XmlNode &node) const;
    void writeChart(const ReportObject &object, XmlNode &node) const;
    void writeCrossTab(const ReportObject &object, XmlNode &node) const;
    void writeUnsupported(const ReportObject &object, XmlNode &node) const;

    static void writeFont(const ReportFont &font, XmlNode &node);
    static void writeFrame(const ReportFrame &frame, XmlNode &node);
    static void writeFill(const QColor &fill, XmlNode &node);

    QHash<int, ObjectWriter> m_writers;
};
