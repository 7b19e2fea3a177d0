/*
 * Appends one line per startup mark to a file named by the environment, at most once per name in
 * this process. A static set behind a static lock remembers the names.
 */
#include "host/StartupMarks.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <time.h>
#include <unistd.h>

namespace host
{

void NoteStartupMark(std::string_view name)
{
    const char* pPath = std::getenv("QV_STARTUP_MARKS");
    if (pPath == nullptr || *pPath == '\0')
        return;
    static std::mutex lock;
    static std::set<std::string, std::less<>> noted;
    const std::lock_guard guard(lock);
    // The name counts as noted even if the write below fails, so it is not tried again.
    if (!noted.emplace(name).second)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long nNow = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    char szLine[160];
    const int nLength = std::snprintf(szLine, sizeof szLine, "%.*s %lld %d\n", static_cast<int>(name.size()),
                                      name.data(), nNow, static_cast<int>(getpid()));
    // snprintf returns the full length needed, so 160 or more means the line was cut; it is
    // dropped whole.
    if (nLength <= 0 || static_cast<std::size_t>(nLength) >= sizeof szLine)
        return;
    // One write of a whole line: the processes of one start share the file.
    const int nFile = open(pPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (nFile < 0)
        return;
    static_cast<void>(write(nFile, szLine, static_cast<std::size_t>(nLength)));
    close(nFile);
}

} // namespace host
