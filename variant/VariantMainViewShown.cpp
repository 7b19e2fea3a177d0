// The shown tiles and hand rules of the declarations: whether a discard leaves a ready hand,
// which tiles may go after a sing, whether a declared player may kong, the tiles a dancer shows
// (chosen by hand or for him) and sends with his throw, every dancer's shown tiles face up in
// the rows, the forbidden faces dimmed, and the own-hand steps the declarations change.
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/ResultCodes.h"
#include "variant/HandJudge.h"
#include "variant/VariantConnection.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A dance may start while the wall holds at least this many tiles.
constexpr i32 LEAST_WALL_FOR_DANCE = 8;
constexpr i32 KONG_TILES = 4;
// The lying direction of a tile a dancer shows, by screen seat; the own row's own value.
constexpr std::array<i32, 3> SHOWN_SIDE_OF_SEAT = {2, 3, 0};
constexpr i32 SHOWN_SIDE_OWN = 1;
// The counts go between TileCounts, the throw record and the game data as runs of FACES entries,
// so the assertion below stops the build if the two sizes ever part.
constexpr std::size_t FACES = VARIANT_FACES;
static_assert(FACES == std::tuple_size_v<TileCounts>);

// The face comes back without a range check, which is enough for comparing two tiles. Code that
// indexes a count by face takes CountedFaceOf instead.
[[nodiscard]] i32 FaceOf(const CMahjongTile& tile)
{
    return CHandJudge::FaceOf(tile.m_nTileId);
}

// The tile's face as the face counts index it; -1 for a tile the server named outside the game,
// which has no face to count.
[[nodiscard]] i32 CountedFaceOf(const CMahjongTile& tile)
{
    const i32 nFace = FaceOf(tile);
    // Face 0 is refused along with the negative ones, so a usable index runs from 1 to FACES - 1.
    return nFace > 0 && nFace < static_cast<i32>(FACES) ? nFace : -1;
}

// A face the server counts as shown that is one of the game's: its first copy a tile of the 108.
[[nodiscard]] bool IsShownGameFace(std::size_t nFace)
{
    // The face goes to a tile id and back. A slot whose id falls outside the range or leads to
    // another face is passed over by the reveal loops, its count untouched.
    const i32 nTile = CVariantMainView::FaceToTileId(static_cast<i32>(nFace));
    return nTile >= 0 && nTile < CVariantMainView::TILE_IDS &&
           CHandJudge::FaceOf(nTile) == static_cast<i32>(nFace);
}

} // namespace

// True also means that GetHandTile gives a tile for this place, which is why callers use the
// pointer without testing it again.
bool CVariantMainView::IsValidOwnPlace(i32 nPlace) const
{
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    return pTile != nullptr && pTile->m_bShown != 0 && pTile->m_bOccupied != 0;
}

// A place outside the row reads as not selected, so loops over the hand slots can ask without a
// bound of their own.
i32 CVariantMainView::IsShowSelected(i32 nPlace) const
{
    return nPlace >= 0 && nPlace < ROW_PLACES ? m_bShowSelected[static_cast<std::size_t>(nPlace)] : 0;
}

// ---------------------------------------------------------------------------------------------
// Judgements

i32 CVariantMainView::IsReadyDiscard(i32 nPlace)
{
    // Only a player who still has a declaration open to him is judged. An onlooker, or one who has
    // already sung or danced, gets 0 for every place.
    if (IsLookingOn() || HasOwnSungOrDanced())
        return 0;
    i32 nInWall = 0;
    // Only wall tiles still marked shown count. With 8 of them the judging goes on, with 7 the
    // answer is 0 whatever the hand is.
    for (i32 i = 0; i < GetWallTileCount(); ++i)
        if (const CMahjongTile* pTile = GetWallTile(i); pTile != nullptr && pTile->m_bShown != 0)
            ++nInWall;
    if (nInWall < LEAST_WALL_FOR_DANCE)
        return 0;
    // The hand is gathered as it would be after the throw: the tile at nPlace is left out and the
    // judge sees the rest.
    std::vector<i32> hand;
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
        if (i != nPlace && IsValidOwnPlace(i))
            hand.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
    CHandJudge judge(MyChair());
    return judge.IsReady(CHandJudge::CountsOf(hand)) ? 1 : 0;
}

