#pragma once

#include <QByteArray>
#include <QString>

// One BIFF8 record under construction: little-endian fields appended to its body, then
// framed with the record id and length.
class BiffRecord
{
public:
    // Larger bodies must be split into CONTINUE records.
    static constexpr int maxBodySize = 8224;

    explicit BiffRecord(quint16 id) : m_id(id) {}

    BiffRecord &u8(quint8 value);
    BiffRecord &u16(quint16 value);
    BiffRecord &u32(quint32 value);
    BiffRecord &f64(double value);
    BiffRecord &bytes(const QByteArray &data);
    // UTF-16LE characters without any length prefix.
    BiffRecord &utf16(QStringView text);
    // 8-bit length, option byte, 16-bit characters (sheet and font names).
    BiffRecord &shortString(QStringView text);
    // 16-bit length, option byte, 16-bit characters (number formats).
    BiffRecord &longString(QStringView text);

    quint16 id() const { return m_id; }
    int bodySize() const { return int(m_body.size()); }
    const QByteArray &body() const { return m_body; }

    // Appends header and body to out.
    void appendTo(QByteArray &out) const;
    QByteArray toBytes() const;

private:
    quint16 m_id;
    QByteArray m_body;
};
