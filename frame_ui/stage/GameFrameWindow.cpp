/*
 * Switches the main window between its normal size and filling the work area, drags and minimises
 * it, and asks for the shop, award and exchange pages. m_nFit says which size is in force:
 * UpdateFitState measures it from the window, while RestoreNormalSize and FitToWorkArea set it
 * themselves before they resize. A drag runs from BeginDrag through DragMove to EndDrag and shares
 * m_nNormalX and m_nNormalY with RestoreNormalSize, which puts the window back there.
 */
#include "frame_ui/controls/FrameSettings.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "frame_ui/stage/MatchResultDialog.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageChrome.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/GameFrameApp.h"

i32 CGameFrameView::GetWorkAreaWidth() const
{
    const host::HostRect area = host::GetWorkArea();
    return area.right - area.left;
}

// When fitted, a work area under 1280 gives the panel two ninths of its width, but at least 250:
// 1200 gives 266, while 1024 gives 227 and is raised to 250.
i32 CGameFrameView::GetDefaultSidePanelWidth()
{
    if (m_nFit == 0)
        return NORMAL_SIDE_PANEL_WIDTH;
    const i32 nWidth = GetWorkAreaWidth();
    if (nWidth >= WIDE_WORK_AREA)
        return WIDE_SIDE_PANEL_WIDTH;
    return std::max(2 * nWidth / 9, NORMAL_SIDE_PANEL_WIDTH);
}

i32 CGameFrameView::GetMinFrameWidth() const
{
    return GetWorkAreaWidth() < WIDE_WORK_AREA ? SMALL_FRAME_WIDTH : WIDE_FRAME_WIDTH;
}

i32 CGameFrameView::GetMinFrameHeight() const
{
    return FRAME_HEIGHT;
}

i32 CGameFrameView::UpdateFitState()
{
    const host::HostWindow* pWindow = GetMainWindow();
    const host::HostRect area = host::GetWorkArea();
    const host::HostRect rect = pWindow != nullptr ? pWindow->GetWindowRect() : host::HostRect{};
    // Only the sizes are compared, so a window as large as the work area counts as fitted wherever
    // it stands.
    m_nFit =
        rect.right - rect.left == area.right - area.left && rect.bottom - rect.top == area.bottom - area.top
            ? 1
            : 0;
    return m_nFit;
}

void CGameFrameView::ToggleFit()
{
    if (UpdateFitState() == 1)
        RestoreNormalSize();
    else
        FitToWorkArea(GetWorkAreaWidth() <= SMALL_WORK_AREA);
}

void CGameFrameView::RestoreNormalSize()
{
    m_nFit = 0;
    SetSidePanelWidth(NORMAL_SIDE_PANEL_WIDTH);
    SetSidePanelSpace(NORMAL_SIDE_PANEL_WIDTH);
    const i32 nWidth = GetMinFrameWidth();
    // The small normal size has no room for the side panel.
    if (nWidth <= SMALL_FRAME_WIDTH && IsSplitterExpanded())
        CollapseSplitter();
    if (host::HostWindow* pWindow = GetMainWindow())
    {
        pWindow->MoveTo(m_nNormalX, m_nNormalY);
        pWindow->SetClientSize(nWidth, GetMinFrameHeight());
    }
    m_nFitted = 0;
    m_pChrome->SetFitPicture("btnFrameMax");
}

void CGameFrameView::FitToWorkArea(bool bCollapsePanel)
{
    // Set before GetDefaultSidePanelWidth is called, which would otherwise return the normal 250
    // on any screen.
    m_nFit = 1;
    const i32 nPanelWidth = GetDefaultSidePanelWidth();
    SetSidePanelWidth(nPanelWidth);
    SetSidePanelSpace(nPanelWidth);
    if (bCollapsePanel && IsSplitterExpanded())
        CollapseSplitter();
    if (host::HostWindow* pWindow = GetMainWindow())
    {
        const host::HostRect area = host::GetWorkArea();
        pWindow->MoveTo(0, 0);
        pWindow->SetClientSize(area.right - area.left, area.bottom - area.top);
    }
    m_nFitted = 1;
    m_pChrome->SetFitPicture("btnFrameFit");
}

