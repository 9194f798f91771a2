#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What a database holds as committed, read through a connection of the test's own: what a
// window has written and not yet committed does not show. `params` fill the statement's
// parameters in order; `password` is for a server that asks for one.
QList<QVariantList> storedRows(const QString &path, const QString &sql,
                               const QVariantList &params = {}, const QString &password = {});
// The first column of the first row; null when there is no row.
QVariant storedValue(const QString &path, const QString &sql, const QVariantList &params = {},
                     const QString &password = {});
// The first row by column name; empty when there is no row.
QVariantMap storedRow(const QString &path, const QString &sql, const QVariantList &params = {},
                      const QString &password = {});
