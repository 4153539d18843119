#include "gui/panels/FolderOpener.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    constexpr int pollMs = 50;
    // A file manager that xdg-open runs in the foreground keeps its status
    // back for as long as it is open: after this long the folder is shown.
    constexpr juce::uint32 giveUpOnStatusMs = 10000;
    constexpr int statusFd = 3;

    // $1 is the folder, so no quoting of the path is needed. xdg-open gets
    // neither the status pipe nor the host's standard streams.
    const char* const launchScript =
        "(xdg-open \"$1\" </dev/null >/dev/null 2>&1 3>&-; echo $? >&3) & exit 0";

    // Starts the shell with the pipe's write end as its descriptor 3; -1 when it could not start.
    int spawnShell (const juce::File& folder, int writeEnd)
    {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init (&actions);
        posix_spawnattr_init (&attributes);

        posix_spawn_file_actions_adddup2 (&actions, writeEnd, statusFd);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
       #if defined (__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np (&actions, statusFd + 1);   // none of the host's files
       #endif

        // A new session, so the file manager outlives nothing of the host's
        // terminal; signals as a fresh program gets them.
        sigset_t noSignals, defaults;
        sigemptyset (&noSignals);
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGCHLD);
        sigaddset (&defaults, SIGPIPE);
        posix_spawnattr_setsigmask (&attributes, &noSignals);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        const auto path = folder.getFullPathName();
        char* const argv[] = { const_cast<char*> ("/bin/sh"), const_cast<char*> ("-c"), const_cast<char*> (launchScript),
                               const_cast<char*> ("sh"), const_cast<char*> (path.toRawUTF8()), nullptr };

        pid_t pid = -1;
        const auto result = posix_spawn (&pid, "/bin/sh", &actions, &attributes, argv, environ);

        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        return result == 0 ? (int) pid : -1;
    }
}

FolderOpener::FolderOpener (std::function<void (const juce::File&)> failureCallback)
    : onFailure (std::move (failureCallback))
{
}

FolderOpener::~FolderOpener()
{
    stopTimer();

    // The shell only starts the sub-shell and exits, so waiting for it is short.
    for (auto& launch : launches)
    {
        reap (launch, true);
        close (launch.statusPipe);
    }
}

void FolderOpener::open (const juce::File& folder)
{
    int fds[2];
    if (pipe2 (fds, O_CLOEXEC) != 0)
    {
        onFailure (folder);
        return;
    }

    // A write end on descriptor 3 would keep its close-on-exec flag through the
    // dup2 onto itself; move it out of the way.
    if (fds[1] == statusFd)
    {
        const auto moved = fcntl (fds[1], F_DUPFD_CLOEXEC, statusFd + 1);
        close (fds[1]);
        fds[1] = moved;
    }

    const auto pid = fds[1] >= 0 ? spawnShell (folder, fds[1]) : -1;
    if (fds[1] >= 0)
        close (fds[1]);

    if (pid < 0)
    {
        close (fds[0]);
        onFailure (folder);
        return;
    }

    fcntl (fds[0], F_SETFL, fcntl (fds[0], F_GETFL) | O_NONBLOCK);

    Launch launch;
    launch.folder = folder;
    launch.shellPid = pid;
    launch.statusPipe = fds[0];
    launch.startedMs = juce::Time::getMillisecondCounter();
    launches.push_back (launch);

    if (! isTimerRunning())
        startTimer (pollMs);
}

void FolderOpener::reap (Launch& launch, bool wait)
{
    if (launch.shellReaped)
        return;

    int status = 0;
    pid_t result;

    do
        result = waitpid ((pid_t) launch.shellPid, &status, wait ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);

    // A host that ignores SIGCHLD has it reaped already (ECHILD).
    launch.shellReaped = result != 0;
}

bool FolderOpener::poll (Launch& launch, bool& failed)
{
    reap (launch, false);

    char buffer[16];
    bool closed = false;

    for (;;)
    {
        const auto n = read (launch.statusPipe, buffer, sizeof (buffer));

        if (n > 0)
        {
            launch.status += juce::String (buffer, (size_t) n);
            continue;
        }

        closed = n == 0 || (errno != EAGAIN && errno != EINTR);
        break;
    }

    const bool gaveUp = juce::Time::getMillisecondCounter() - launch.startedMs > giveUpOnStatusMs;

    if (! launch.shellReaped || ! (closed || gaveUp))
        return false;

    // No status at all means the sub-shell never got to run xdg-open.
    failed = ! gaveUp && launch.status.trim() != "0";
    return true;
}

void FolderOpener::timerCallback()
{
    juce::Array<juce::File> failures;

    for (auto it = launches.begin(); it != launches.end();)
    {
        bool failed = false;

        if (! poll (*it, failed))
        {
            ++it;
            continue;
        }

        close (it->statusPipe);

        if (failed)
            failures.add (it->folder);

        it = launches.erase (it);
    }

    if (launches.empty())
        stopTimer();

    // Last: the owner may show a message window.
    for (const auto& folder : failures)
        onFailure (folder);
}
