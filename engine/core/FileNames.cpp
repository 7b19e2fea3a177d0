#include "engine/core/FileNames.h"

namespace engine
{

namespace
{

struct NameParts
{
    std::size_t nNameStart = 0;
    std::size_t nExtStart = 0; // the dot, or the end when there is no extension
};

// Walks the path once, so that a GBK trail byte equal to '\\' is not taken for a separator.
NameParts SplitName(std::string_view path)
{
    NameParts parts;
    std::size_t nDot = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        if (IsGbkLeadByte(path[i]))
        {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/')
        {
            parts.nNameStart = i + 1;
            nDot = std::string_view::npos;
        }
        else if (path[i] == '.')
        {
            nDot = i;
        }
    }
    parts.nExtStart = nDot == std::string_view::npos ? path.size() : nDot;
    return parts;
}

} // namespace

void LowerCaseAscii(std::string& text)
{
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
    {
        // Here any byte with its high bit set, 0x80 included, takes the byte after it along.
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0)
        {
            if (i + 1 < text.size() && text[i + 1] != '\0')
                ++i;
            continue;
        }
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
    }
}

std::string GetFileExtLower(std::string_view path)
{
    std::string ext(path.substr(SplitName(path).nExtStart));
    LowerCaseAscii(ext);
    return ext;
}

std::string GetFileBaseName(std::string_view path)
{
    const NameParts parts = SplitName(path);
    return std::string(path.substr(parts.nNameStart, parts.nExtStart - parts.nNameStart));
}

std::string GetFileNameLowerExt(std::string_view path)
{
    return GetFileBaseName(path) + GetFileExtLower(path);
}

} // namespace engine
