#include "termination.h"

#include "safefile.h"

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace {

// Long enough for a window to close and its connections to commit, short enough for a
// desktop's logout or a service manager's stop.
constexpr auto kGrace = std::chrono::milliseconds(1500);

std::atomic<int> g_signal{0};
int g_pipe[2] = {-1, -1};
sem_t g_wake;
sem_t g_actionDone;

struct Action
{
    std::mutex mutex;
    std::function<void()> run;
};

// Never destroyed: the watching thread may still look at it while statics go away.
Action &action()
{
    static auto *a = new Action;
    return *a;
}

// Only what a signal handler may do: an atomic, write() and sem_post().
void note(int signal)
{
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, signal))
        return;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    ::sem_post(&g_wake);
}

void onSignal(int signal)
{
    const int saved = errno;
    note(signal);
    errno = saved;
}

// The Firebird library's own handler, where it runs instead of or before ours, asks here
// whether it may shut the connections down; the program ends them itself.
int refuseSignalShutdown(const int reason, const int, void *)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    note(SIGTERM);
    return 1;
}

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// A handler that interrupts one of the database engine's own threads leaves the engine
// spinning at the next detach; so the signals stay blocked everywhere and are taken here.
void receive()
{
    const sigset_t set = endingSignals();
    for (;;) {
        int signal = 0;
        if (::sigwait(&set, &signal) == 0)
            note(signal);
    }
}

// Children start with the mask the program had before it blocked the signals.
void unblockInChild()
{
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void runAction()
{
    std::function<void()> run;
    {
        std::lock_guard lock(action().mutex);
        run = action().run;
    }
    if (run)
        run();
    ::sem_post(&g_actionDone);
}

void watch()
{
    while (::sem_wait(&g_wake) != 0) {
    }
    // On a thread of its own: the action may block inside the engine (an attachment waiting on
    // a lock held by a dead process) and must not hold up the end below.
    std::thread(runAction).detach();
    std::this_thread::sleep_for(kGrace);
    // The orderly end did not come. Nothing here calls into the engine, which may be the very
    // thing that is stuck; the end comes from the system whatever the engine does, and it
    // takes the engine's open transactions with it.
    SafeFile::removeAllUnfinished();
    static const char text[] = "Program sinyalle durduruldu; işini bitiremeden sonlandırıldı.\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(Termination::exitCode(g_signal.load()));
}

} // namespace

namespace Termination {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        if (::pipe2(g_pipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        ::sem_init(&g_wake, 0, 0);
        ::sem_init(&g_actionDone, 0, 0);
        // Before any other thread starts, so that every thread inherits the blocked mask.
        const sigset_t set = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        ::pthread_atfork(nullptr, nullptr, unblockInChild);
        std::thread(watch).detach();
        std::thread(receive).detach();

        // For a thread that unblocks the signals: the library sets its handlers at its first
        // attachment; one that fails at once (a file name that cannot exist) has it do so
        // now, so that ours go over them.
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
        isc_db_handle none = 0;
        isc_attach_database(status, 0, "/proc/ardemo/FIRMA.FDB", &none, 0, nullptr);
        if (none)
            isc_detach_database(status, &none);

        struct sigaction sa
        {
        };
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
    });
}

int requested()
{
    return g_signal.load();
}

int notifyDescriptor()
{
    return g_pipe[0];
}

void setOnRequest(std::function<void()> run)
{
    std::lock_guard lock(action().mutex);
    action().run = std::move(run);
}

void awaitAction()
{
    if (g_signal.load() == 0)
        return;
    timespec until{};
    ::clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += std::chrono::duration_cast<std::chrono::seconds>(kGrace).count() + 1;
    while (::sem_timedwait(&g_actionDone, &until) != 0 && errno == EINTR) {
    }
}

void shutDownDatabases()
{
    // A positive reason: the program's own, not one of the library's.
    fb_shutdown(1000, 1);
}

} // namespace Termination
