/*
 * Builds the mahjong versions of the side panel's bars and stacks them in the panel's rectangle.
 * Creation hands each bar to the panel, and Layout later looks it up by its frame name, so a bar
 * that was not created is skipped. Bars are placed by their centre: the upper ones are measured
 * down from the top, the chat box and the input bar up from the bottom, and the chat box gets the
 * height that is left. Match mode changes what is subtracted for the chat box and leaves out the
 * advert divider.
 */
#include "mahjong/MahjongSidePanel.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "engine/objects/TextPrimitive.h"
#include "mahjong/MahjongAdvertBar.h"
#include "mahjong/MahjongChatBox.h"
#include "mahjong/MahjongInputBar.h"
#include "mahjong/MahjongUserListBar.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

constexpr const char* SYSTEM_BAR_PICTURE = "bit_SystemBar";
constexpr int SYSTEM_BAR_BOTTOM_FRAME = 2;
constexpr u32 CANVAS_KEY = 0xFF00FF;
constexpr i32 DIVIDER_WIDTH = 100;
constexpr i32 DIVIDER_HEIGHT = 25;
// The divider's lower edge lies this far below its centre's offset from the advert bar's bottom.
constexpr i32 DIVIDER_DROP = 5;

// Sized first, then centred on x with its top edge at fTop.
void PlaceFromTop(engine::Control& bar, i32 nWidth, i32 nHeight, double x, double fTop)
{
    // MoveTo takes the centre, so the height must be final before half of it is added to the top
    // edge. A bar 25 high with its top at 100 gets its centre at 100 + 12 = 112.
    bar.Resize(nWidth, nHeight);
    bar.MoveTo(x, static_cast<i32>(fTop + static_cast<i32>(bar.GetHeight()) / 2));
}

} // namespace

CMahjongSidePanel::~CMahjongSidePanel() = default;

bool CMahjongSidePanel::IsMatchModeNow() const
{
    // Without a frame app the panel counts as outside match mode and gets the ordinary layout.
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsMatchMode();
}

void CMahjongSidePanel::Create()
{
    CSidePanel::Create();
    // The mode at creation decides whether the divider exists; in match mode the pointer stays
    // null and the layout tests for that. The size given here is provisional:
    // LayoutSystemBarAndDivider stretches it to the panel's width.
    if (!IsMatchModeNow())
        m_pAdvertDivider = CreateText(DIVIDER_WIDTH, DIVIDER_HEIGHT, CANVAS_KEY);
}

void CMahjongSidePanel::CreateAdvertBar()
{
    static_cast<void>(AddObject(std::make_unique<CMahjongAdvertBar>()));
}

void CMahjongSidePanel::CreateUserListBar()
{
    AddUserListBar(std::make_unique<CMahjongUserListBar>());
}

void CMahjongSidePanel::CreateChatBox()
{
    static_cast<void>(AddObject(std::make_unique<CMahjongChatBox>()));
}

void CMahjongSidePanel::CreateInputBar()
{
    AddInputBar(std::make_unique<CMahjongInputBar>());
}

i32 CMahjongSidePanel::GetChatBoxHeight()
{
    engine::Rect rect;
    GetRect(rect);
    const i32 h = rect.bottom - rect.top;
    if (IsMatchModeNow())
        return h - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
    // The comparison is strict, so a screen exactly 600 high still takes the small screen's gap of
    // 6. The result can be zero or negative when the other bars fill the panel; Layout then hides
    // the chat box.
    const i32 nGap = GetScreenHeight() > SMALL_SCREEN_HEIGHT ? CHAT_GAP : SMALL_SCREEN_CHAT_GAP;
    return h - nGap - GetAdvertBarHeight() - GetOperateBarHeight() - GetUserListBarHeight() -
           GetInputBarHeight();
}

