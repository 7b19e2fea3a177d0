#pragma once

#include "engine/objects/widgets/Button.h"
#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"

#include <algorithm>
#include <cstddef>

// What the play-window tests read off a mahjong view as a player would: a button he can press,
// his own tiles standing or lying in melds.

// The button is shown and takes clicks.
[[nodiscard]] inline bool IsPressable(const engine::Button* pButton)
{
    return pButton != nullptr && pButton->IsShown() && pButton->IsInteractive();
}

[[nodiscard]] inline bool IsButtonEnabled(const CMahjongView& view, CMahjongView::ViewButton button)
{
    return IsPressable(view.GetButton(button));
}

// The own tile of that id, standing or lying in a meld; null when the row has none.
[[nodiscard]] inline CMahjongTile* FindOwnTile(const CMahjongView& view, i32 nTileId, bool bStanding = true)
{
    for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
        if (CMahjongTile* pTile = view.GetHandTile(CMahjongView::OWN_SEAT, i);
            pTile != nullptr && pTile->m_nTileId == nTileId && (pTile->m_bOccupied != 0) == bStanding &&
            pTile->IsShown())
            return pTile;
    return nullptr;
}

// How many tiles stand in the own row.
[[nodiscard]] inline std::size_t CountOwnStanding(const CMahjongView& view)
{
    CMahjongView::TileList ids{};
    view.ClearTileList(ids);
    return static_cast<std::size_t>(std::max(view.GetSeatTileIds(CMahjongView::OWN_SEAT, ids), 0));
}
