// The main view's layout at every screen class, its boards' refresh with the round history the
// server sent, and the chat colours with the metrics.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameResultRecords.h"
#include "variant/ResultDialog.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <cstring>

namespace
{

// Fits the variant's own parts of the main view to the current view rectangle and copies the
// server's round history into the app. Layout sets the tile metrics and places the dialogs, seat
// marks, QR parts, change-table button and lottery panel, then runs the base layout, and last
// refreshes the tiles and boards that depend on its outcome. UpdatePlayerBoards is a separate
// path: it runs the base refresh, restores the history when a server supplied one, and may bring
// up the change-table button with its countdown.
constexpr i32 QR_BUTTON_FROM_RIGHT = 75;
constexpr i32 QR_TOP = 65;
constexpr i32 QR_BACKGROUND_FROM_RIGHT = 120;
constexpr i32 QR_CODE_ABOVE_BACKGROUND = 30;
constexpr i32 CORNER_GAP = 2;
// The table-information area's round history, as the login reply fills it.
constexpr std::size_t HISTORY_COUNT_BYTE = 52;
constexpr std::size_t HISTORY_SCORES_BYTE = 88;
constexpr std::size_t HISTORY_TOTALS_BYTE = 1048;

void SetShown(engine::EngineNode* pNode, bool bShown)
{
    if (pNode == nullptr)
        return;
    if (bShown)
        pNode->Show();
    else
        pNode->Hide();
    pNode->Invalidate();
}

} // namespace

void CVariantMainView::Layout()
{
    engine::Rect area;
    GetRect(area);
    // The metrics take the rectangle's size, not its place, so a play area that moves without
    // resizing passes the same numbers.
    SetTileMetrics(area.right - area.left, area.bottom - area.top);
    LayoutPlayArea(area);
    CMahjongView::Layout();
    // The sprites in use and the boards follow the metrics the mahjong view's layout chose (the
    // idle wall was built before the first).
    for (CMahjongTile* pTile : GetTilePool().first(static_cast<std::size_t>(WALL_TILES)))
        if (pTile != nullptr)
            pTile->UpdateLayout();
    // Place 0 of each seat's row gets its own refresh, and is skipped when it is empty or not
    // shown.
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
    {
        CMahjongTile* pDrawn = GetHandTile(nSeat, 0);
        if (pDrawn != nullptr && pDrawn->m_bShown != 0)
            pDrawn->UpdateLayout();
    }
    // Boards are found by seat but counted by chair: with three chairs three boards are laid out,
    // and a seat without a chair is left alone.
    for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
        if (CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair)))
            pBoard->Layout();
}

// Integer halves from the rectangle's own corner: an area from 200 to 1000 across gives x = 200 +
// 800 / 2 = 600.
void CVariantMainView::CentreInPlayArea(engine::EngineNode& dialog, const engine::Rect& area)
{
    dialog.MoveTo(area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2);
}

