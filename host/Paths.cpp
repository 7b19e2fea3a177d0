/*
 * Translates between the system's path notation (GBK text, either slash, case ignored) and the
 * paths of this machine. ToHostPath splits a path into components and matches them one after
 * another against the disk, starting from the program folder or the root; ToSystemPath goes the
 * other way, re-encoding each component and joining them again. The program folder and the
 * program's own path are process-wide strings, set up at first use and replaced by their setters
 * without a lock, so change them while no other thread reads them.
 */
#include "host/Paths.h"

#include "host/GbkEncode.h"
#include "host/GbkText.h"

#include <algorithm>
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
    // For "/tool" the slash is at 0 and cutting there would leave an empty folder, so the root is
    // named outright.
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
    // stat follows links, so a link whose target is gone counts as missing.
    return stat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` but for case, or `name` itself.
std::string MatchEntry(const std::string& folder, const std::string& name)
{
    // The exact name is tried before the scan, so where both "Log" and "log" exist the one asked
    // for is taken; the scan itself settles for the first match in directory order.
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
            // Copied at once, as the entry's memory belongs to the open directory and is gone
            // after closedir.
            found = pEntry->d_name;
            break;
        }
    }
    closedir(pDir);
    return found;
}

// Names on disk are UTF-8 while the system's paths are GBK: a component that is GBK text with
// characters beyond ASCII is looked for under its UTF-8 name first, then as its raw bytes (a
// name this machine made, such as a folder of the user's, may be UTF-8 already).
bool IsWideGbk(std::string_view part)
{
    bool bWide = false;
    for (std::size_t i = 0; i < part.size(); ++i)
    {
        const auto nLead = static_cast<unsigned char>(part[i]);
        if (nLead < 0x80)
            continue;
        if (i + 1 >= part.size())
            return false;
        const auto nTrail = static_cast<unsigned char>(part[++i]);
        if (GbkCodeToCodePoint(nLead * 256u + nTrail) == 0)
            return false;
        bWide = true;
    }
    return bWide;
}

std::string MatchComponent(const std::string& folder, const std::string& part, bool& bFound)
{
    const std::string wide = IsWideGbk(part) ? GbkToUtf8(part) : std::string();
    for (const std::string* pName : {&wide, &part})
    {
        if (pName->empty())
            continue;
        const std::string entry = MatchEntry(folder, *pName);
        if (Exists(folder + (folder.ends_with('/') ? "" : "/") + entry))
        {
            bFound = true;
            return entry;
        }
    }
    bFound = false;
    // Nothing on disk matches. The UTF-8 form goes back, so that a file created under this path
    // gets its name in the encoding of the disk.
    return wide.empty() ? part : wide;
}

// Splits at '/' and '\\' only where a character starts: a GBK trail byte may be 0x5C.
std::vector<std::string> SplitSystemPath(std::string_view path)
{
    // Starts with one empty part: "a\b" gives "a" and "b", while a leading or doubled separator
    // leaves an empty part that ToHostPath skips.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        const char ch = path[i];
        if (ch == '/' || ch == '\\')
        {
            parts.emplace_back();
            continue;
        }
        parts.back() += ch;
        if (static_cast<unsigned char>(ch) >= 0x81 && i + 1 < path.size())
            parts.back() += path[++i];
    }
    return parts;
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
    // "/tmp/x//" becomes "/tmp/x", but a lone "/" stays, or the root would turn into an empty
    // folder.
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
    // An unset, empty or relative value falls through to the folder under HOME.
    if (pConfig != nullptr && *pConfig == '/')
        return std::string(pConfig) + "/lanvoro";
    const char* pHome = std::getenv("HOME");
    return std::string(pHome != nullptr ? pHome : "") + "/.config/lanvoro";
}

std::string ToHostPath(std::string_view path)
{
    const bool bAbsolute = path.starts_with('/') || path.starts_with('\\');
    std::string result = bAbsolute ? std::string() : GetProgramFolder();
    // Set at the first component not found. Nothing below it can be matched, so the later ones are
    // only re-encoded and appended, without searching the disk.
    bool bMissing = false;
    for (const std::string& part : SplitSystemPath(path))
    {
        if (part.empty() || part == ".")
            continue;
        std::string entry = part;
        // ".." is appended as it stands and left for the kernel to resolve, so links on the way
        // are followed as usual.
        if (!bMissing && part != "..")
        {
            bool bFound = false;
            entry = MatchComponent(result.empty() ? std::string("/") : result, part, bFound);
            bMissing = !bFound;
        }
        else if (bMissing && IsWideGbk(part))
        {
            entry = GbkToUtf8(part);
        }
        result += (result.ends_with('/') ? "" : "/") + entry;
    }
    return result.empty() ? std::string("/") : result;
}

std::size_t FindLastPathSeparator(std::string_view path)
{
    std::size_t nLast = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        // In the bytes 0x95 0x5C the first is a lead byte, so the second is stepped over and not
        // taken for a backslash.
        if (path[i] == '/' || path[i] == '\\')
            nLast = i;
        else if (static_cast<unsigned char>(path[i]) >= 0x81)
            ++i;
    }
    return nLast;
}

std::string ToSystemName(std::string_view name)
{
    const bool bAscii =
        std::all_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (bAscii)
        return std::string(name);
    std::string gbk = Utf8ToGbk(name);
    // The conversion must survive the way back unchanged; a name with a character GBK lacks, or
    // one that is not UTF-8, fails this and keeps its bytes.
    return GbkToUtf8(gbk) == name ? gbk : std::string(name);
}

std::string ToSystemPath(std::string_view path)
{
    std::string out;
    std::size_t nStart = 0;
    // The bound includes size() so that the last component is handled too: for "a/b" the starts
    // are 0 and 2, and the next, 4, ends the loop.
    while (nStart <= path.size())
    {
        const std::size_t nSlash = std::min(path.find('/', nStart), path.size());
        out += ToSystemName(path.substr(nStart, nSlash - nStart));
        if (nSlash < path.size())
            out += '\\';
        nStart = nSlash + 1;
    }
    return out;
}

// Works byte by byte, so a GBK trail byte between 0x41 and 0x5A would change as well; compare GBK
// names with EqualsNoCase instead.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(a[i]);
        // Both bytes must match exactly. The trail byte may look like a letter, and folding it
        // would make 0x81 0x41 equal to 0x81 0x61, which are different characters.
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
