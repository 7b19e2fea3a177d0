#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{
class TextPrimitive;
}

class CSystemInfoBox;

// What the two request notices (hand view, leaving) share: the template and button pictures,
// the requester's name in the heading, the text block's width, the heading with its rule and the
// figure on its background.

constexpr const char* NOTICE_TEMPLATE = "系统通知框模板";
constexpr const char* NOTICE_AGREE_PICTURE = "同意";
constexpr const char* NOTICE_REFUSE_PICTURE = "拒绝";
// The picture of the captioned notice buttons.
constexpr const char* NOTICE_BUTTON_PICTURE = "系统通知框_按钮";

// The heading "<c=255>name<c=0>" + the rest, the name shown as it is written (made safe for the
// renderer's markup).
[[nodiscard]] std::string FormatNoticeHeading(std::string_view name, std::string_view rest);

// max(12, (name bytes + 10) / 2) characters of the text size.
[[nodiscard]] i32 GetNoticeTextWidth(i32 nNameLength, i32 nFontSize);

// The heading in bold at the top left and a two-tone rule under it across the text block.
void DrawNoticeHeading(engine::TextPrimitive& text, std::string_view heading, i32 nFontSize);

// The box's emote as the requester's figure, on the notice's figure background.
void CreateNoticeAvatar(CSystemInfoBox& box, std::string_view picture);