void CVariantMainView::LayoutPlayArea(const engine::Rect& area)
{
    const i32 L = area.left;
    const i32 T = area.top;
    const i32 W = area.right - area.left;
    const i32 H = area.bottom - area.top;
    for (engine::EngineNode* pDialog :
         {static_cast<engine::EngineNode*>(m_pSetDialog), static_cast<engine::EngineNode*>(m_pResultDialog)})
        if (pDialog != nullptr)
            CentreInPlayArea(*pDialog, area);
    // A hidden mark keeps its old place until a layout finds it shown.
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
    {
        engine::EngineNode* pMark = m_pSeatMarks[static_cast<std::size_t>(nSeat)];
        if (pMark == nullptr || !pMark->IsShown())
            continue;
        engine::Point anchor;
        GetSeatAnchor(anchor, nSeat);
        pMark->MoveTo(anchor.x, anchor.y);
        pMark->SetZ(SEAT_MARK_DEPTH);
    }
    if (m_pQrButton != nullptr)
        m_pQrButton->MoveTo(L + W - QR_BUTTON_FROM_RIGHT, T + QR_TOP);
    // Without the app, or with a game view of another type, the cast gives null and the QR parts
    // keep the visibility they have.
    if (auto* pView =
            dynamic_cast<CGameFrameView*>(GetFrameApp() != nullptr ? GetFrameApp()->GetGameView() : nullptr))
    {
        const bool bFits = pView->UpdateFitState() != 0;
        if (bFits && m_pQrBackground != nullptr)
        {
            const double w = m_pQrBackground->GetWidth();
            const double h = m_pQrBackground->GetHeight();
            // MoveTo takes the centre, so half the width is taken off as well: with the right edge
            // at 1000 and a width of 200, x = 1000 - 120 - 100 = 780. The code image then reads
            // this position, so the background has to move first.
            m_pQrBackground->MoveTo(L + W - QR_BACKGROUND_FROM_RIGHT - w / 2, T + QR_TOP + h / 2);
            if (m_pQrCodeImage != nullptr)
                m_pQrCodeImage->MoveTo(m_pQrBackground->GetX(),
                                       m_pQrBackground->GetY() - QR_CODE_ABOVE_BACKGROUND);
        }
        // The panel itself opens and closes with its button.
        if (!bFits)
        {
            SetShown(m_pQrBackground, false);
            SetShown(m_pQrCodeImage, false);
        }
        // The button needs both room for the panel and a code to show in it.
        SetShown(m_pQrButton, bFits && m_pQrCodeImage != nullptr);
    }
    if (m_pChangeTableButton != nullptr)
        m_pChangeTableButton->MoveTo(L + W - m_pChangeTableButton->GetWidth() / 2 - CORNER_GAP,
                                     T + H - m_pChangeTableButton->GetHeight() / 2 - CORNER_GAP);
    LayoutLotteryPanel();
}

void CVariantMainView::UpdatePlayerBoards()
{
    CMahjongView::UpdatePlayerBoards();
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    // Stand-alone and replays have no login reply: the history they keep is their own.
    if (!pApp->IsStandAlone() && !pApp->IsReplayMode())
        RestoreRoundHistory();
    pApp->RefreshAdvertBar();
    const engine::Button* pStart = GetButton(BTN_START);
    // The countdown starts together with the button, and just for a seated player whose start
    // button is on screen. Nothing here hides the button again.
    if (pStart != nullptr && pStart->IsShown() && pApp->IsRoomConfig64() && !pApp->IsRoomConfig2() &&
        !pApp->IsLookOn())
    {
        SetShown(m_pChangeTableButton, true);
        StartAutoCloseCountdown();
    }
}

void CVariantMainView::RestoreRoundHistory()
{
    CVariantApp* pApp = GetVariantApp();
    if (pApp == nullptr)
        return;
    const std::span<const u8> area = pApp->GetVariantData().GetTableInfoBytes();
    RoundHistory& history = pApp->GetRoundHistoryToRestore();
    // The totals start furthest into the area, so their end is the length tested. A shorter area
    // leaves the whole history as it was.
    if (area.size() < HISTORY_TOTALS_BYTE + sizeof(history.nTotals))
        return;
    u32 nCount = 0;
    // Copying the bytes reads the number whatever the alignment of the area.
    std::memcpy(&nCount, area.data() + HISTORY_COUNT_BYTE, sizeof(nCount));
    history.nGameCount = nCount;
    std::memcpy(history.nScores, area.data() + HISTORY_SCORES_BYTE, sizeof(history.nScores));
    std::memcpy(history.nTotals, area.data() + HISTORY_TOTALS_BYTE, sizeof(history.nTotals));
}

// The colours do not depend on the size but are written at each call, so a value set elsewhere
// lasts until the next layout.
void CVariantMainView::SetTileMetrics(i32 nWidth, i32 nHeight)
{
    SetIntProperty(PROPERTY_CHAT_COLOR_1, CHAT_COLOR_1);
    SetIntProperty(PROPERTY_CHAT_COLOR_2, CHAT_COLOR_2);
    SetIntProperty(PROPERTY_CHAT_COLOR_3, CHAT_COLOR_3);
    CMahjongView::SetTileMetrics(nWidth, nHeight);
}
