/*
 * Builds a panel with up to two buttons and a countdown, and turns the first reply into one posted
 * event. Button clicks come back to the box as codes; OnEvent passes them, and the last tick, to
 * Answer, which posts the stored event and calls Close. The countdown is a chain of single delays,
 * each handled tick starting the next. Once m_bClosing is set, answers and ticks are ignored while
 * the fade and the removal run.
 */
#include "engine/objects/widgets/EngineMessageBox.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/TextButton.h"

#include <algorithm>
#include <memory>
#include <string>

namespace engine
{

namespace
{

constexpr int PROPERTY_BUTTON_COLOR = 11;
constexpr u32 BUTTON_BORDER_COLOR = 0;
constexpr u32 COUNTDOWN_COLOR = 0xFFFFFF;
constexpr i32 COUNTDOWN_WEIGHT = 400;

} // namespace

EngineMessageBox::~EngineMessageBox() = default;

TextButton* EngineMessageBox::MakeButton(const char* pCaption, u32 nCode, u32 nColor)
{
    TextButton* pButton = AddObject(std::make_unique<TextButton>());
    if (pButton == nullptr)
        return nullptr;
    // The click is addressed to the box and not to the creator's target, so that Answer can drop a
    // second click and close the box.
    const EngineEvent click = MakeEngineEvent(GetId(), nCode);
    pButton->Create(pCaption, BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_FONT_SIZE, nColor, BUTTON_BORDER_COLOR,
                    &click);
    pButton->SetZ(GetZ() + BUTTON_Z_OFFSET);
    AttachChild(pButton, LINK_STANDARD_NO_SCALE);
    return pButton;
}

TextPrimitive* EngineMessageBox::Create(i32 nWidth, i32 nHeight, const EngineEvent* pOkEvent,
                                        const EngineEvent* pCancelEvent, i32 nSeconds)
{
    const auto nButtonColor = static_cast<u32>(GetIntProperty(PROPERTY_BUTTON_COLOR));
    TextPrimitive* pPanel = CreateText(nWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR);
    if (pPanel == nullptr)
        return nullptr;
    SetBody(pPanel, LINK_ALL);
    if (pOkEvent != nullptr)
    {
        m_okEvent = *pOkEvent;
        const TextButton* pOk = MakeButton("确定", EV_MSGBOX_OK, nButtonColor);
        // The button is kept by id and looked up on each use; 0 stands for no button.
        m_nOkId = pOk != nullptr ? pOk->GetId() : 0;
    }
    if (pCancelEvent != nullptr)
    {
        m_cancelEvent = *pCancelEvent;
        const TextButton* pCancel = MakeButton("取消", EV_MSGBOX_CANCEL, nButtonColor);
        m_nCancelId = pCancel != nullptr ? pCancel->GetId() : 0;
    }
    pPanel->BindEvent(EV_LBUTTON_DRAG, GetId(), EV_DRAG_MOVE, 0, 0);
    pPanel->SetInteractive(Toggle::On);
    if (nSeconds > 0)
    {
        // 150 becomes 99, which keeps the shown number to two digits.
        m_nSeconds = std::min(nSeconds, MAX_SECONDS);
        TextPrimitive* pCountdown =
            CreateText(COUNTDOWN_WIDTH, COUNTDOWN_HEIGHT, TextPrimitive::TRANSPARENT_COLOR);
        if (pCountdown != nullptr)
        {
            m_nCountdownId = pCountdown->GetId();
            pCountdown->SetZ(GetZ() + COUNTDOWN_Z_OFFSET);
            pCountdown->Show();
            pCountdown->Invalidate();
            if (TextButton* pOk = GetOkButton())
            {
                const TextPrimitive* pOkCanvas = pOk->GetTextPrimitive();
                const i32 nOkWidth = pOkCanvas != nullptr ? pOkCanvas->GetCanvasWidth() : 0;
                // Positions are centres, so half of each width goes into the distance: with a
                // button canvas 80 wide, 80 / 2 + 40 / 2 + 5 puts the countdown 65 to the right of
                // the button.
                pCountdown->MoveTo(pOk->GetX() + nOkWidth / 2 + COUNTDOWN_WIDTH / 2 + COUNTDOWN_GAP,
                                   pOk->GetY());
            }
            AttachChild(pCountdown, LINK_STANDARD_NO_SCALE);
            RedrawCountdown();
        }
        // Started even when the countdown text could not be made: the box still times out, only
        // without showing it.
        StartTick();
    }
    SetTopLayer();
    BringToFront();
    Invalidate();
    return pPanel;
}

TextPrimitive* EngineMessageBox::GetPanel()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

TextButton* EngineMessageBox::GetOkButton() const
{
    return FindChild<TextButton>(m_nOkId);
}

TextButton* EngineMessageBox::GetCancelButton() const
{
    return FindChild<TextButton>(m_nCancelId);
}

TextPrimitive* EngineMessageBox::GetCountdownText() const
{
    return FindChild<TextPrimitive>(m_nCountdownId);
}

void EngineMessageBox::StartTick()
{
    const EngineEvent tick = MakeEngineEvent(GetId(), EV_MSGBOX_TICK);
    m_nTickKey = StartDelay(TICK_MS, &tick);
}

int EngineMessageBox::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_MSGBOX_OK:
        Answer(m_okEvent);
        return 0;
    case EV_MSGBOX_CANCEL:
        Answer(m_cancelEvent);
        return 0;
    case EV_MSGBOX_TICK:
        if (m_bClosing)
            return 0;
        // This delay has already fired, so its key is dropped before Answer can reach Close, which
        // would otherwise cancel a spent key.
        m_nTickKey = 0;
        // Zero is tested before counting down, so 0 stays visible for a full tick. Starting from
        // 3, the ticks show 2, 1 and 0, and the fourth one answers, about four seconds after
        // Create.
        if (m_nSeconds == 0)
        {
            // Running out of time counts as Cancel even when the box was made without a Cancel
            // button.
            Answer(m_cancelEvent);
            return 1;
        }
        --m_nSeconds;
        RedrawCountdown();
        StartTick();
        return 0;
    default:
        return Control::OnEvent(event);
    }
}

