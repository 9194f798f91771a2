#pragma once

#include <QString>

class CredentialStore;

namespace StartUp {

// The program's run: the login shown modally and destroyed, then — only after a good login —
// the message loop until the main window closes. Returns the loop's exit code.
int run(const QString &programFolder, CredentialStore *credentials);

} // namespace StartUp
