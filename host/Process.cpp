#include "host/Process.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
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

private:
    void Run()
    {
        std::unique_lock lock(m_lock);
        while (!m_bStopping)
        {
            // A child another waiter took (ECHILD) is gone as well.
            std::erase_if(m_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
            if (m_children.empty())
                m_changed.wait(lock, [this] { return m_bStopping || !m_children.empty(); });
            else
                m_changed.wait_for(lock, std::chrono::milliseconds(REAP_POLL_MS),
                                   [this] { return m_bStopping; });
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<pid_t> m_children;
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
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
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

} // namespace

ProcessId StartProcess(std::string_view path, std::span<const std::string> arguments)
{
    if (path.empty())
        return 0;
    const std::string program(path);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const SpawnSettings settings;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), settings.GetActions(), settings.GetAttributes(), argv.data(),
                    environ) != 0)
        return 0;
    Reaper().Add(pid);
    return static_cast<ProcessId>(pid);
}

} // namespace host