void EngineMessageBox::Answer(const EngineEvent& answer)
{
    if (m_bClosing)
        return;
    // Close sets the flag tested above, so the event has to be posted from here, once, and a click
    // that arrives later finds the box closing.
    PostEvent(answer);
    Close();
}

void EngineMessageBox::RedrawCountdown()
{
    TextPrimitive* pCountdown = GetCountdownText();
    if (pCountdown == nullptr)
        return;
    pCountdown->SetFont(COUNTDOWN_FONT_SIZE, COUNTDOWN_WEIGHT, DEFAULT_FONT_FACE);
    pCountdown->SetPenColor(COUNTDOWN_COLOR, 1.0);
    // Wipes the old number first; otherwise 9 would be drawn over the remains of 10.
    pCountdown->Clear();
    pCountdown->DrawText(0, 0, std::to_string(m_nSeconds));
    pCountdown->Invalidate();
}

void EngineMessageBox::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    // Either button may be absent, so the list can hold null pointers.
    for (TextButton* pButton : {GetOkButton(), GetCancelButton()})
    {
        if (pButton != nullptr)
            pButton->Enable(Toggle::Off);
    }
    if (m_nCountdownId != 0)
        CancelObjectActions(m_nCountdownId);
    if (m_nTickKey != 0)
        CancelAction(m_nTickKey);
    m_nTickKey = 0;
    // A fade-in still running would work against the fade-out.
    CancelObjectActions(GetId());
    // The removal sits in the step after the fade, so the box stays in place until it has faded
    // out.
    BeginGroup();
    StartFade(this, -FADE_STEP, 0.0, 0, nullptr);
    NextGroup();
    StartRemove(this, nullptr);
    EndGroup();
}

} // namespace engine
