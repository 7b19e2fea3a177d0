/*
 * Resolves names beside the program, moves whole files between disk and memory, and builds folder
 * trees through the host layer. Reads, writes and tree walks first turn '/' into '\\'; reads and
 * writes do so in the caller's own string. Paths are handled as GBK bytes, so the tree helpers
 * step over two-byte characters, whose second byte may equal a backslash.
 */
#include "engine/core/EngineFiles.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileNames.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine
{

namespace
{

void ToBackslashes(std::string& path)
{
    // GBK trail bytes start at 0x40, above '/' (0x2F), so a bytewise replace cannot split a
    // character.
    std::replace(path.begin(), path.end(), '/', '\\');
}

// Runs of separators become one. A GBK character whose trail byte is 0x5C stays whole, and a
// separator right behind it stays too.
std::string CollapseSeparators(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    bool bAfterSeparator = false;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        const char ch = path[i];
        if (IsGbkLeadByte(ch) && i + 1 < path.size())
        {
            // Copies both bytes and steps over the trail byte, so a trail 0x5C is never compared
            // with a separator.
            out.append(path.substr(i++, 2));
            bAfterSeparator = false;
            continue;
        }
        if (ch == '\\' && bAfterSeparator)
            continue;
        bAfterSeparator = ch == '\\';
        out += ch;
    }
    return out;
}

// Positions of the backslashes that separate folders, trail bytes of GBK characters left out.
std::vector<std::size_t> FindSeparators(const std::string& path)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        if (IsGbkLeadByte(path[i]) && i + 1 < path.size())
            ++i;
        else if (path[i] == '\\')
            positions.push_back(i);
    }
    return positions;
}

} // namespace

std::string GetExeDir()
{
    std::string folder = host::GetProgramFolder();
    ToBackslashes(folder);
    if (!folder.ends_with('\\'))
        folder += '\\';
    return folder;
}

std::string MakeExePath(std::string_view name)
{
    return GetExeDir().append(name);
}

bool FileExists(std::string_view path)
{
    return host::FileExists(path);
}

bool ExeFileExists(std::string_view name)
{
    return FileExists(MakeExePath(name));
}

std::unique_ptr<u8[]> ReadWholeFile(std::string& path, u32& nSize)
{
    nSize = 0;
    ToBackslashes(path);
    if (path.empty())
        return nullptr;
    std::vector<u8> bytes;
    if (!host::ReadWholeFile(path, bytes))
    {
        EngineLog("文件%s 打开失败!", path.c_str());
        return nullptr;
    }
    // make_unique zeroes the buffer, which supplies the closing 0 byte. nSize leaves it out: a
    // 10-byte file gives 11 bytes and nSize 10, and an empty file gives a non-null buffer with
    // nSize 0.
    auto pData = std::make_unique<u8[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), pData.get());
    nSize = static_cast<u32>(bytes.size());
    return pData;
}

bool WriteWholeFile(std::string& path, const void* pData, u32 nSize)
{
    ToBackslashes(path);
    if (path.empty())
        return false;
    return host::WriteWholeFile(path, {static_cast<const u8*>(pData), nSize});
}

bool CreateDirectoryTree(std::string_view path, CreateFolders create)
{
    std::string slashed(path);
    ToBackslashes(slashed);
    const std::string tree = CollapseSeparators(slashed);
    std::vector<std::size_t> ends = FindSeparators(tree);
    if (ends.empty())
        return true;
    // A path whose last byte is the trail 0x5C of a character names its last folder all the same.
    const bool bEndsInSeparator = ends.back() + 1 == tree.size();
    // Each remaining position is the length of a prefix to check. "C:\a\b" has separators at 2 and
    // 4; dropping 2 and adding the size 6 gives "C:\a" and "C:\a\b". "C:\a\b\" keeps 4 and 6 and
    // needs no addition.
    ends.erase(ends.begin());
    if (!bEndsInSeparator)
        ends.push_back(tree.size());
    // Positions ascend, so a parent folder is handled before its children.
    for (const std::size_t nEnd : ends)
    {
        const std::string prefix = tree.substr(0, nEnd);
        if (host::FileExists(prefix))
            continue;
        if (create == CreateFolders::No)
            return false;
        if (!host::MakeFolders(prefix))
        {
            host::ShowMessageBox("Build   Directory" + prefix + "   Fail!", "", host::MessageBoxIcon::None);
            return false;
        }
    }
    return true;
}

} // namespace engine