// The order decides the result: all valid tiles are dimmed, the singable ones are lit, and the
// forbidden faces are dimmed last. A singable tile of a forbidden face therefore ends dimmed, and
// OnHandTileClicked takes no click on it.
void CVariantMainView::MarkSingableTiles()
{
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
        if (IsValidOwnPlace(i))
            GetHandTile(OWN_SEAT, i)->m_bDimmed = 1;
    std::vector<i32> hand;
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
        if (IsValidOwnPlace(i))
            hand.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
    CHandJudge judge(MyChair());
    const std::vector<i32> singable = judge.FindSingableTiles(hand);
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        // The match is by tile id, not by face, so of several copies only those the judge lists
        // are lit.
        CMahjongTile* pTile = IsValidOwnPlace(i) ? GetHandTile(OWN_SEAT, i) : nullptr;
        if (pTile != nullptr && std::ranges::find(singable, pTile->m_nTileId) != singable.end())
            pTile->m_bDimmed = 0;
    }
    GreyForbiddenFaces();
    const CVariantGameData* pData = GetVariantData();
    if (pData != nullptr && IsGameChair(MyChair()) &&
        pData->TianJiaoFlags()[static_cast<std::size_t>(MyChair())] != 0)
        RevealShownTiles();
}

i32 CVariantMainView::KongKeepsWaits(i32 nTileId)
{
    const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
    return KongKeepsWaitsWith(pDrawn != nullptr ? pDrawn->m_nTileId : nTileId, nTileId);
}

i32 CVariantMainView::KongTileKeepsWaits(i32 nTileId)
{
    // The tile is in the row already: nothing is added to the hand.
    return KongKeepsWaitsWith(nTileId, CMahjongTile::NO_TILE);
}

// Answers 1 when the kong may be made. Four copies of the face must be in the row, the extra tile
// included. Three exposed copies plus the extra tile give 4 in the row and 1 in the hand, which is
// allowed at once; four copies in the hand go on to the selection test and then to the judge.
i32 CVariantMainView::KongKeepsWaitsWith(i32 nKongTile, i32 nExtraTile)
{
    // The win comes first.
    if (HasOwnSungOrDanced() && IsClaimButtonEnabled(CLAIM_HU) != 0)
        return 0;
    const i32 nFace = CHandJudge::FaceOf(nKongTile);
    std::vector<i32> inRow;
    std::vector<i32> hand;
    std::vector<i32> shown;
    if (nExtraTile != CMahjongTile::NO_TILE)
    {
        // The extra tile is not in the row yet, so it is entered in both lists by hand; otherwise
        // a row of three copies would never reach four.
        inRow.push_back(nExtraTile);
        hand.push_back(nExtraTile);
    }
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (pTile == nullptr || pTile->m_bShown == 0)
            continue;
        // Every shown tile counts for the row, but only an occupied one for the hand. The
        // difference between the two counts is what tells an exposed pung from tiles still held.
        inRow.push_back(pTile->m_nTileId);
        if (pTile->m_bOccupied != 0)
            hand.push_back(pTile->m_nTileId);
        if (IsShowSelected(i) != 0)
            shown.push_back(pTile->m_nTileId);
    }
    const TileCounts handCounts = CHandJudge::CountsOf(hand);
    // The range tests stand before the lookup because the face indexes the counts here and again
    // below.
    if (nFace <= 0 || nFace >= TILE_FACE_SLOTS ||
        CHandJudge::CountsOf(inRow)[static_cast<std::size_t>(nFace)] != KONG_TILES)
        return 0;
    // The fourth tile joins an exposed pung.
    if (handCounts[static_cast<std::size_t>(nFace)] == 1)
        return 1;
    // A shown tile stays shown.
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
        if (IsValidOwnPlace(i) && IsShowSelected(i) != 0 && FaceOf(*GetHandTile(OWN_SEAT, i)) == nFace)
            return 0;
    // The judge gets the hand with the four tiles still in it, next to the counts of the tiles
    // selected to be shown.
    CHandJudge judge(MyChair());
    return judge.KongKeepsWaits(handCounts, CHandJudge::CountsOf(shown), nFace) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Choosing and sending the shown tiles

