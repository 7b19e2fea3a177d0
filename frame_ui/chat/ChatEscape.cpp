#include "frame_ui/chat/ChatEscape.h"

#include "engine/objects/widgets/RichTextEscape.h"

namespace
{

bool IsLeadByte(char ch)
{
    return static_cast<unsigned char>(ch) >= 0x81;
}

// Two whole double-byte characters at the start of the text.
bool StartsWithEmoteName(std::string_view text)
{
    return text.size() >= 4 && IsLeadByte(text[0]) && text[1] != '\0' && IsLeadByte(text[2]) &&
           text[3] != '\0';
}

} // namespace

std::string EscapeChatText(std::string_view text)
{
    const std::string escaped = engine::EscapeRichText(text);
    std::string result;
    result.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size();)
    {
        const std::string_view rest = std::string_view(escaped).substr(i);
        if (rest[0] == '#' && rest.size() >= 2)
        {
            // The escape writes every hash as "##": one before an emote name goes back to "#".
            if (rest[1] == '#' && StartsWithEmoteName(rest.substr(2)))
                result += '#';
            else
                result.append(rest.substr(0, 2));
            i += 2;
        }
        else if (IsLeadByte(rest[0]) && rest.size() >= 2)
        {
            result.append(rest.substr(0, 2));
            i += 2;
        }
        else
        {
            result += rest[0];
            ++i;
        }
    }
    return result;
}
