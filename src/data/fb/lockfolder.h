#pragma once

#include <QString>

// Where this process's embedded database engine keeps its lock files.
//
// The engine's default is one folder for the whole machine, /tmp/firebird: a program killed
// while it held one of the engine's mutexes there froze every other program of every account
// at its first attachment, and the folder belongs to whichever account ran first. So each of
// our processes gets a folder of its own, private to its account, under the runtime folder
// ($XDG_RUNTIME_DIR/ardemo, else /tmp/ardemo-UID). Sharing one would buy nothing: the engine
// runs in its default mode, in which a database file is held by one process at a time (a
// second one is refused, see holderOf()), so no two engines ever write one file.
//
// The folder is chosen before the engine starts (the engine reads FIREBIRD_LOCK once). Folders
// left by processes that ended without removing theirs are removed by the next one.
namespace fb::LockFolder {

// Sets FIREBIRD_LOCK for this process, unless it names a folder the user chose (one that is not
// ours, which is kept). Returns the folder in use. Call first thing in main(), before any
// thread starts.
QString useOwn();

// The base under which the processes of this account keep their folders.
QString base();

// For a database file that another process holds: that program's name and process id
// ("ardemo (süreç 4242)"), or empty when no holder is found.
QString holderOf(const QString &databaseFile);

} // namespace fb::LockFolder