void CVariantMainView::OnHandTileClicked(CMahjongTile* pTile)
{
    if (IsLookingOn())
        return;
    // This comes before the tests of the tile, so a click on a dimmed tile, or on none, still ends
    // the automatic play.
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    if (pTile == nullptr || pTile->m_bDimmed != 0 || pTile->m_bOccupied == 0 || m_bTianJiaoDone == 0)
        return;
    // The place is found again from the tile id, and the search stops at the first match. It also
    // keeps nPlace below ROW_PLACES, which ToggleShowSelection needs for its index.
    i32 nPlace = -1;
    for (i32 i = 0; i < ROW_PLACES && nPlace < 0; ++i)
        if (const CMahjongTile* pPlace = GetHandTile(OWN_SEAT, i);
            pPlace != nullptr && pPlace->m_nTileId == pTile->m_nTileId)
            nPlace = i;
    if (nPlace < 0)
        return;
    // A flower is replaced whatever claim is pending. Any other tile is thrown, unless a dance is
    // pending, when the click only turns its selection on or off.
    if (IsFlowerTile(pTile->m_nTileId) != 0)
        static_cast<void>(DoFlowerReplace(nPlace));
    else if (GetPendingClaim() != PENDING_DANCE)
        static_cast<void>(DiscardTile(nPlace));
    else
        ToggleShowSelection(nPlace);
}

// The flag in m_bShowSelected and the tile's meld kind change together: the flag is what the
// judging and the sending read, the kind is what the tile draws. nPlace must lie within the row.
void CVariantMainView::ToggleShowSelection(i32 nPlace)
{
    CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    if (pTile == nullptr)
        return;
    i32& bSelected = m_bShowSelected[static_cast<std::size_t>(nPlace)];
    bSelected = bSelected != 0 ? 0 : 1;
    // A selected tile shows the shown-card picture, which the game's tile takes for meld kind 4.
    pTile->m_nMeldKind = bSelected != 0 ? MELD_KIND_SHOWN : 0;
    if (bSelected != 0)
        pTile->m_nMeldSide = SHOWN_SIDE_OWN;
    pTile->UpdateLayout();
    pTile->Invalidate();
    // Every change is judged at once, so the dance button always answers to the present selection.
    // AutoSelectShownTiles reads its result from that button.
    JudgeHandPickedSelection();
}

// Place 0, the drawn tile, is left out of both lists. The button goes on only if at least one tile
// is selected and the judge finds the hand ready with those tiles shown; an empty selection turns
// it off without asking the judge.
void CVariantMainView::JudgeHandPickedSelection()
{
    std::vector<i32> hand;
    std::vector<i32> shown;
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
    {
        if (!IsValidOwnPlace(i))
            continue;
        hand.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
        if (IsShowSelected(i) != 0)
            shown.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
    }
    CHandJudge judge(MyChair());
    const bool bValid =
        !shown.empty() && judge.IsReady(CHandJudge::CountsOf(hand), CHandJudge::CountsOf(shown));
    if (m_pDanceHandButton != nullptr)
        m_pDanceHandButton->Enable(bValid ? engine::Toggle::On : engine::Toggle::Off);
}

