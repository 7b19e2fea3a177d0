/*
 * General helpers for integer powers and logarithms, C strings, paths, hex text, random bytes and
 * field splitting. The functions keep no state between calls, so they can be called in any order.
 * Only the id maker builds on others here: it draws random bytes, turns them into hex and keeps
 * the front of the text.
 */
#include "platform/comm/CommUtils.h"

#include "host/Paths.h"
#include "host/Random.h"

#include <cstring>
#include <span>
#include <sys/stat.h>

int IntLog2(int n)
{
    int nLog = 0;
    while (n >= 2)
    {
        n >>= 1;
        ++nLog;
    }
    return nLog;
}

int IntPow2(int n)
{
    // Unsigned doubling: 2^31 and beyond wrap instead of overflowing a signed int.
    u32 nValue = 1;
    // A zero or negative n skips the loop and gives 1; from n = 32 on the set bit has been shifted
    // out and the result is 0.
    for (int i = 0; i < n; ++i)
        nValue *= 2;
    return static_cast<int>(nValue);
}

void CopyString(char* pszDest, const char* pszSource, int n)
{
    if (pszDest == nullptr || pszSource == nullptr)
        return;
    // For a positive n, strncpy pads a shorter source with NULs up to n bytes, but writes no
    // terminator when the source has n or more characters.
    if (n == -1)
        std::strcpy(pszDest, pszSource);
    else if (n > 0)
        std::strncpy(pszDest, pszSource, static_cast<std::size_t>(n));
}

std::string SplitPath(std::string_view path, u32 nParts)
{
    path = path.substr(0, MAX_SPLIT_PATH);
    std::string_view drive;
    if (path.size() >= 2 && path[1] == ':')
    {
        drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t nSlash = host::FindLastPathSeparator(path);
    const std::size_t nNameStart = nSlash == std::string_view::npos ? 0 : nSlash + 1;
    const std::string_view folder = path.substr(0, nNameStart);
    const std::string_view file = path.substr(nNameStart);
    const std::size_t nDot = file.find_last_of('.');
    // Without a dot, nDot is npos and the name takes the whole file part. Only the last dot
    // counts: "C:\logs\a.tar.gz" splits into "C:", "\logs\", "a.tar" and ".gz".
    const std::string_view name = file.substr(0, nDot);
    const std::string_view extension =
        nDot == std::string_view::npos ? std::string_view() : file.substr(nDot);
    std::string out;
    if ((nParts & PATH_PART_DRIVE) != 0)
        out += drive;
    if ((nParts & PATH_PART_FOLDER) != 0)
        out += folder;
    if ((nParts & PATH_PART_NAME) != 0)
        out += name;
    if ((nParts & PATH_PART_EXTENSION) != 0)
        out += extension;
    return out;
}

bool PathExists(std::string_view path, PathKind eKind)
{
    struct stat info
    {
    };
    if (stat(host::ToHostPath(path).c_str(), &info) != 0)
        return false;
    // Everything that is not a directory counts as a file, devices included; stat follows links,
    // so the target decides.
    return S_ISDIR(info.st_mode) == (eKind == PathKind::Folder);
}

void GetProgramFolder(std::string& out)
{
    out = host::GetProgramFolder();
    if (!out.ends_with('/'))
        out += '/';
}

void BytesToHex(const u8* pBytes, u32 nBytes, std::string& out)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    if (pBytes == nullptr)
        return;
    // Widened before doubling, so that a large count cannot wrap in 32 bits.
    out.reserve(out.size() + 2 * std::size_t{nBytes});
    for (u32 i = 0; i < nBytes; ++i)
    {
        out += DIGITS[pBytes[i] >> 4];
        out += DIGITS[pBytes[i] & 0xF];
    }
}

bool MakeRandomBytes(u8* pOut, u32 nBytes)
{
    if (pOut == nullptr)
        return false;
    return host::FillRandomBytes(std::span<u8>(pOut, nBytes));
}

int MakeUniqueId(char (&szBuffer)[32])
{
    if (szBuffer[0] != '\0')
        return 0;
    u8 bytes[32] = {};
    // Without random bytes there is no unique id to give; the buffer stays empty.
    if (!MakeRandomBytes(bytes, sizeof bytes))
        return 0;
    std::string hex;
    BytesToHex(bytes, sizeof bytes, hex);
    // The 32 bytes give 64 digits, of which the first 30 (15 bytes) are kept; with the NUL they
    // take 31 of the 32 characters.
    std::memcpy(szBuffer, hex.data(), UNIQUE_ID_DIGITS);
    szBuffer[UNIQUE_ID_DIGITS] = '\0';
    return 1;
}

int SplitPipeFields(char* pszText, char** ppFields, int nMaxFields, char** ppRest)
{
    if (ppRest != nullptr)
        *ppRest = nullptr;
    if (pszText == nullptr || ppFields == nullptr)
        return 0;
    if (nMaxFields < 1)
    {
        // No room for even one field: the whole text is left over.
        if (ppRest != nullptr)
            *ppRest = pszText;
        return 0;
    }
    int nCount = 0;
    char* pCursor = pszText;
    for (;;)
    {
        // Stored before the scan, so empty fields count: "" gives one field and "a||b" three. With
        // a limit of 2, "a|b|c" gives "a" and "b", and the rest is "c".
        ppFields[nCount++] = pCursor;
        while (*pCursor != '\0' && *pCursor != '|')
            ++pCursor;
        if (*pCursor == '\0')
            return nCount;
        *pCursor++ = '\0';
        if (nCount >= nMaxFields)
        {
            if (ppRest != nullptr)
                *ppRest = pCursor;
            return nCount;
        }
    }
}