void CMahjongSidePanel::Layout()
{
    engine::Rect rect;
    GetRect(rect);
    const i32 w = rect.right - rect.left;
    const i32 h = rect.bottom - rect.top;
    const i32 nBarWidth = w - 2 * BAR_MARGIN;
    const i32 x = rect.left + w / 2;
    const i32 nOperate = GetOperateBarHeight();
    const i32 nAdvert = GetAdvertBarHeight();
    if (auto* pBar = FindChildNamed<engine::Control>(FRAME_NAME_OPERATE_BAR))
    {
        PlaceFromTop(*pBar, nBarWidth, nOperate, x, rect.top);
        pBar->Invalidate();
        pBar->Layout();
    }
    if (auto* pBar = FindChildNamed<engine::Control>(FRAME_NAME_ADVERT_BAR))
    {
        PlaceFromTop(*pBar, nBarWidth, nAdvert, x, rect.top);
        pBar->Invalidate();
        pBar->Layout();
    }
    if (auto* pBar = FindChildNamed<engine::Control>(FRAME_NAME_MATCH_LIST_BAR))
    {
        // The centre from the height before the resize, which keeps the size around it.
        pBar->MoveTo(x, static_cast<i32>(rect.top + nOperate + pBar->GetHeight() / 2));
        pBar->Resize(nBarWidth, GetMatchListBarHeight());
        pBar->Show();
        pBar->Invalidate();
        pBar->Layout();
    }
    if (auto* pBar = FindChildNamed<engine::Control>(FRAME_NAME_USER_LIST_BAR))
    {
        const i32 nUsers = GetUserListBarHeight();
        PlaceFromTop(*pBar, nBarWidth, nUsers, x, rect.top + nOperate + nAdvert + USER_LIST_GAP);
        pBar->Show();
        pBar->Invalidate();
        pBar->Layout();
        LayoutSystemBarAndDivider(rect, nAdvert, nUsers);
    }
    const i32 nInput = GetInputBarHeight();
    if (auto* pChat = FindChildNamed<engine::Control>(FRAME_NAME_CHAT_BOX))
    {
        const i32 nChat = GetChatBoxHeight();
        if (nChat > 0)
        {
            pChat->MoveTo(rect.left + (w + 1) / 2, rect.top + h - nInput - nChat / 2);
            pChat->Resize(nBarWidth, nChat);
            pChat->Show();
            pChat->Invalidate();
            pChat->Layout();
        }
        else
        {
            pChat->Hide();
            pChat->Invalidate();
        }
    }
    if (auto* pBar = FindChildNamed<engine::Control>(FRAME_NAME_INPUT_BAR))
    {
        pBar->Resize(nBarWidth, nInput);
        pBar->MoveTo(x, rect.bottom - nInput / 2);
        pBar->Invalidate();
        pBar->Layout();
    }
}

void CMahjongSidePanel::LayoutSystemBarAndDivider(const engine::Rect& rect, i32 nAdvert, i32 nUsers)
{
    const i32 nTop = rect.top + GetOperateBarHeight();
    // The user list ends nAdvert + 2 + nUsers below nTop, so 4 of the 6 extra pixels lie beneath
    // it.
    DrawSystemBar(rect, nTop, nUsers + nAdvert + SYSTEM_BAR_EXTRA);
    if (m_pAdvertDivider == nullptr)
        return;
    const i32 w = rect.right - rect.left;
    const engine::ResourceRecord bottom = FindResource(SYSTEM_BAR_PICTURE, SYSTEM_BAR_BOTTOM_FRAME);
    m_pAdvertDivider->Clear();
    m_pAdvertDivider->Resize(w, bottom.height);
    m_pAdvertDivider->ResizeCanvas(w, bottom.height);
    m_pAdvertDivider->DrawPicture(bottom, 0, 0, 0, 0);
    // With a picture 25 high the centre lies (25 - 5) / 2 = 10 above the end of the advert section
    // and the lower edge some 12 below the centre, so the strip overlaps that end by about 2
    // pixels.
    m_pAdvertDivider->MoveTo(rect.left + w / 2, nTop + nAdvert - (bottom.height - DIVIDER_DROP) / 2);
    m_pAdvertDivider->Show();
    m_pAdvertDivider->Invalidate();
}