// Works by clicking the tiles, so it must run while a dance is pending; at any other time
// OnHandTileClicked would throw the tile instead of selecting it.
void CVariantMainView::AutoSelectShownTiles()
{
    std::vector<i32> hand;
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
        if (IsValidOwnPlace(i))
            hand.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
    CHandJudge judge(MyChair());
    TileCounts shown = judge.ChooseShownFaces(CHandJudge::CountsOf(hand));
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
    {
        if (!IsValidOwnPlace(i))
            continue;
        // The chosen counts are spent from the front of the row. If two of a face are to be shown
        // and copies stand at places 3, 4 and 5, then 3 and 4 are selected and 5 stays hidden.
        const i32 nFace = CountedFaceOf(*GetHandTile(OWN_SEAT, i));
        const bool bShow = nFace >= 0 && shown[static_cast<std::size_t>(nFace)] > 0;
        if (bShow)
            --shown[static_cast<std::size_t>(nFace)];
        // A click toggles, so only tiles whose state differs from the wanted one are clicked. This
        // also takes back a tile selected earlier that the judge did not choose.
        if (bShow != (IsShowSelected(i) != 0))
            OnHandTileClicked(GetHandTile(OWN_SEAT, i));
    }
    // No part of the hand could stay hidden: all of it is shown.
    if (m_pDanceHandButton == nullptr || m_pDanceHandButton->IsInteractive())
        return;
    // Only unselected tiles are clicked here, so nothing already chosen is undone, and the last
    // click judges the whole selection.
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
        if (IsValidOwnPlace(i) && IsShowSelected(i) == 0)
            OnHandTileClicked(GetHandTile(OWN_SEAT, i));
}

u32 CVariantMainView::SendThrowRecord(i32 nTileId)
{
    CGameFrameApp* pApp = GetFrameApp();
    // A missing app gives a null pointer, which the cast passes on, so that case and a connection
    // of another type both end in the one test below.
    auto* pConnection = dynamic_cast<CVariantConnection*>(pApp != nullptr ? pApp->GetConnection() : nullptr);
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    VariantThrowRecord record;
    record.throwRecord = MakeThrowRecord(nTileId, static_cast<u32>(GetPendingClaim()));
    // Entry 0 stays as MakeThrowRecord left it; all later entries are marked empty with -1.
    std::fill(std::begin(record.throwRecord.aTiles) + 1, std::end(record.throwRecord.aTiles), -1);
    if (GetPendingClaim() == PENDING_DANCE)
    {
        std::vector<i32> shown;
        for (i32 i = 1; i < GetHandSlotCount(); ++i)
            if (IsShowSelected(i) != 0 && GetHandTile(OWN_SEAT, i) != nullptr)
                shown.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
        // The server is told faces, not tile ids: two selected copies of one face become a 2 in
        // that face's slot.
        const TileCounts counts = CHandJudge::CountsOf(shown);
        std::copy_n(counts.begin(), FACES, std::begin(record.aShownCounts));
    }
    std::string text;
    const u32 nResult = pConnection->SendThrowTiles(text, record);
    CVariantGameData* pData = GetVariantData();
    // The game data takes the counts only after a successful send, so a failed one leaves it as it
    // was. Each chair owns FACES entries in a row, chair 2 starting at 2 * FACES.
    if (nResult == ERR_OK && pData != nullptr && IsGameChair(MyChair()))
        std::copy_n(std::begin(record.aShownCounts), FACES,
                    pData->ShownTileCounts().begin() + static_cast<std::ptrdiff_t>(MyChair()) * FACES);
    return nResult;
}

// Only tiles of the shown kind lose their kind and raise, so those of other melds keep theirs.
// Nothing is redrawn here.
void CVariantMainView::ClearShowSelection()
{
    m_bShowSelected.fill(0);
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        CMahjongTile* pTile = IsValidOwnPlace(i) ? GetHandTile(OWN_SEAT, i) : nullptr;
        if (pTile == nullptr || pTile->m_nMeldKind != MELD_KIND_SHOWN)
            continue;
        pTile->m_nMeldKind = 0;
        pTile->m_bRaisedB = 0;
        pTile->m_bRaisedA = 0;
    }
}

