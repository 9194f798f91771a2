#include "AttributeCursor.h"

#include "DelphiColor.h"

int AttributeCursor::indexOf(const QString &name) const
{
    for (int i = 0; i < m_node.attributes.size(); ++i) {
        if (m_node.attributes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> AttributeCursor::take(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    m_used.insert(i);
    return m_node.attributes[i].value;
}

std::optional<QString> AttributeCursor::peek(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return m_node.attributes[i].value;
}

QString AttributeCursor::takeString(const QString &name, const QString &fallback)
{
    return take(name).value_or(fallback);
}

double AttributeCursor::parseNumber(const QString &text, double fallback)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && qIsFinite(v) ? v : fallback;
}

double AttributeCursor::takeNumber(const QString &name, double fallback)
{
    const auto v = take(name);
    return v ? parseNumber(*v, fallback) : fallback;
}

int AttributeCursor::takeInt(const QString &name, int fallback)
{
    const double v = takeNumber(name, fallback);
    if (v > 1e9 || v < -1e9)
        return fallback;
    return int(v);
}

bool AttributeCursor::takeBool(const QString &name, bool fallback)
{
    const auto v = take(name);
    if (!v)
        return fallback;
    const QString t = v->trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return fallback;
}

QColor AttributeCursor::takeColor(const QString &name, const QColor &fallback)
{
    const auto v = take(name);
    if (!v)
        return fallback;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    return DelphiColor::toQColor(n);
}

QList<XmlAttribute> AttributeCursor::remaining() const
{
    QList<XmlAttribute> rest;
    for (int i = 0; i < m_node.attributes.size(); ++i) {
        if (!m_used.contains(i))
            rest.append(m_node.attributes[i]);
    }
    return rest;
}
