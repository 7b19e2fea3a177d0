#include "host/Process.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace host
{

namespace
{

constexpr int FIRST_INHERITED_DESCRIPTOR_NOT_KEPT = 3;
constexpr const char* NULL_DEVICE = "/dev/null";
constexpr u32 REAP_POLL_MS = 50;

// Waits for the children this process started, so that none stays a zombie while the process
// lives. Its thread runs while children are out and ends with the process; children that still
// run then pass to the system, which reaps them.
class ChildReaper
{
public:
    ChildReaper() = default;
    ~ChildReaper()
    {
        {
            const std::lock_guard lock(m_lock);
            m_bStopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    void Add(pid_t pid)
    {
        {
            const std::lock_guard lock(m_lock);
            m_children.push_back(pid);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }

    // The exit code of a child that ended (taken: a second call does not find it).
    bool WaitExit(pid_t pid, u32 nTimeoutMs, int& nExitCode)
    {
        std::unique_lock lock(m_lock);
        if (!m_exited.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                               [&] { return m_exitCodes.contains(pid); }))
            return false;
        nExitCode = m_exitCodes[pid];
        m_exitCodes.erase(pid);
        return true;
    }

private:
    // A child that ended, with its code: a signal that ended it counts as 128 + the signal.
    bool Reap(pid_t pid)
    {
        int nStatus = 0;
        const pid_t nDone = waitpid(pid, &nStatus, WNOHANG);
        if (nDone == 0)
            return false;
        // A child another waiter took (ECHILD) is gone as well, its code unknown.
        if (nDone == pid)
            m_exitCodes[pid] = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
        m_exited.notify_all();
        return true;
    }

    void Run()
    {
        std::unique_lock lock(m_lock);
        while (!m_bStopping)
        {
            std::erase_if(m_children, [this](pid_t pid) { return Reap(pid); });
            if (m_children.empty())
                m_changed.wait(lock, [this] { return m_bStopping || !m_children.empty(); });
            else
                m_changed.wait_for(lock, std::chrono::milliseconds(REAP_POLL_MS),
                                   [this] { return m_bStopping; });
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::condition_variable m_exited;
    std::vector<pid_t> m_children;
    std::map<pid_t, int> m_exitCodes;
    bool m_bStopping = false;
    std::thread m_thread; // last: it ends before the state it uses
};

ChildReaper& Reaper()
{
    static ChildReaper reaper;
    return reaper;
}

// The spawn's settings, released with it.
class SpawnSettings
{
public:
    explicit SpawnSettings(StandardStreams streams)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        if (streams == StandardStreams::NullDevice)
        {
            (void)posix_spawn_file_actions_addopen(&m_actions, 0, NULL_DEVICE, O_RDONLY, 0);
            (void)posix_spawn_file_actions_addopen(&m_actions, 1, NULL_DEVICE, O_WRONLY, 0);
            (void)posix_spawn_file_actions_addopen(&m_actions, 2, NULL_DEVICE, O_WRONLY, 0);
        }
        (void)posix_spawn_file_actions_addclosefrom_np(&m_actions, FIRST_INHERITED_DESCRIPTOR_NOT_KEPT);
        sigset_t none;
        sigemptyset(&none);
        (void)posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGINT);
        (void)posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        (void)posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    [[nodiscard]] const posix_spawn_file_actions_t* GetActions() const { return &m_actions; }
    [[nodiscard]] const posix_spawnattr_t* GetAttributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
};

// A path is run as it stands; a name is looked up on PATH.
enum class Lookup
{
    Exact,
    OnPath
};

ProcessId Spawn(std::string_view program, std::span<const std::string> arguments, Lookup lookup,
                StandardStreams streams)
{
    if (program.empty())
        return 0;
    const std::string first(program);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(first.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const SpawnSettings settings(streams);
    pid_t pid = 0;
    const auto spawn = lookup == Lookup::OnPath ? &posix_spawnp : &posix_spawn;
    if (spawn(&pid, first.c_str(), settings.GetActions(), settings.GetAttributes(), argv.data(), environ) !=
        0)
        return 0;
    Reaper().Add(pid);
    return static_cast<ProcessId>(pid);
}

} // namespace

ProcessId StartProcess(std::string_view path, std::span<const std::string> arguments)
{
    return Spawn(path, arguments, Lookup::Exact, StandardStreams::Inherited);
}

ProcessId StartProgramOnPath(std::string_view name, std::span<const std::string> arguments,
                             StandardStreams streams)
{
    return Spawn(name, arguments, Lookup::OnPath, streams);
}

bool WaitProcessExit(ProcessId pid, u32 nTimeoutMs, int& nExitCode)
{
    nExitCode = 0;
    return Reaper().WaitExit(static_cast<pid_t>(pid), nTimeoutMs, nExitCode);
}

} // namespace host
