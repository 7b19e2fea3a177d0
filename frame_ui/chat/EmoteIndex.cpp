/*
 * Cuts the index text at each '|' and reads the pieces into one reused item, which ReadItem leaves
 * untouched when a piece has no '='.
 */
#include "frame_ui/chat/EmoteIndex.h"

#include "engine/core/StringToken.h"

namespace
{

bool ReadItem(std::string_view item, EmoteIndexItem& out)
{
    const std::size_t nEquals = item.find('=');
    if (nEquals == std::string_view::npos)
        return false;
    out.name = std::string(item.substr(0, nEquals));
    out.nNumber = engine::TextToInt(item.substr(nEquals + 1));
    return true;
}

} // namespace

std::vector<EmoteIndexItem> ParseEmoteIndex(std::string_view text)
{
    std::vector<EmoteIndexItem> items;
    EmoteIndexItem last;
    std::size_t nPos = 0;
    for (std::size_t nBar = text.find('|'); nBar != std::string_view::npos; nBar = text.find('|', nPos))
    {
        if (ReadItem(text.substr(nPos, nBar - nPos), last))
            items.push_back(last);
        nPos = nBar + 1;
    }
    // "a=1|b=2|x" gives a, b and b again, because the failed read leaves the item before it in
    // place.
    if (nPos < text.size())
    {
        static_cast<void>(ReadItem(text.substr(nPos), last));
        items.push_back(last);
    }
    return items;
}
