/*
 * Supplies the building steps and drawing helpers that a family of dialogs shares. A derived
 * dialog calls Build for the frame, then CreateContentCanvas, then the button helpers. The canvas
 * has to come before the buttons, because CreateButton links to it when it exists and
 * CreateOkCancelRow does nothing without it. Clicks return to the dialog's own id with the code
 * given at creation. The free functions set fonts, draw rules and open message boxes, and
 * StatusTipScope ties a wait text to a C++ scope.
 */
#include "frame_ui/controls/TemplateDialog.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

constexpr const char* SOUND_ENTER = "SndTouchButton";
constexpr const char* SOUND_PRESS = "SndHitButton";

[[nodiscard]] i32 WidthOf(const engine::Rect& rect)
{
    return rect.right - rect.left;
}

[[nodiscard]] i32 HeightOf(const engine::Rect& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

CTemplateDialog::~CTemplateDialog() = default;

void CTemplateDialog::DrawTitle()
{
    engine::TextPrimitive* pTitle = GetTitleCanvas();
    if (pTitle == nullptr)
        return;
    pTitle->Clear();
    pTitle->SetFont(SMALL_FONT_SIZE, NORMAL_WEIGHT, engine::DEFAULT_FONT_FACE);
    pTitle->DrawText(TITLE_LEFT, TITLE_TOP, GetTitle(), engine::TextPrimitive::Markup::Plain);
    pTitle->Invalidate();
}

void CTemplateDialog::Close()
{
    Hide();
    Invalidate();
}

void CTemplateDialog::Build(std::string_view name, std::string_view title, i32 nWidth, i32 nHeight)
{
    SetName(name);
    // One template picture supplies both parts: its record 0 is the frame and its record 1 the
    // background.
    const engine::ResourceRecord frame = FindResource(TEMPLATE_PICTURE, 0);
    const engine::ResourceRecord background = FindResource(TEMPLATE_PICTURE, 1);
    Create(&frame, &background, nWidth, nHeight);
    SetText(title);
}

engine::TextPrimitive* CTemplateDialog::CreateContentCanvas(i32 nWidthChange, i32 nHeightChange,
                                                            bool bBlackText)
{
    engine::TextPrimitive* pCanvas = CreateText(10, 10, TEXT_KEY);
    const engine::TextPrimitive* pPanel = GetPanel();
    if (pCanvas == nullptr || pPanel == nullptr)
        return nullptr;
    if (bBlackText)
        pCanvas->SetPenColor(0x000000, 1.0);
    engine::Rect client;
    GetClientRect(client);
    const i32 cw = WidthOf(client);
    const i32 ch = HeightOf(client);
    const i32 w = cw + nWidthChange;
    const i32 h = ch + nHeightChange;
    // The canvas was created at a provisional 10 by 10, and it gets its real size only now that
    // the client area is known.
    pCanvas->ResizeCanvas(w, h);
    pCanvas->Resize(w, h);
    // Placed by the client area's centre, so a size change is split between both sides: a client
    // 300 wide with a change of -20 gives a canvas of 280 with 10 free at each edge.
    pCanvas->MoveTo(static_cast<i32>(pPanel->GetLeft()) + client.left + cw / 2,
                    static_cast<i32>(pPanel->GetTop()) + client.top + ch / 2);
    SetContent(pCanvas);
    m_nCanvasId = pCanvas->GetId();
    return pCanvas;
}

// The position is the button's centre in the panel's own coordinate space, as CreateOkCancelRow
// and ClientLineY compute it, not an offset within the canvas.
engine::Button* CTemplateDialog::CreateButton(std::string_view picture, std::string_view caption, u32 nCode,
                                              double x, double y)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(picture, 0);
    const engine::EngineEvent click = EventToSelf(nCode);
    pButton->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    pButton->SetSound(engine::Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(engine::Button::SOUND_PRESS, SOUND_PRESS);
    pButton->SetZ(GetZ() + PART_Z);
    if (!caption.empty())
    {
        pButton->CreateCaption();
        pButton->SetCaption(caption, CAPTION_COLOR, SMALL_FONT_SIZE);
        // Only captioned buttons are recorded, so FindButton can't find one made with an empty
        // caption. The caption is copied into the list and need not outlive the call.
        m_buttons.emplace_back(caption, pButton->GetId());
    }
    pButton->MoveTo(x, y);
    if (engine::TextPrimitive* pCanvas = GetCanvas())
        pCanvas->AttachChild(pButton, engine::LINK_STANDARD_NO_SCALE);
    else
        AttachChild(pButton, engine::LINK_STANDARD_NO_SCALE);
    pButton->Show();
    return pButton;
}

void CTemplateDialog::CreateOkCancelRow(u32 nOkCode, u32 nCancelCode, double y)
{
    const engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 bw = FindResource(BUTTON_PICTURE, 0).width;
    const double fMiddle = pCanvas->GetLeft() + pCanvas->GetWidth() * 0.5;
    // Half a button width is added to the gap because CreateButton takes centres. With the middle
    // at 400 and buttons 80 wide, the centres are 348 and 452, and the facing edges are 388 and
    // 412.
    CreateButton(BUTTON_PICTURE, "确定", nOkCode, fMiddle - OK_CANCEL_GAP - bw / 2, y);
    CreateButton(BUTTON_PICTURE, "取消", nCancelCode, fMiddle + OK_CANCEL_GAP + bw / 2, y);
}

double CTemplateDialog::ClientLineY(i32 nNumerator, i32 nDenominator, i32 nShift)
{
    const engine::TextPrimitive* pPanel = GetPanel();
    engine::Rect client;
    GetClientRect(client);
    const i32 nTop = pPanel != nullptr ? static_cast<i32>(pPanel->GetTop()) : 0;
    // Multiplying before dividing keeps the integer fraction: 3 / 4 of a height of 200 is 600 / 4
    // = 150, whereas 3 / 4 taken first would be 0. The denominator must not be 0. Without a panel
    // the line is counted from 0.
    return nTop + client.top + (nNumerator * HeightOf(client)) / nDenominator + nShift;
}

void CTemplateDialog::CreateCloseSprite(u32 nCode)
{
    auto* pClose = AddObject(std::make_unique<engine::Button>());
    const engine::TextPrimitive* pPanel = GetPanel();
    if (pClose == nullptr || pPanel == nullptr)
        return;
    const engine::ResourceRecord record = FindResource(CLOSE_PICTURE, 0);
    const engine::EngineEvent click = EventToSelf(nCode);
    pClose->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    pClose->SetSound(engine::Button::SOUND_ENTER, SOUND_ENTER);
    pClose->SetSound(engine::Button::SOUND_PRESS, SOUND_PRESS);
    pClose->SetZ(GetZ() + PART_Z);
    // The right edge ends CLOSE_INSET inside the panel: for a panel ending at 500 and a picture 20
    // wide, the centre is 483 and the edge 493. The top sits one pixel below the panel's top.
    pClose->MoveTo(pPanel->GetRight() - CLOSE_INSET - record.width / 2,
                   pPanel->GetTop() + record.height / 2 + 1);
    AttachChild(pClose, engine::LINK_STANDARD_NO_SCALE);
    pClose->Show();
    m_nCloseId = pClose->GetId();
}

void CTemplateDialog::ShowMessage(std::string_view text, const engine::EngineEvent* pOkEvent, u32 nStyle)
{
    ShowSafeBoxMessage(text, pOkEvent, nStyle);
}

// A free function, so code that is not a dialog can show the same box. No Cancel event is passed,
// and without an app nothing is shown.
void ShowSafeBoxMessage(std::string_view text, const engine::EngineEvent* pOkEvent, u32 nStyle)
{
    if (CGameFrameApp* pApp = GetFrameApp())
        (void)pApp->ShowConfirmBox(text, pOkEvent, nullptr, CTemplateDialog::MESSAGE_COUNTDOWN, nStyle,
                                   CTemplateDialog::MESSAGE_EMOTE);
}

bool CTemplateDialog::SendToNamed(std::string_view name, u32 nCode) const
{
    engine::EngineNode* pTarget = FindObjectByName(name);
    if (pTarget == nullptr)
        return false;
    // The handler runs before this call returns and its result is dropped, so true means only that
    // the object was found.
    pTarget->OnEvent(engine::MakeEngineEvent(0, nCode));
    return true;
}

CGameFrameApp* CTemplateDialog::GetApp()
{
    return GetFrameApp();
}

engine::TextPrimitive* CTemplateDialog::GetCanvas() const
{
    return FindChild<engine::TextPrimitive>(m_nCanvasId);
}

engine::Button* CTemplateDialog::GetCloseSprite() const
{
    return FindChild<engine::Button>(m_nCloseId);
}

// Compares the captions exactly, in order of creation, so with two equal captions the button made
// first is returned.
engine::Button* CTemplateDialog::FindButton(std::string_view caption) const
{
    for (const auto& [text, nId] : m_buttons)
    {
        if (text == caption)
            return FindChild<engine::Button>(nId);
    }
    return nullptr;
}

void SetDialogFont(engine::TextPrimitive& canvas, i32 nSize, i32 nWeight, i32 nSpacing)
{
    canvas.SetFont(nSize, nWeight, engine::DEFAULT_FONT_FACE);
    canvas.SetPenColor(0x000000, 1.0);
    canvas.SetSpacing(nSpacing, CTemplateDialog::LINE_SPACING);
}

void SetSmallText(engine::TextPrimitive& canvas)
{
    SetDialogFont(canvas, CTemplateDialog::SMALL_FONT_SIZE, CTemplateDialog::NORMAL_WEIGHT, 0);
}

// Leaves the pen black whatever it was before, so a caller drawing in another colour must set it
// again after a rule.
void DrawRule(engine::TextPrimitive& canvas, i32 x1, i32 y1, i32 x2, i32 y2, u32 nColor)
{
    canvas.SetPenColor(nColor, 1.0);
    canvas.DrawLine(x1, y1, x2, y2);
    canvas.SetPenColor(0x000000, 1.0);
}

// The text is copied so that the destructor can pass the same words when it switches the tip off,
// even if the caller's string is gone.
StatusTipScope::StatusTipScope(std::string_view text) : m_text(text)
{
    if (CGameFrameApp* pApp = GetFrameApp())
        pApp->ShowStatusTip(m_text, engine::Toggle::On);
}

// Runs on each way out of the scope, early returns and exception unwinding included. The app is
// looked up afresh and may be null by now.
StatusTipScope::~StatusTipScope()
{
    if (CGameFrameApp* pApp = GetFrameApp())
        pApp->ShowStatusTip(m_text, engine::Toggle::Off);
}
