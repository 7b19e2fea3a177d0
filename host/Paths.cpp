#include "host/Paths.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host
{

namespace
{

std::string ReadProgramFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t nLength = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (nLength <= 0)
        return ".";
    std::string path(buffer.data(), static_cast<std::size_t>(nLength));
    const std::size_t nSlash = path.rfind('/');
    return nSlash == 0 ? std::string("/") : path.substr(0, nSlash);
}

std::string& ProgramFolder()
{
    static std::string folder = ReadProgramFolder();
    return folder;
}

std::string& OwnProgramPath()
{
    static std::string path = "/proc/self/exe";
    return path;
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` but for case, or `name` itself.
std::string MatchEntry(const std::string& folder, const std::string& name)
{
    const std::string exact = folder + (folder.ends_with('/') ? "" : "/") + name;
    if (Exists(exact))
        return name;
    DIR* pDir = opendir(folder.empty() ? "/" : folder.c_str());
    if (pDir == nullptr)
        return name;
    std::string found = name;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (EqualsNoCase(pEntry->d_name, name))
        {
            found = pEntry->d_name;
            break;
        }
    }
    closedir(pDir);
    return found;
}

char FoldAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

} // namespace

const std::string& GetProgramFolder()
{
    return ProgramFolder();
}

void SetProgramFolder(std::string_view folder)
{
    std::string value(folder);
    while (value.size() > 1 && value.ends_with('/'))
        value.pop_back();
    ProgramFolder() = value;
}

std::string GetOwnProgramPath()
{
    return OwnProgramPath();
}

void SetOwnProgramPath(std::string_view path)
{
    OwnProgramPath() = path;
}

std::string GetSystemFolder()
{
    const char* pConfig = std::getenv("XDG_CONFIG_HOME");
    if (pConfig != nullptr && *pConfig == '/')
        return std::string(pConfig) + "/lanvoro";
    const char* pHome = std::getenv("HOME");
    return std::string(pHome != nullptr ? pHome : "") + "/.config/lanvoro";
}

std::string ToHostPath(std::string_view path)
{
    std::string unified(path);
    for (char& ch : unified)
    {
        if (ch == '\\')
            ch = '/';
    }
    const bool bAbsolute = unified.starts_with('/');
    std::string result = bAbsolute ? std::string() : GetProgramFolder();
    std::size_t nPos = bAbsolute ? 1 : 0;
    bool bMissing = false;
    while (nPos <= unified.size())
    {
        const std::size_t nEnd = std::min(unified.find('/', nPos), unified.size());
        const std::string part = unified.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        if (part.empty() || part == ".")
            continue;
        const std::string entry = (bMissing || part == "..") ? part : MatchEntry(result, part);
        result += (result.ends_with('/') ? "" : "/") + entry;
        bMissing = bMissing || !Exists(result);
    }
    return result.empty() ? std::string("/") : result;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(a[i]);
        if (ch >= 0x81 && i + 1 < a.size())
        {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace host
