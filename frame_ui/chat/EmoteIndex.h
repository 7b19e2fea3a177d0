#pragma once

#include <string>
#include <string_view>
#include <vector>

// The skin's list of the chat's emotes, "表情索引.text": items "name=number" separated by '|'.
struct EmoteIndexItem
{
    std::string name;
    int nNumber = 0;

    bool operator==(const EmoteIndexItem&) const = default;
};

constexpr const char* EMOTE_INDEX_NAME = "表情索引.text";

// The items in order. The name is the text before an item's first '=' (nothing is trimmed), the
// number the decimal value after it (0 without digits). A trailing '|' adds no item. A final
// item without '=' repeats the item before it (an empty name and 0 when it is the only one);
// an earlier item without '=' is skipped.
[[nodiscard]] std::vector<EmoteIndexItem> ParseEmoteIndex(std::string_view text);
