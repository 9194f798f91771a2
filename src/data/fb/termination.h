#pragma once

#include <functional>

// SIGTERM and SIGINT end the program in its own orderly way. Left alone, the Firebird library
// takes both signals, shuts its connections down under the program's feet and lets it run on;
// here the library is told to leave them to the program, which is told in turn. Both signals
// stay blocked in every thread and are taken by one of this file's own.
//
// A program installs this first thing in main(), before any thread starts, then either watches
// notifyDescriptor() in its event loop or looks at requested() between steps of its work. Should
// the orderly end not come within a grace time, the program's unfinished new files and folders
// are removed and the program ends at once, without another call into the database engine.
namespace Termination {

// Also ignores SIGXFSZ, so that a file-size limit fails a write (and the file is not
// replaced) instead of killing the program.
void install();

// The signal that asked the program to end, 0 while none did.
int requested();

// Readable (one byte per signal) once a signal came: for a QSocketNotifier.
int notifyDescriptor();

// Called on a thread of its own as soon as a signal came (for a program without an event loop
// that must interrupt its database work at once). At most one; replaces any earlier.
void setOnRequest(std::function<void()> action);

// Once a signal came, waits (at most the grace time) until that action has returned: a program
// ending while the action still shuts connections down would tear the library apart under it.
void awaitAction();

// Ends every database connection of this process: open transactions are rolled back, calls
// under way in other threads fail with an error.
void shutDownDatabases();

// The exit code of a program ended by a signal: 128 plus its number, as a shell reports it.
inline int exitCode(int signal)
{
    return 128 + signal;
}

} // namespace Termination
