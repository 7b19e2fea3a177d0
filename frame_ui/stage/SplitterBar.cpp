/*
 * Builds and runs a divider bar whose arrow folds the side panel away and brings it back. Create
 * makes a body and an arrow as canvases, Layout fits them to the size the stage gave the bar and
 * LoadImages redraws both. The arrow's mouse events arrive in OnEvent as commands, where a press
 * flips m_nCollapsed and has the stage lay itself out again. That field also decides which arrow
 * picture is drawn, so it must be set before DrawArrow runs.
 */
#include "frame_ui/stage/SplitterBar.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "frame_ui/stage/GameFrameView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

constexpr const char* ARROW_RIGHT = "箭头右";
constexpr const char* ARROW_LEFT = "箭头左";
constexpr const char* BAR_BACK = "左右分隔条_bg";
// The arrow rides on the body: it goes where the body goes and shows and hides with it.
constexpr u32 ARROW_LINK = engine::LINK_OWNED | engine::LINK_INVALIDATE | engine::LINK_Z | engine::LINK_MOVE |
                           engine::LINK_SHOW | engine::LINK_HIDE;

} // namespace

void CSplitterBar::Create()
{
    SetName(FRAME_NAME_SPLITTER_BAR);
    const engine::ResourceRecord arrow = FindResource(ARROW_RIGHT, 0);
    const i32 nWidth = arrow.width < 1 ? DEFAULT_ARROW_WIDTH : arrow.width;
    const i32 nHeight = arrow.height < 1 ? DEFAULT_ARROW_HEIGHT : arrow.height;
    // The stage resizes the bar itself; the body follows in Layout, never by scaling.
    engine::TextPrimitive* pBody =
        CreateText(nWidth, INITIAL_BODY_HEIGHT, engine::TextPrimitive::TRANSPARENT_COLOR);
    // Without a body there is no arrow either; the other methods check both pointers, so a
    // half-built bar stays usable.
    if (pBody == nullptr)
        return;
    SetBody(pBody, engine::LINK_STANDARD_NO_SCALE);
    pBody->Show();
    m_pArrow = CreateText(nWidth, nHeight, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pArrow == nullptr)
        return;
    // The arrow handles nothing itself: its events are sent to the bar's id under the scroll bar's
    // command codes, which OnEvent picks apart.
    m_pArrow->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), engine::ScrollBar::CMD_BAR_PRESS, 0, 0);
    m_pArrow->BindEvent(engine::EV_MOUSE_ENTER, GetId(), engine::ScrollBar::CMD_BAR_HOVER, 0, 0);
    m_pArrow->BindEvent(engine::EV_MOUSE_LEAVE, GetId(), engine::ScrollBar::CMD_BAR_LEAVE, 0, 0);
    static_cast<void>(AttachChild(m_pArrow, ARROW_LINK));
    m_pArrow->Show();
}

void CSplitterBar::Layout()
{
    // The bar's own node holds the size and place the stage gave it; its depth is the body's.
    const double w = EngineNode::GetWidth();
    const double h = EngineNode::GetHeight();
    const double x = EngineNode::GetX();
    const double y = EngineNode::GetY();
    if (auto* pBody = dynamic_cast<engine::TextPrimitive*>(GetBody()); pBody != nullptr)
    {
        pBody->ResizeCanvas(static_cast<i32>(w), static_cast<i32>(h));
        pBody->Resize(w, h);
        pBody->MoveTo(x, y);
        pBody->Invalidate();
    }
    if (m_pArrow != nullptr)
    {
        m_pArrow->MoveTo(x, y);
        // The small offset keeps the arrow's depth apart from the body's, which covers the same
        // spot.
        m_pArrow->SetZ(GetZ() + ARROW_Z_OFFSET);
        m_pArrow->Invalidate();
    }
    // The canvas has just been resized, so its pictures are drawn again at the new size.
    LoadImages();
}

void CSplitterBar::LoadImages()
{
    if (auto* pBody = dynamic_cast<engine::TextPrimitive*>(GetBody()); pBody != nullptr)
    {
        pBody->Clear();
        pBody->DrawPicture(FindResource(BAR_BACK, 0), 0, 0, 0, 0);
        pBody->Invalidate();
    }
    DrawArrow(0);
}

void CSplitterBar::DrawArrow(i32 nFrame)
{
    if (m_pArrow == nullptr)
        return;
    m_pArrow->Clear();
    m_pArrow->DrawPicture(FindResource(m_nCollapsed == 0 ? ARROW_RIGHT : ARROW_LEFT, nFrame), 0, 0, 0, 0);
    m_pArrow->Invalidate();
}

void CSplitterBar::Toggle()
{
    static_cast<void>(PlaySound("SndHitButton", 1, nullptr));
    CGameFrameApp* pApp = GetFrameApp();
    auto* pView = pApp != nullptr ? dynamic_cast<CGameFrameView*>(pApp->GetGameView()) : nullptr;
    // The state flips even without a game view; then only the arrow changes and no panel space is
    // set.
    if (m_nCollapsed == 0)
    {
        m_nCollapsed = 1;
        if (pView != nullptr)
            pView->SetSidePanelSpace(0);
    }
    else
    {
        m_nCollapsed = 0;
        if (pView != nullptr)
            pView->SetSidePanelSpace(pView->GetDefaultSidePanelWidth());
    }
    // The panel space must be set before this call, since the layout works from it.
    if (pView != nullptr)
        pView->Layout();
    // The state has changed by now, so this draws the other arrow, in frame 0 even if the cursor
    // still rests on it.
    DrawArrow(0);
}

// Returns 1 for the three arrow commands it handles and leaves other codes to Control.
int CSplitterBar::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case engine::ScrollBar::CMD_BAR_PRESS:
        Toggle();
        return 1;
    case engine::ScrollBar::CMD_BAR_HOVER:
        DrawArrow(1);
        static_cast<void>(PlaySound("SndTouchButton", 1, nullptr));
        return 1;
    case engine::ScrollBar::CMD_BAR_LEAVE:
        DrawArrow(0);
        return 1;
    default:
        return Control::OnEvent(event);
    }
}
