/*
 * Builds the pieces common to the request notices: heading text, block width, heading drawing and
 * the figure with its background. The functions keep no state and work on the box or canvas they
 * are given.
 */
#include "frame_ui/controls/NoticeBoxParts.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/SystemInfoBox.h"

#include <algorithm>

namespace
{

constexpr const char* AVATAR_BACKGROUND = "系统通知框_头像背景";
constexpr u32 RULE_DARK = 0xBDD0B4;
constexpr u32 RULE_LIGHT = 0xDEEED7;
constexpr double AVATAR_BACKGROUND_DEPTH = 0.0000001;

} // namespace

std::string FormatNoticeHeading(std::string_view name, std::string_view rest)
{
    // Only the name is escaped. The rest goes in unchanged, so markup in it takes effect.
    return "<c=255>" + engine::SafeOutsideText(name, engine::TextPath::TextMarkup) + "<c=0>" +
           std::string(rest);
}

i32 GetNoticeTextWidth(i32 nNameLength, i32 nFontSize)
{
    // Names up to 15 bytes stay at the minimum of 12 characters; 20 bytes give (20 + 10) / 2 = 15,
    // or 180 at size 12.
    return std::max(12, (nNameLength + 10) / 2) * nFontSize;
}

void DrawNoticeHeading(engine::TextPrimitive& text, std::string_view heading, i32 nFontSize)
{
    text.SetFont(nFontSize, CSystemInfoBox::BOLD_WEIGHT, engine::DEFAULT_FONT_FACE);
    text.DrawText(0, 0, heading);
    text.SetFont(nFontSize, CSystemInfoBox::FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
    // The pen colour is put back after the two rule lines, so later drawing on this canvas keeps
    // its colour.
    const u32 nPen = text.GetPenColor();
    const i32 nRight = text.GetCanvasWidth() - 1;
    text.SetPenColor(RULE_DARK, 1.0);
    text.DrawLine(0, nFontSize + 5, nRight, nFontSize + 5);
    text.SetPenColor(RULE_LIGHT, 1.0);
    text.DrawLine(0, nFontSize + 6, nRight, nFontSize + 6);
    text.SetPenColor(nPen, 1.0);
}

void CreateNoticeAvatar(CSystemInfoBox& box, std::string_view picture)
{
    // The qualified name skips the virtual call: an override of CreateEmote that leads back here
    // would otherwise recurse without end.
    box.CSystemInfoBox::CreateEmote(picture);
    engine::ImagePrimitive* pFigure = box.GetEmote();
    if (pFigure == nullptr)
        return;
    engine::ImagePrimitive* pBackground = box.CreateImage(box.FindResource(AVATAR_BACKGROUND, 0));
    if (pBackground == nullptr)
        return;
    pBackground->SetTopLayer();
    pBackground->MoveTo(pFigure->GetX(), pFigure->GetY());
    // A tiny step down in depth keeps the background just behind the figure.
    pBackground->SetZ(pFigure->GetZ() - AVATAR_BACKGROUND_DEPTH);
    pFigure->AttachChild(pBackground, engine::LINK_STANDARD_NO_SCALE);
}