// Turns the own chair's counts into selected tiles at the front of the row. The span writes
// through to the game data and each placed tile takes one from its count, so once the counts are
// spent another call selects nothing until new ones arrive.
void CVariantMainView::PlaceShownTiles()
{
    CVariantGameData* pData = GetVariantData();
    if (pData == nullptr || !IsGameChair(MyChair()))
        return;
    const std::span<i32> counts =
        pData->ShownTileCounts().subspan(static_cast<std::size_t>(MyChair()) * FACES, FACES);
    m_bShowSelected.fill(0);
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
    {
        // A place a restore left without a tile has no face to count.
        const i32 nFace = IsValidOwnPlace(i) ? CountedFaceOf(*GetHandTile(OWN_SEAT, i)) : -1;
        if (nFace < 0)
            continue;
        i32& nCount = counts[static_cast<std::size_t>(nFace)];
        if (nCount <= 0)
            continue;
        m_bShowSelected[static_cast<std::size_t>(i)] = 1;
        --nCount;
    }
    // The kinds are cleared before the move because they belong to the places, while the ids
    // travel. A kind left from before would mark whichever tile lands there.
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (pTile == nullptr)
            continue;
        pTile->m_bDimmed = 0;
        pTile->m_bRaisedB = 0;
        if (pTile->m_nMeldKind == MELD_KIND_SHOWN)
            pTile->m_nMeldKind = 0;
    }
    // The shown tiles go to the front of the row in their order.
    i32 d = 1;
    // With S1 and S2 selected in the row A B S1 C S2, the first pass gives S1 A B C S2 and sets d
    // to 2, the second gives S1 S2 A B C. Both groups keep their order.
    for (i32 i = 1; i < GetHandSlotCount(); ++i)
    {
        if (!IsValidOwnPlace(i) || IsShowSelected(i) == 0)
            continue;
        // The id is kept aside first, since the shift below overwrites this place.
        const i32 nTile = GetHandTile(OWN_SEAT, i)->m_nTileId;
        // The tiles before it move up one place each; a place a restore left without a tile is
        // passed over, so that the ids move between tiles only.
        i32 nFront = i;
        for (i32 j = i - 1; j >= d; --j)
        {
            const CMahjongTile* pBefore = GetHandTile(OWN_SEAT, j);
            if (pBefore == nullptr)
                continue;
            // nFront names a place that has a tile: it starts at the valid place i and moves only
            // to a j whose tile was found.
            GetHandTile(OWN_SEAT, nFront)->m_nTileId = pBefore->m_nTileId;
            m_bShowSelected[static_cast<std::size_t>(nFront)] = m_bShowSelected[static_cast<std::size_t>(j)];
            nFront = j;
        }
        CMahjongTile* pFront = GetHandTile(OWN_SEAT, nFront);
        pFront->m_nTileId = nTile;
        pFront->m_nMeldKind = MELD_KIND_SHOWN;
        pFront->m_nMeldSide = SHOWN_SIDE_OWN;
        m_bShowSelected[static_cast<std::size_t>(nFront)] = 1;
        d = nFront + 1;
    }
    RedrawSeatTiles(OWN_SEAT);
    RevealShownTiles();
}

// ---------------------------------------------------------------------------------------------
// The marks of the rows

