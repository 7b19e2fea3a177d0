/*
 * Turns a file path, or a title given for it, into the hashes a resource is found and classified
 * by. MakeResourceName appends a suffix chosen by the extension to the name and hashes the result
 * three ways, while the extension alone gives the type code and, through it, the category. One
 * table rewrites names and the other maps type codes; they differ, so an extension can have a
 * suffix and yet no category of its own.
 */
#include "engine/core/NameKey.h"

#include "engine/core/FileNames.h"

#include <array>
#include <utility>

namespace engine
{

namespace
{

struct SuffixRule
{
    std::string_view ext;
    std::string_view suffix;
};

// Suffixes are hashed into the key, so changing the spelling of one changes the key of every name
// that gets it. Names that differ only in .png or .jpg end alike in .imge and share one key.
constexpr SuffixRule SUFFIX_RULES[] = {
    {".pps", ".imge"},   {".bmp", ".imge"},   {".png", ".imge"},    {".gif", ".imge"},  {".jpg", ".imge"},
    {".jpeg", ".imge"},  {".ico", ".imge"},   {".tga", ".imge"},    {".tif", ".imge"},  {".mng", ".imge"},
    {".pcx", ".imge"},   {".wbmp", ".imge"},  {".wmf", ".imge"},    {".mp3", ".sound"}, {".wav", ".sound"},
    {".mid", ".sound"},  {".ogg", ".sound"},  {".sound", ".sound"}, {".txt", ".text"},  {".doc", ".text"},
    {".ini", ".ini"},    {".qvi", ".ini"},    {".avi", ".vedio"},   {".rm", ".vedio"},  {".rmvb", ".vedio"},
    {".mpeg", ".vedio"}, {".qvs", ".script"}, {".lua", ".script"},  {".swf", ".flash"}, {".flv", ".flash"},
    {".htm", ".http"},   {".html", ".http"},  {".asp", ".http"},    {".aspx", ".http"}, {".jsp", ".http"},
    {".php", ".http"},   {".cgi", ".http"},
};

// The extensions whose type codes map to a category, in the order they are searched.
constexpr SuffixRule CATEGORY_RULES[] = {
    {".pps", ".imge"},  {".png", ".imge"},  {".jpg", ".imge"},   {".jpeg", ".imge"},  {".gif", ".imge"},
    {".bmp", ".imge"},  {".mng", ".imge"},  {".ico", ".imge"},   {".tga", ".imge"},   {".tif", ".imge"},
    {".pcx", ".imge"},  {".wbmp", ".imge"}, {".wmf", ".imge"},   {".mp3", ".sound"},  {".wav", ".sound"},
    {".ogg", ".sound"}, {".mid", ".sound"}, {".lua", ".script"}, {".qvs", ".script"}, {".swf", ".flash"},
    {".flv", ".flash"}, {".avi", ".vedio"}, {".rm", ".vedio"},   {".rmvb", ".vedio"}, {".mpeg", ".vedio"},
    {".htm", ".http"},  {".asp", ".http"},  {".html", ".http"},  {".aspx", ".http"},  {".jsp", ".http"},
    {".php", ".http"},  {".cgi", ".http"},
};
static_assert(std::size(CATEGORY_RULES) == 32);

using ExtensionTable = std::array<std::pair<u32, u32>, std::size(CATEGORY_RULES)>;

ExtensionTable BuildExtensionTable()
{
    ExtensionTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {RSHash(CATEGORY_RULES[i].ext), RSHash(CATEGORY_RULES[i].suffix)};
    return table;
}

// Without a 0 byte, find gives npos and substr keeps the whole text.
std::string_view UpToZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace

u32 RSHash(std::string_view text)
{
    u32 nHash = 0;
    u32 nA = 63689;
    for (const char ch : UpToZero(text))
    {
        // A byte from 0x80 up counts as negative: 0xE9 subtracts 23 instead of adding 233. The
        // arithmetic wraps at 32 bits.
        nHash = nHash * nA + static_cast<u32>(static_cast<i32>(static_cast<i8>(ch)));
        nA *= 378551;
    }
    return nHash & 0x7FFFFFFF;
}

u32 JSHash(std::string_view text)
{
    // With no bytes to hash the seed itself is returned, where the other two hashes give 0.
    u32 nHash = 1315423911;
    for (const char ch : UpToZero(text))
        nHash ^= (nHash << 5) + static_cast<u32>(static_cast<i32>(static_cast<i8>(ch))) + (nHash >> 2);
    return nHash & 0x7FFFFFFF;
}

// "ab" gives 97 * 31 + 98 = 3105.
u32 BKDRHash(std::string_view text)
{
    u32 nHash = 0;
    for (const char ch : UpToZero(text))
        nHash = nHash * 31 + static_cast<u8>(ch);
    return nHash;
}

NameKey MakeNameKey(std::string_view text)
{
    return {RSHash(text), JSHash(text), BKDRHash(text)};
}

bool NameKeyLess(const NameKey& a, const NameKey& b)
{
    return a < b;
}

int NormaliseResourceName(std::string& name, std::string_view ext)
{
    // The rules are in lower case and compared exactly, so the extension is lowered first.
    std::string lower(ext);
    LowerCaseAscii(lower);
    for (const SuffixRule& rule : SUFFIX_RULES)
    {
        if (rule.ext == lower)
        {
            name.append(rule.suffix);
            return 1;
        }
    }
    name.append(lower);
    return 0;
}

u32 MakeTypeCode(std::string_view ext)
{
    std::string lower(ext);
    LowerCaseAscii(lower);
    return RSHash(lower);
}

u32 LookupCategoryHash(u32 nTypeCode)
{
    // Built once, on the first call, since the hashes of the rules never change.
    static const ExtensionTable TABLE = BuildExtensionTable();
    for (const auto& [nType, nCategory] : TABLE)
    {
        if (nType == nTypeCode)
            return nCategory;
    }
    // .txt ends here: its name gets .text, but its category is its own type code.
    return nTypeCode;
}

ResourceName MakeResourceName(std::string_view path, const char* pTitle)
{
    const std::string ext = GetFileExtLower(path);
    // A title replaces only the base name; the suffix still follows the path, so "Bang" for a .wav
    // becomes "Bang.sound".
    std::string name = pTitle != nullptr ? std::string(pTitle) : GetFileBaseName(path);
    static_cast<void>(NormaliseResourceName(name, ext));
    ResourceName result;
    result.key = MakeNameKey(name);
    result.nTypeCode = MakeTypeCode(ext);
    result.nCategory = LookupCategoryHash(result.nTypeCode);
    return result;
}

} // namespace engine
