#pragma once

#include "host/Types.h"

#include <string_view>

namespace engine
{

// The font a rich-text box writes with: the character size in pixels and the face name.
struct RichTextFont
{
    static constexpr int FACE_NAME_SIZE = 32;

    i32 nSize = 0;
    char szFaceName[FACE_NAME_SIZE] = {}; // GBK, NUL-terminated

    [[nodiscard]] std::string_view GetFaceName() const;
    // The name cut to FACE_NAME_SIZE - 1 bytes, never inside a double-byte character.
    void SetFaceName(std::string_view name);
};

// The current style of a rich-text box, copied into every character element it makes.
struct RichTextStyle
{
    static constexpr u32 DEFAULT_COLOR = 0x010101;

    RichTextFont font;
    u32 nColor = DEFAULT_COLOR; // 0x00BBGGRR
    // RTE_ITALIC, RTE_UNDERLINE, RTE_BOLD and RTE_LINK.
    u32 nStyleBits = 0;
};

} // namespace engine
