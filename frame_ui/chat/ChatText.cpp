/*
 * Adds the chat's own markup to the engine's rich text and decides what a clicked link may open.
 * ParseTag runs the inherited style keys first and then corrects the style they leave, before it
 * looks for links. ParseLinkTag turns an emote code into an animated element and leaves tags
 * without '#' to the base class. Both answer 1 for a tag they took and 0 for one they did not.
 */
#include "frame_ui/chat/ChatText.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/StringToken.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "frame_ui/controls/BarSlices.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "host/Browser.h"
#include "host/Paths.h"
#include "host/Process.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

constexpr std::size_t EMOTE_CODE_SIZE = 4;

} // namespace

CChatText::~CChatText() = default;

void CChatText::ResetStyle()
{
    ResetStyleTo(0, DEFAULT_SIZE, engine::DEFAULT_FONT_FACE);
}

int CChatText::ParseTag(std::string tag)
{
    // A tag that mentions "notify" is swallowed whole: it counts as read but changes no style and
    // makes no link.
    if (tag.find("notify") != std::string::npos)
        return 1;
    int nResult = ParseStyleKeys(tag);
    if (tag.find("s=") != std::string::npos)
    {
        ApplyTwipSize(tag);
        nResult = 1;
    }
    engine::RichTextStyle& style = EditStyle();
    // Applies at each tag read while the style is bold. With a limit of 30, size 29 becomes 30 and
    // stays there; a size already above the limit, such as 40, neither grows nor shrinks.
    if ((style.nStyleBits & engine::RTE_BOLD) != 0)
        style.font.nSize = std::min(style.font.nSize + 1, std::max(GetMaxFontSize(), style.font.nSize));
    // Only "url=l" stands where "url=" would be read; beside "e=l" an address still links.
    const bool bUrlSelfLink = tag.find("url=l") != std::string::npos;
    if (bUrlSelfLink || tag.find("e=l") != std::string::npos)
    {
        MakeSelfLink();
        nResult = 1;
    }
    if (ParseAddressKeys(tag, bUrlSelfLink ? UrlKey::Skip : UrlKey::Read) != 0)
        nResult = 1;
    return nResult;
}

void CChatText::ApplyTwipSize(std::string_view tag)
{
    // "size=" is read by the style keys and wins over a size in twips.
    if (tag.find("size=") != std::string_view::npos)
        return;
    const std::string_view digits = tag.substr(tag.find("s=") + 2);
    i64 nTwips = 0;
    // Reading stops once the value reaches 1440000, so a long run of digits cannot overflow.
    // "s=240" gives 240 * 96 / 1440 = 16 pixels.
    for (std::size_t i = 0;
         i < digits.size() && digits[i] >= '0' && digits[i] <= '9' && nTwips < TWIPS_PER_INCH * 1000; ++i)
        nTwips = nTwips * 10 + (digits[i] - '0');
    const i64 nPixels = nTwips * PIXELS_PER_INCH / TWIPS_PER_INCH;
    EditStyle().font.nSize = static_cast<i32>(std::min<i64>(nPixels, GetMaxFontSize()));
}

// Needs a "<>" ahead with no other '<' or '>' before it; otherwise, or with links off, the text
// stays ordinary. For "hello<> there" the link is "hello" and 5 + 2 = 7 characters are skipped, so
// the text is not added a second time.
void CChatText::MakeSelfLink()
{
    if (!HasOption(engine::RTO_LINKS))
        return;
    const std::string_view after = GetTextAfterTag();
    const std::size_t nOpen = after.find('<');
    if (nOpen == std::string_view::npos || nOpen + 1 >= after.size() || after[nOpen + 1] != '>' ||
        after.substr(0, nOpen).find('>') != std::string_view::npos)
        return;
    const std::string_view text = after.substr(0, nOpen);
    MakeLink(text, text, {});
    SkipTextAfterTag(nOpen + 2);
}

int CChatText::ParseLinkTag(std::string tag)
{
    if (tag.find('#') == std::string::npos)
        return engine::RichText::ParseLinkTag(std::move(tag));
    if (tag.size() < 1 + EMOTE_CODE_SIZE)
        return 0;
    // The code is the four bytes after the tag's first character, so the '#' is expected in front;
    // anything after the code is ignored.
    const std::string code = tag.substr(1, EMOTE_CODE_SIZE);
    const std::string picture = "qvf" + code;
    // Checked before an object is made, so a code without a picture in the skin leaves nothing
    // behind.
    if (FindResource(picture, 0).image == nullptr)
        return 0;
    auto* pHolder = AddObject(std::make_unique<engine::ObjectHolder>());
    if (pHolder == nullptr)
        return 0;
    pHolder->CreateAnimation(picture, 0, 0);
    pHolder->SetDescription("#" + code);
    if (engine::RichTextElement* pElement = MakeObjectElement(*pHolder))
        AppendElement(pElement);
    return 1;
}

void CChatText::OpenUrl(std::string_view address)
{
    // Has to come before the web address check, which would turn a folder away.
    if (IsScreenshotFolder(address))
    {
        const std::vector<std::string> args = {host::ToHostPath(address)};
        if (host::StartProgramOnPath("xdg-open", args, host::StandardStreams::NullDevice) == 0)
            CommLog("chat link: the screenshot folder could not be opened");
        return;
    }
    if (!host::IsBrowsableUrl(address))
    {
        CommLog("chat link refused: not a web address");
        return;
    }
    if (CGameFrameApp* pApp = GetFrameApp())
        pApp->OpenUrl(address, engine::Toggle::On);
}

void CChatText::DrawBackgroundPicture(const engine::ResourceRecord& record, i32 x, i32 y, i32 nWidth,
                                      i32 nHeight)
{
    DrawBar(record, x, y, nWidth, nHeight);
}

void CChatText::DrawBar(engine::ResourceRecord record, i32 x, i32 y, i32 nWidth, i32 nHeight)
{
    if (engine::TextPrimitive* pBackground = GetBackgroundCanvas())
        DrawBarSlices(*pBackground, record, x, y, nWidth, nHeight, RightCap::MirrorsLeft);
}

void CChatText::SetViewSize(i32 nWidth, i32 nHeight)
{
    engine::RichText::SetViewSize(nWidth, nHeight);
    engine::ScrollBar* pBar = GetVerticalScrollBar();
    const engine::TextPrimitive* pCanvas = GetTextCanvas();
    if (pBar == nullptr || pCanvas == nullptr || !IsVerticalBarShown())
        return;
    // From the canvas, not by a step: a nested layout must not move it twice.
    pBar->MoveTo(pCanvas->GetX() + GetViewWidth() / 2.0 + pBar->GetWidth() / 2 + SCROLL_BAR_SHIFT,
                 pBar->GetY());
    pBar->Invalidate();
}

void CChatText::OnFocusLost()
{
    engine::RichText::OnFocusLost();
    ClearSelection();
}
