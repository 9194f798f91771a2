#include "ReportDataSources.h"

void ReportDataSources::add(std::shared_ptr<ReportDataSource> source)
{
    if (source)
        m_sources.insert(source->name().toLower(), std::move(source));
}

void ReportDataSources::declareUnconnected(const QString &name)
{
    if (!isUnconnected(name))
        m_unconnected.append(name);
}

void ReportDataSources::clear()
{
    m_sources.clear();
    m_unconnected.clear();
}

ReportDataSource *ReportDataSources::find(const QString &name) const
{
    const auto it = m_sources.constFind(name.trimmed().toLower());
    return it == m_sources.constEnd() ? nullptr : it->get();
}

bool ReportDataSources::isUnconnected(const QString &name) const
{
    return m_unconnected.contains(name.trimmed(), Qt::CaseInsensitive);
}

QList<ReportDataSource *> ReportDataSources::all() const
{
    QList<ReportDataSource *> list;
    for (const auto &s : m_sources)
        list.append(s.get());
    return list;
}
