#pragma once

#include "ReportDataSource.h"

#include <QHash>
#include <QStringList>
#include <memory>

// The data sets a report may address, by name (letter case ignored). A name can also be
// declared as known but not connected: a template that uses it cannot be prepared.
class ReportDataSources
{
public:
    void add(std::shared_ptr<ReportDataSource> source);
    void declareUnconnected(const QString &name);
    void clear();

    ReportDataSource *find(const QString &name) const;
    bool isUnconnected(const QString &name) const;
    QStringList unconnectedNames() const { return m_unconnected; }
    QList<ReportDataSource *> all() const;

private:
    QHash<QString, std::shared_ptr<ReportDataSource>> m_sources;
    QStringList m_unconnected;
};