void CVariantMainView::ClearHandMarks()
{
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        // A hand laid open after its win stays greyed.
        if (pTile == nullptr || pTile->m_nState == CMahjongTile::STATE_SHOWN)
            continue;
        pTile->m_bDimmed = 0;
        pTile->m_bRaisedB = 0;
    }
    // While a dance is pending nothing is dimmed again, so the player can pick from the whole row.
    if (GetPendingClaim() != PENDING_DANCE)
    {
        GreyForbiddenFaces();
        // A declared player throws only the tile he draws.
        if (HasOwnDeclared())
        {
            // The drawn tile is lit after the whole row is greyed, so it can be thrown even if its
            // face is among the forbidden ones.
            GreyWholeHand();
            if (CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0))
                pDrawn->m_bDimmed = 0;
        }
    }
    for (i32 nChair = 0; nChair < PlayingChairCount(); ++nChair)
        RevealChairShownTiles(nChair);
    if (!IsLookingOn())
        return;
    // For an onlooker this undoes all the dimming above, and it includes a hand laid open after
    // its win, which the first loop passed over.
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
        if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i))
            pTile->m_bDimmed = 0;
    RedrawSeatTiles(OWN_SEAT);
}

// The own seat and the others treat the counts differently. For the own seat they are only read;
// for another seat each tile turned face up takes one away, so calling again does not turn more
// tiles.
void CVariantMainView::RevealChairShownTiles(i32 nChair)
{
    CVariantGameData* pData = GetVariantData();
    const i32 nSeat = ChairToSeat(nChair);
    if (pData == nullptr || !IsScreenSeat(nSeat))
        return;
    const std::span<i32> counts =
        pData->ShownTileCounts().subspan(static_cast<std::size_t>(nChair) * FACES, FACES);
    if (nSeat == OWN_SEAT)
    {
        // An onlooker who does not see the hand sees its shown tiles; the counts stay.
        if (IsLookingOn() && HasTileInSeat(OWN_SEAT) == 0)
        {
            m_bShowSelected.fill(0);
            i32 nPlace = 1;
            for (std::size_t nFace = 0; nFace < FACES; ++nFace)
            {
                if (!IsShownGameFace(nFace))
                    continue;
                // The places run on from face to face: two of one face and one of the next take
                // places 1 and 2, then 3.
                for (i32 n = 0; n < counts[nFace] && nPlace < GetMaxHandTiles(); ++n, ++nPlace)
                {
                    if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace))
                    {
                        pTile->m_nTileId = FaceToTileId(static_cast<i32>(nFace));
                        pTile->m_bFaceUp = 1;
                        pTile->m_nMeldKind = MELD_KIND_SHOWN;
                    }
                    m_bShowSelected[static_cast<std::size_t>(nPlace)] = 1;
                }
            }
        }
        // For a player who sees his hand this redraw is all that happens, as PlaceShownTiles has
        // the ordering of his shown tiles.
        RedrawSeatTiles(nSeat);
        return;
    }
    // The counts are used up as the tiles turn face up: they are placed once.
    i32 nPlace = 1;
    for (std::size_t nFace = 0; nFace < FACES; ++nFace)
    {
        if (!IsShownGameFace(nFace))
            continue;
        while (counts[nFace] > 0 && nPlace < GetMaxHandTiles())
        {
            CMahjongTile* pTile = nullptr;
            // The search goes on from where the last one ended and takes only tiles still face
            // down, so no tile is given two faces. Counts that find no tile stay in the game data
            // for a later call.
            for (; nPlace < GetMaxHandTiles() && pTile == nullptr; ++nPlace)
            {
                CMahjongTile* pPlace = GetHandTile(nSeat, nPlace);
                if (pPlace != nullptr && pPlace->m_bOccupied != 0 && pPlace->m_bShown != 0 &&
                    pPlace->m_bFaceUp == 0)
                    pTile = pPlace;
            }
            if (pTile == nullptr)
                break;
            pTile->m_nTileId = FaceToTileId(static_cast<i32>(nFace));
            pTile->m_bFaceUp = 1;
            pTile->m_nMeldKind = MELD_KIND_SHOWN;
            // The table has no entry for the own seat, which has returned above.
            pTile->m_nMeldSide = SHOWN_SIDE_OF_SEAT[static_cast<std::size_t>(nSeat)];
            --counts[nFace];
        }
    }
    RedrawSeatTiles(nSeat);
}

