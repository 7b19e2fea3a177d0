/*
 * Writes a line for the slots that the view's dispatchers reach, then treats them in one of three
 * ways: some stop at the line, some flip a flag or answer from a field the test sets, and some go
 * on to CMahjongView. The two queries HasDrawnTile and GetOwnRowRect write no line. PutOwnTile
 * prepares real row entries for the tests to act on.
 */
#include "tests/support/mahjong/SlotRecordingMahjongView.h"

#include "engine/core/InputState.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/PlayerRecords.h"

#include <utility>

void SlotRecordingMahjongView::AnswerHandViewAsk(u32 nAskerUserId, i32 bAllow)
{
    Add("answer " + std::to_string(nAskerUserId) + " " + std::to_string(bAllow));
}

void SlotRecordingMahjongView::ToggleMusic()
{
    Add("music");
    // Any non-zero value counts as on and becomes 0; 0 becomes 1.
    m_musicOn = m_musicOn != 0 ? 0 : 1;
}

void SlotRecordingMahjongView::ToggleSoundEffects()
{
    Add("effects");
    m_effectsOn = m_effectsOn != 0 ? 0 : 1;
}

void SlotRecordingMahjongView::ToggleAutoPlay()
{
    Add("autoplay");
    m_autoPlay = m_autoPlay != 0 ? 0 : 1;
}

void SlotRecordingMahjongView::HideVolumePanelOnClick(i32 x, i32 y)
{
    Add("hide volume " + std::to_string(x) + " " + std::to_string(y));
}

void SlotRecordingMahjongView::ApplyMusicVolume()
{
    Add("music volume");
    // The line is written first, so whatever the base call records comes after it.
    CMahjongView::ApplyMusicVolume();
}

void SlotRecordingMahjongView::ApplyEffectVolume()
{
    Add("effect volume");
    CMahjongView::ApplyEffectVolume();
}

void SlotRecordingMahjongView::SortTileRange(std::span<CMahjongTile*> row, i32 nFrom, i32 nTo)
{
    // Only the row's size is written, and its order is left as it was.
    Add("sort range " + std::to_string(row.size()) + " " + std::to_string(nFrom) + " " + std::to_string(nTo));
}

void SlotRecordingMahjongView::ShowJokerEffect()
{
    Add("joker effect");
    CMahjongView::ShowJokerEffect();
}

CMahjongTile* SlotRecordingMahjongView::PlaceDrawnTile(i32 nSeat, i32 nWallPosition, i32 nTileId)
{
    Add("place " + std::to_string(nSeat) + " " + std::to_string(nWallPosition) + " " +
        std::to_string(nTileId));
    // The caller gets no tile, and the row stays unchanged.
    return nullptr;
}

i32 SlotRecordingMahjongView::CheckHandFlowers()
{
    Add("flowers");
    return nFlowers;
}

i32 SlotRecordingMahjongView::HasDrawnTile(i32 nSeat) const
{
    // Reads the real row rather than a preset answer, so PutOwnTile(0, id) turns this to 1 for the
    // own seat.
    return GetHandTile(nSeat, 0) != nullptr ? 1 : 0;
}

void SlotRecordingMahjongView::OnHandTileRightDown(CMahjongTile* pTile)
{
    Add("right down " + TileOf(pTile));
    CMahjongView::OnHandTileRightDown(pTile);
}

void SlotRecordingMahjongView::OnHandTileRightUp(CMahjongTile* pTile)
{
    Add("right up " + TileOf(pTile));
    CMahjongView::OnHandTileRightUp(pTile);
}

void SlotRecordingMahjongView::OnHandTileRightDrag(CMahjongTile* pTile, const engine::InputState& input)
{
    Add("right drag " + TileOf(pTile) + " " + std::to_string(input.mouseX) + " " +
        std::to_string(input.mouseY));
    CMahjongView::OnHandTileRightDrag(pTile, input);
}

i32 SlotRecordingMahjongView::HitTestHandRow(i32 nSkip, i32 /*x*/, i32 /*y*/)
{
    // The point plays no part: the answer is nHitPlace, which is -1 until a test sets it.
    Add("hit test " + std::to_string(nSkip));
    return nHitPlace;
}

void SlotRecordingMahjongView::GetOwnRowRect(i32 /*nSeat*/, engine::Rect& rect)
{
    rect = ownRow;
}

void SlotRecordingMahjongView::MoveHandTile(i32 nFrom, i32 nTo)
{
    Add("move " + std::to_string(nFrom) + " " + std::to_string(nTo));
}

CMahjongTile* SlotRecordingMahjongView::PutOwnTile(i32 nPlace, i32 nTileId)
{
    CMahjongTile* pTile = GetFreeTile();
    // Both refusals come before any field is written, so a bad place leaves the sprite's fields as
    // GetFreeTile returned them.
    if (pTile == nullptr || nPlace < 0 || static_cast<std::size_t>(nPlace) >= ROW_SIZE)
        return nullptr;
    pTile->m_nState = CMahjongTile::STATE_HAND;
    pTile->m_nSide = CMahjongTile::SIDE_BOTTOM;
    pTile->m_nIndex = nPlace;
    pTile->m_nTileId = nTileId;
    pTile->m_bFaceUp = 1;
    // The row entry and m_nIndex must name the same place, since lookups go through the row while
    // TileOf reads the index.
    m_handRows[OWN_SEAT][static_cast<std::size_t>(nPlace)] = pTile;
    return pTile;
}

std::string SlotRecordingMahjongView::UserOf(const PlayerRecord* pPlayer)
{
    return pPlayer != nullptr ? std::to_string(pPlayer->nUserId) : "none";
}

std::string SlotRecordingMahjongView::TileOf(const CMahjongTile* pTile)
{
    // Writes the place, not the tile id: a tile put with PutOwnTile(3, 25) reads "3".
    return pTile != nullptr ? std::to_string(pTile->m_nIndex) : "none";
}
