/*
 * Shows another player's request as a notice, with the name in the heading and the figure as its
 * emote. Show hands the texts and pictures to the base box, and the overrides supply the template,
 * the size and the drawing through the shared notice helpers.
 */
#include "frame_ui/controls/LookCardRequestBox.h"

#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/NoticeBoxParts.h"
#include "frame_ui/controls/SystemInfoBox.h"

void CLookCardRequestBox::Show(std::string_view name, std::string_view avatarPicture,
                               const engine::EngineEvent* pOkEvent, const engine::EngineEvent* pCancelEvent)
{
    // The bare name is counted in bytes here because the heading also holds colour tags, which
    // must not widen the block.
    m_nNameLength = static_cast<i32>(name.size());
    CSystemInfoBox::Show(FormatNoticeHeading(name, " 请求看牌!"), pOkEvent, pCancelEvent, 0, STYLE,
                         avatarPicture, NOTICE_AGREE_PICTURE, NOTICE_REFUSE_PICTURE);
}

int CLookCardRequestBox::MeasureText(engine::TextPrimitive& /*text*/, std::string_view /*content*/,
                                     i32 nFontSize)
{
    // An 8-byte name at size 12 gives 144 by 24. The second row leaves room for the rule under the
    // heading.
    SetTextSize(GetNoticeTextWidth(m_nNameLength, nFontSize), 2 * nFontSize);
    return 1;
}

void CLookCardRequestBox::DrawText(engine::TextPrimitive& text, std::string_view content)
{
    DrawNoticeHeading(text, content, GetFontSize());
    text.Invalidate();
}

std::string CLookCardRequestBox::GetTemplateName() const
{
    return NOTICE_TEMPLATE;
}

void CLookCardRequestBox::CreateAvatar(std::string_view picture)
{
    CreateNoticeAvatar(*this, picture);
}

engine::Button* CLookCardRequestBox::CreateAcceptButton()
{
    return CreateCaptionedButton(NOTICE_BUTTON_PICTURE, "接受", CSystemInfoBox::CMD_INFOBOX_OK);
}

engine::Button* CLookCardRequestBox::CreateRefuseButton()
{
    return CreateCaptionedButton(NOTICE_BUTTON_PICTURE, "拒绝", CSystemInfoBox::CMD_INFOBOX_CANCEL);
}
