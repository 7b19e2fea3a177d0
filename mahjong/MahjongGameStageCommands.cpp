#include "engine/objects/EngineNode.h"
#include "frame_ui/stage/StageBoards.h"
#include "mahjong/MahjongGameStage.h"

// The stage's commands, the leave requests of other players and the auto-play sign.

int CMahjongGameStage::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_VIEW_CLEAR_ZERO:
        OpenShopPropsPage();
        return 1;
    case CMD_VIEW_RECHARGE:
        OpenPayPage();
        return 1;
    case CMD_VIEW_BOARD_CLOSE:
        CloseDetailCard();
        return 1;
    case CMD_VIEW_BOARD_USER:
        // The mahjong card has no button that opens the board's user.
        return EngineNode::OnEvent(event);
    default:
        // Every other command is the frame's, handled as the frame handles it.
        return CGameFrameView::OnEvent(event);
    }
}

void CMahjongGameStage::ShowExitRequest(std::span<const u8> record)
{
    SlideInBox(OpenExitRequestBox(record));
}

void CMahjongGameStage::SlideInBox(engine::EngineNode* pBox)
{
    // Flush with the bottom edge, where the frame's notices keep a margin.
    SlideInFromBelow(pBox, 0.0);
}

void CMahjongGameStage::ShowAutoPlaying(engine::Toggle show)
{
    GetBoards().ShowAutoPlaying(show, AUTO_PLAY_RISE);
}
