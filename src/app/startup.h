#pragma once

#include <QString>

#include <functional>
#include <optional>

class CredentialStore;
class QObject;

namespace StartUp {

// A run without a person at the keyboard, for the benchmark's build of the program; the
// program a clerk starts never fills these.
struct Unattended
{
    QString firma;
    QString kullanici;
    QString sifre;
    // Called once the shown main window's first events are handled.
    std::function<void()> mainWindowShown;
};

// The program's run: the login shown modally and destroyed, then — only after a good login —
// the message loop until the main window closes. Returns the loop's exit code.
//
// SIGTERM or SIGINT (see Termination) end the run as "Programdan Çıkış" does, without its
// question: edits not yet saved are cancelled, every window and loop closes, the connections
// commit what was saved and close. The run then returns 128 plus the signal's number.
int run(const QString &programFolder, CredentialStore *credentials,
        const std::optional<Unattended> &unattended = std::nullopt);

// The orderly end a signal asks for, on the program's own thread: open edits of the data sets
// under `containers` and under every window are cancelled, then all event loops are left.
void endBySignal(QObject &containers, int signal);

// After the connection to the database server was lost: every open connection under
// `containers` attaches again and every list not being edited is read anew. The reason when
// that fails, empty on success. What "Yeniden Bağlan" runs.
QString reconnect(QObject &containers);

} // namespace StartUp
