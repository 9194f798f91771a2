#pragma once

#include <QString>

class CredentialStore;
class QObject;

namespace StartUp {

// The program's run: the login shown modally and destroyed, then — only after a good login —
// the message loop until the main window closes. Returns the loop's exit code.
//
// SIGTERM or SIGINT (see Termination) end the run as "Programdan Çıkış" does, without its
// question: edits not yet saved are cancelled, every window and loop closes, the connections
// commit what was saved and close. The run then returns 128 plus the signal's number.
int run(const QString &programFolder, CredentialStore *credentials);

// The orderly end a signal asks for, on the program's own thread: open edits of the data sets
// under `containers` and under every window are cancelled, then all event loops are left.
void endBySignal(QObject &containers, int signal);

} // namespace StartUp
