#pragma once

#include <QRegularExpression>
#include <QString>

// A folder that a process works in holds an exclusive lock on it for as long as it works
// there; the system lets the lock go when the process ends, however it ends. So a folder no
// one holds was left by a process that ended without tidying up, and may go.
namespace HeldFolder {

// Opens the folder (never through a link) and holds it: the descriptor to keep open, or -1.
int hold(const QString &path);

// Removes the folders in `parent` whose names match `name` and that no process holds; links
// are never followed.
void removeAbandoned(const QString &parent, const QRegularExpression &name);

} // namespace HeldFolder
