#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

// The view judges no tile itself: each check hands the tile or the whole 32-entry hand to the
// rules with the round's jokers and the view's rule word, read afresh at every call, so that a
// joker the game state changes is seen at once and a game's view changes every rule through
// GetRuleFlags alone.

i32 CMahjongView::JokerTile1() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr ? pData->GetJokerTile1() : -1;
}

i32 CMahjongView::JokerTile2() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr ? pData->GetJokerTile2() : -1;
}

i32 CMahjongView::IsFlowerTile(i32 nTileId) const
{
    return ::IsFlowerTile(nTileId, JokerTile1(), JokerTile2(), GetRuleFlags());
}

i32 CMahjongView::IsJokerTile(i32 nTileId) const
{
    return ::IsJokerTile(nTileId, JokerTile1(), JokerTile2(), GetRuleFlags());
}

i32 CMahjongView::IsJokerSubstituteTile(i32 nTileId) const
{
    return ::IsJokerSubstituteTile(nTileId, JokerTile1(), JokerTile2(), GetRuleFlags());
}

i32 CMahjongView::CanPeng(std::span<const i32, ROW_SIZE> hand, i32 nTileId, std::span<i32> out) const
{
    return (::CanPeng(hand, nTileId, JokerTile1(), JokerTile2(), GetRuleFlags(), out) & MJ_PENG) != 0 ? 1 : 0;
}

i32 CMahjongView::CanMingGang(std::span<const i32, ROW_SIZE> hand, i32 nTileId, std::span<i32> out) const
{
    return (::CanMingGang(hand, nTileId, JokerTile1(), JokerTile2(), GetRuleFlags(), out) & MJ_GANG) != 0 ? 1
                                                                                                          : 0;
}

i32 CMahjongView::CanChi(std::span<const i32, ROW_SIZE> hand, i32 nTileId, std::span<i32> out) const
{
    return (::CanChi(hand, nTileId, JokerTile1(), JokerTile2(), GetRuleFlags(), out) & MJ_CHI) != 0 ? 1 : 0;
}