void CGameFrameView::Minimize()
{
    if (host::HostWindow* pWindow = GetMainWindow())
        pWindow->Minimise();
}

void CGameFrameView::BeginDrag(i32 x, i32 y)
{
    const host::HostWindow* pWindow = GetMainWindow();
    if (pWindow == nullptr)
        return;
    // The client area is the whole window: the cursor's place on the screen.
    const host::HostRect rect = pWindow->GetWindowRect();
    // Kept in screen coordinates because DragMove compares it with GetCursorPos; a point inside
    // the window would shift as the window moves.
    m_nDragStartX = rect.left + x;
    m_nDragStartY = rect.top + y;
}

void CGameFrameView::EndDrag()
{
    m_nDragStartX = -1;
    m_nDragStartY = -1;
}

void CGameFrameView::DragMove()
{
    host::HostWindow* pWindow = GetMainWindow();
    if (m_nDragStartX == -1 || m_nDragStartY == -1 || pWindow == nullptr)
        return;
    i32 px = 0;
    i32 py = 0;
    host::GetCursorPos(px, py);
    const host::HostRect rect = pWindow->GetWindowRect();
    const i32 W = rect.right - rect.left;
    const i32 H = rect.bottom - rect.top;
    // Dragging a filled window first restores it. With W 1920, a normal width of 1050 and the
    // cursor at 960, x becomes 870 * 960 / 1920 = 435, so the cursor is 525 into the new window,
    // again its middle.
    if (UpdateFitState() == 1)
    {
        // A window of no size has no place for the cursor to keep.
        if (W <= 0 || H <= 0)
            return;
        // Leaving the filled size, the cursor keeps its relative place on the title strip.
        m_nNormalX = (W - GetMinFrameWidth()) * px / W;
        m_nNormalY = (H - GetScreenHeight()) * py / H;
        // ToggleFit measures the filled size again and so takes RestoreNormalSize, which moves the
        // window to the place just computed; both coordinates must be set by now.
        ToggleFit();
        return;
    }
    m_nNormalX += px - m_nDragStartX;
    m_nNormalY += py - m_nDragStartY;
    pWindow->MoveTo(m_nNormalX, m_nNormalY);
    // The start follows the cursor, so each call adds only the movement since the last: from 500
    // to 512 moves x by 12. Left at 500, the next call would add those 12 again.
    m_nDragStartX = px;
    m_nDragStartY = py;
}

void CGameFrameView::OnSettingsButton()
{
    if (engine::EngineObject* pMainGame = GetMainGame())
        static_cast<void>(SendEvent(
            engine::MakeEngineEvent(pMainGame->GetId(), CMainGameView::CMD_GAMEVIEW_SHOW_SETTINGS)));
}

void CGameFrameView::OpenShopHome()
{
    RequestHallPage(GetShopHost());
}

void CGameFrameView::OpenShop(i32 nClothesId)
{
    if (nClothesId < 0)
        return;
    const std::string url = host::FormatText("http://%s/?clothesid=%d", GetShopHost().c_str(), nClothesId);
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsStandAlone())
        OpenInBrowser(url);
    else
        RequestHallPage(url);
}

void CGameFrameView::OpenAwardPage()
{
    const i32 nAwardId = m_pResultDialog->GetLastAwardId();
    const CGameFrameApp* pApp = GetFrameApp();
    const std::string base = pApp != nullptr ? pApp->GetAwardUrlBase() : std::string();
    RequestHallPage(host::FormatText("%s&act=lj&awardid=%d", base.c_str(), nAwardId));
}

void CGameFrameView::OpenExchangePage()
{
    const CGameFrameApp* pApp = GetFrameApp();
    const std::string base = pApp != nullptr ? pApp->GetAwardUrlBase() : std::string();
    // The parameter is joined with an ampersand, so the base must already carry a query.
    RequestHallPage(host::FormatText("%s&act=dj", base.c_str()));
}
