#include "TsvDataLoader.h"

#include "MemoryDataSource.h"

#include <QFile>

namespace {

QString unescape(const QString &s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == QLatin1Char('t') ? QChar('\t') : c == QLatin1Char('n') ? QChar('\n') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

QVariant typed(const QString &raw, const QString &type)
{
    const QString v = unescape(raw);
    if (type.isEmpty())
        return v;
    if (v.isEmpty())
        return {};
    if (type == QLatin1String("date"))
        return QDate::fromString(v, Qt::ISODate);
    if (type == QLatin1String("time"))
        return QTime::fromString(v, Qt::ISODate);
    if (type == QLatin1String("datetime"))
        return QDateTime::fromString(v, Qt::ISODate);
    if (type == QLatin1String("int"))
        return v.toLongLong();
    if (type == QLatin1String("number"))
        return v.toDouble();
    return v;
}

} // namespace

bool TsvDataLoader::load(const QString &path, ReportDataSources &sources, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Veri dosyası açılamadı: %1").arg(path);
        return false;
    }
    return loadFromText(QString::fromUtf8(file.readAll()), sources, error);
}

bool TsvDataLoader::loadFromText(const QString &text, ReportDataSources &sources, QString *error)
{
    std::shared_ptr<MemoryDataSource> current;
    QString pendingName = QStringLiteral("Fr_Rapor");
    int pendingCurrent = 0;
    QStringList types;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("#now "))) {
            m_now = QDateTime::fromString(line.mid(5).trimmed(), Qt::ISODate);
            continue;
        }
        if (line.startsWith(QLatin1String("#dataset "))) {
            pendingName = line.mid(9).trimmed();
            pendingCurrent = 0;
            current.reset();
            continue;
        }
        if (line.startsWith(QLatin1String("#current "))) {
            pendingCurrent = line.mid(9).trimmed().toInt();
            if (current)
                current->setCurrentRow(pendingCurrent);
            continue;
        }
        if (line.startsWith(QLatin1Char('#')) || (line.isEmpty() && !current))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (!current) {
            QStringList names;
            types.clear();
            for (const QString &c : cells) {
                names.append(c.section(QLatin1Char(':'), 0, 0));
                types.append(c.section(QLatin1Char(':'), 1).toLower());
            }
            current = std::make_shared<MemoryDataSource>(pendingName, names);
            current->setCurrentRow(pendingCurrent);
            sources.add(current);
            continue;
        }
        if (line.isEmpty() && i == lines.size() - 1)
            continue;
        if (cells.size() > types.size()) {
            if (error)
                *error =
                    QStringLiteral("Veri dosyasının %1. satırında fazla sütun var.").arg(i + 1);
            return false;
        }
        QVariantList values;
        for (int c = 0; c < types.size(); ++c)
            values.append(c < cells.size() ? typed(cells[c], types[c]) : QVariant());
        current->addRow(values);
    }
    return true;
}
