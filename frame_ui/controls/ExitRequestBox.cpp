/*
 * Fits the exit request into the general information box by overriding its measuring, drawing,
 * buttons and countdown. Show stores the reason and the name's length, which MeasureText later
 * turns into a size and DrawText into the lines below the heading. Each tick lowers the count
 * until the box decides by its timeout style.
 */
#include "frame_ui/controls/ExitRequestBox.h"

#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/NoticeBoxParts.h"
#include "frame_ui/controls/SystemInfoBox.h"

void CExitRequestBox::Show(std::string_view name, std::string_view reason, std::string_view avatarPicture,
                           const engine::EngineEvent* pOkEvent, const engine::EngineEvent* pCancelEvent,
                           i32 nCountdownSeconds)
{
    // Both members are set before the base Show, so that any measuring or drawing it starts finds
    // this request's values.
    m_reason = reason;
    m_nNameLength = static_cast<i32>(name.size());
    CSystemInfoBox::Show(FormatNoticeHeading(name, " 请求退出!"), pOkEvent, pCancelEvent, nCountdownSeconds,
                         STYLE, avatarPicture, NOTICE_AGREE_PICTURE, NOTICE_REFUSE_PICTURE);
}

void CExitRequestBox::StartCountdown(i32 nSeconds)
{
    SetCountdown(nSeconds);
    // A count of 0 or less is stored but starts no ticks.
    if (nSeconds > 0)
        StartTicks(nSeconds);
}

void CExitRequestBox::CreateEmote(std::string_view picture)
{
    CreateNoticeAvatar(*this, picture);
}

int CExitRequestBox::MeasureText(engine::TextPrimitive& text, std::string_view /*content*/, i32 nFontSize)
{
    const i32 w = GetNoticeTextWidth(m_nNameLength, nFontSize);
    // The two extra font sizes are the heading's space: at size 12 the reason starts at y = 24, as
    // in DrawText.
    SetTextSize(w, text.MeasureTextHeight(m_reason, w, engine::TextPrimitive::Markup::Plain) + 2 * nFontSize);
    return 1;
}

void CExitRequestBox::DrawText(engine::TextPrimitive& text, std::string_view content)
{
    const i32 f = GetFontSize();
    DrawNoticeHeading(text, content, f);
    text.DrawText(0, 2 * f, m_reason, engine::TextPrimitive::Markup::Plain);
    text.Invalidate();
}

std::string CExitRequestBox::GetTemplateName() const
{
    return NOTICE_TEMPLATE;
}

void CExitRequestBox::OnCountdown()
{
    SetCountdown(GetCountdown() - 1);
    // Zero still waits one tick: from 1 the first tick gives 0 and the second gives -1, which
    // decides.
    if (GetCountdown() < 0)
        DecideOnTimeout();
}

engine::Button* CExitRequestBox::CreateAgreeButton()
{
    return CreateCaptionedButton(NOTICE_BUTTON_PICTURE, "同意", CSystemInfoBox::CMD_INFOBOX_OK);
}

engine::Button* CExitRequestBox::CreateRefuseButton()
{
    return CreateCaptionedButton(NOTICE_BUTTON_PICTURE, "拒绝", CSystemInfoBox::CMD_INFOBOX_CANCEL);
}
