/*
 * Puts a shell script named xdg-open at the front of PATH and reads back what it recorded. The
 * constructor writes the script and changes this process's environment; each finished run leaves a
 * record file in the scratch folder. The query methods read those files afresh on every call and
 * keep nothing between calls. The destructor puts PATH back before the folder is removed. A
 * separate check looks through /proc for exited children of this process.
 */
#include "tests/support/FakeBrowser.h"

#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace
{

constexpr const char* RECORD_PREFIX = "call.";

// Each call writes its argument count, what its standard streams are open on, then every
// argument followed by a NUL, to a file of its own, renamed into place once whole.
std::string OpenerScript(const std::string& folder)
{
    // $$ stays the script shell's pid even inside $(...), so readlink sees the script's own
    // streams and not the pipe of the substitution.
    return "#!/bin/sh\n"
           "out='" +
           folder + "/" + RECORD_PREFIX +
           "'$$\n"
           "streams=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
           "{ printf '%s\\n%s\\n' \"$#\" \"$streams\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
           "> \"$out.part\"\n"
           "mv \"$out.part\" \"$out\"\n";
}

FakeBrowser::Call ReadCall(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    FakeBrowser::Call call;
    std::string count;
    std::getline(in, count);
    std::getline(in, call.streams);
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t nStart = 0;
    for (std::size_t nEnd = rest.find('\0'); nEnd != std::string::npos; nEnd = rest.find('\0', nStart))
    {
        args.push_back(rest.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    // A record that says 2 but holds one NUL-ended argument gets a marker in front, so comparing
    // it with the expected arguments fails with a visible reason.
    if (std::to_string(args.size()) != count)
        args.insert(args.begin(), "<argument count " + count + " does not match>");
    call.args = std::move(args);
    return call;
}

} // namespace

FakeBrowser::FakeBrowser()
{
    const std::filesystem::path script = std::filesystem::path(m_folder.GetPath()) / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is written out and
    // no longer open for writing when something starts it.
    std::ofstream(script) << OpenerScript(m_folder.GetPath());
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    if (const char* pPath = std::getenv("PATH"))
    {
        m_bHadPath = true;
        m_savedPath = pPath;
    }
    // With PATH unset, the usual system folders are added so that the script still finds readlink
    // and mv.
    const std::string path =
        m_folder.GetPath() + (m_bHadPath ? ":" + m_savedPath : std::string(":/usr/bin:/bin"));
    setenv("PATH", path.c_str(), 1);
}

FakeBrowser::~FakeBrowser()
{
    if (m_bHadPath)
        setenv("PATH", m_savedPath.c_str(), 1);
    else
        unsetenv("PATH");
}

std::vector<FakeBrowser::Call> FakeBrowser::GetCalls() const
{
    std::vector<Call> calls;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
    {
        const std::string name = entry.path().filename().string();
        // Passes over the script itself and records still being written.
        if (name.starts_with(RECORD_PREFIX) && !name.ends_with(".part"))
            calls.push_back(ReadCall(entry.path()));
    }
    return calls;
}

std::vector<std::vector<std::string>> FakeBrowser::GetArgumentLists() const
{
    std::vector<std::vector<std::string>> lists;
    for (Call& call : GetCalls())
        lists.push_back(std::move(call.args));
    return lists;
}

bool FakeBrowser::WaitForCalls(std::size_t nCount) const
{
    return WaitUntil([&] { return GetCalls().size() >= nCount; });
}

bool HasUnreapedChild()
{
    const std::string self = std::to_string(getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line))
            continue;
        // pid (comm) state ppid ...: the name may hold spaces, so fields count from its ')'.
        const std::size_t nClose = line.rfind(')');
        if (nClose == std::string::npos)
            continue;
        // For "12 (a b) Z 7 1" this leaves " Z 7 1", so the state is Z and the parent is 7.
        std::istringstream fields(line.substr(nClose + 1));
        std::string state;
        std::string parent;
        fields >> state >> parent;
        if (state == "Z" && parent == self)
            return true;
    }
    return false;
}
