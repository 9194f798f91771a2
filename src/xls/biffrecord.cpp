#include "biffrecord.h"

#include <QtEndian>

#include <cstring>

BiffRecord &BiffRecord::u8(quint8 value)
{
    m_body.append(char(value));
    return *this;
}

BiffRecord &BiffRecord::u16(quint16 value)
{
    char buf[2];
    qToLittleEndian(value, buf);
    m_body.append(buf, 2);
    return *this;
}

BiffRecord &BiffRecord::u32(quint32 value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    m_body.append(buf, 4);
    return *this;
}

BiffRecord &BiffRecord::f64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buf[8];
    qToLittleEndian(bits, buf);
    m_body.append(buf, 8);
    return *this;
}

BiffRecord &BiffRecord::bytes(const QByteArray &data)
{
    m_body.append(data);
    return *this;
}

BiffRecord &BiffRecord::utf16(QStringView text)
{
    for (QChar c : text)
        u16(c.unicode());
    return *this;
}

BiffRecord &BiffRecord::shortString(QStringView text)
{
    Q_ASSERT(text.size() <= 255);
    u8(quint8(text.size()));
    u8(0x01); // 16-bit characters
    return utf16(text);
}

BiffRecord &BiffRecord::longString(QStringView text)
{
    Q_ASSERT(text.size() <= 0xFFFF);
    u16(quint16(text.size()));
    u8(0x01);
    return utf16(text);
}

void BiffRecord::appendTo(QByteArray &out) const
{
    Q_ASSERT(m_body.size() <= maxBodySize);
    char header[4];
    qToLittleEndian(m_id, header);
    qToLittleEndian(quint16(m_body.size()), header + 2);
    out.append(header, 4);
    out.append(m_body);
}

QByteArray BiffRecord::toBytes() const
{
    QByteArray out;
    out.reserve(4 + m_body.size());
    appendTo(out);
    return out;
}