void CVariantMainView::GreyForbiddenFaces()
{
    const CVariantGameData* pData = GetVariantData();
    if (pData == nullptr)
        return;
    for (const i32 nForbidden : pData->ForbiddenTiles())
    {
        if (nForbidden == -1)
            continue;
        // The server names one tile, but the comparison is by face, so every copy in the hand is
        // dimmed. This only adds dimming; lifting old marks is left to the callers.
        const i32 nFace = CHandJudge::FaceOf(nForbidden);
        for (i32 i = 0; i < ROW_PLACES; ++i)
            if (IsValidOwnPlace(i) && FaceOf(*GetHandTile(OWN_SEAT, i)) == nFace)
                GetHandTile(OWN_SEAT, i)->m_bDimmed = 1;
    }
}

void CVariantMainView::GreyWholeHand()
{
    for (i32 i = 0; i < ROW_PLACES; ++i)
        if (IsValidOwnPlace(i))
            GetHandTile(OWN_SEAT, i)->m_bDimmed = 1;
}

// ---------------------------------------------------------------------------------------------
// The own-hand steps the declarations change

void CVariantMainView::OnShowHand(const ShowHandNotice& notice)
{
    if (notice.nChair != MyChair())
        return;
    TileList tiles{};
    ClearTileList(tiles);
    // The copy stops at the size of the list, and the list was cleared first, so a short hand
    // leaves its remaining places empty.
    std::copy_n(std::begin(notice.aTiles), std::min<std::size_t>(notice.nTileCount, tiles.size()),
                tiles.begin());
    SetSeatTileIds(OWN_SEAT, tiles);
    // Place 0 is sorted in only when it holds a drawn tile. The sort has to come before
    // PlaceShownTiles, which moves a dancer's shown tiles to the front and would have its order
    // undone.
    SortTileRange(m_handRows[OWN_SEAT], HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1, GetLastRowIndex(OWN_SEAT));
    RedrawSeatTiles(OWN_SEAT);
    const CVariantGameData* pData = GetVariantData();
    if (IsLookingOn() && pData != nullptr && IsGameChair(MyChair()) &&
        pData->DanceFlags()[static_cast<std::size_t>(MyChair())] != 0)
    {
        m_bShowSelected.fill(0);
        PlaceShownTiles();
    }
    static_cast<void>(EngineObject::PlaySound("SndTanPai", 1, nullptr));
}

bool CVariantMainView::IsOwnKongPlace(const CMahjongTile* pTile) const
{
    if (!CMahjongView::IsOwnKongPlace(pTile))
        return false;
    // A face a dancer waits on is not made a kong of.
    const CVariantGameData* pData = GetVariantData();
    // Without game data there are no forbidden faces to compare, so the base view's answer stands.
    if (pData == nullptr)
        return true;
    const i32 nFace = FaceOf(*pTile);
    return std::ranges::none_of(pData->ForbiddenTiles(), [nFace](i32 nTile)
                                { return nTile != -1 && CHandJudge::FaceOf(nTile) == nFace; });
}

i32 CVariantMainView::DoPeng()
{
    const i32 bDone = CMahjongView::DoPeng();
    if (bDone != 0)
        RevealShownTiles();
    return bDone;
}

// Place 1 stands for the whole own hand: if it has an id, the hand is known. RevealChairShownTiles
// asks this before it fills an onlooker's row, and the ids it writes there make the answer 1
// afterwards.
i32 CVariantMainView::HasTileInSeat(i32 nSeat) const
{
    if (nSeat != OWN_SEAT)
        return 0;
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, 1);
    return pTile != nullptr && pTile->m_nTileId != CMahjongTile::NO_TILE ? 1 : 0;
}
