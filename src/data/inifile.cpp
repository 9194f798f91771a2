#include "inifile.h"

#include "safefile.h"

#include <QFile>

namespace {

bool isSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString sectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    reload();
}

void IniFile::reload()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionLine(t) && sectionName(t).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionLine(t))
            break;
        const qsizetype eq = m_lines[i].indexOf(u'=');
        if (eq < 0)
            continue;
        if (m_lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key);
    if (k < 0)
        return defaultValue;
    const QString &line = m_lines[k];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(entry);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = entry;
        return;
    }
    // New keys go after the last entry of their section, before any blank lines.
    int insertAt = s + 1;
    for (int i = s + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionLine(t))
            break;
        if (!t.isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, entry);
}

bool IniFile::save(QString *errorText, std::optional<unsigned> mode) const
{
    QByteArray data;
    for (const QString &l : m_lines) {
        data += l.toUtf8();
        data += "\r\n";
    }
    return writeFileSafely(m_path, data, errorText, mode);
}
