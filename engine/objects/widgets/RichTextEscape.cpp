#include "engine/objects/widgets/RichTextEscape.h"

#include "engine/core/FileNames.h"

namespace engine
{

namespace
{

// A GBK trail byte: 0x40 to 0xFE but 0x7F. No byte the markup reads ('#', '<', '>', '/') is one.
bool IsTrailByte(char ch)
{
    const auto nByte = static_cast<unsigned char>(ch);
    return nByte >= 0x40 && nByte <= 0xFE && nByte != 0x7F;
}

bool IsMarkupByte(char ch)
{
    return ch == '<' || ch == '>' || ch == '#';
}

} // namespace

std::string EscapeRichText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char ch = text[i];
        if (IsGbkLeadByte(ch))
        {
            if (i + 1 < text.size() && IsTrailByte(text[i + 1]))
            {
                out.append(text.substr(i, 2));
                ++i;
            }
            continue;
        }
        if (ch == '\0')
        {
            continue;
        }
        if (IsMarkupByte(ch))
        {
            out.push_back('#');
        }
        out.push_back(ch);
    }
    return out;
}

} // namespace engine
