/*
 * Turns the server's notices about a running game into what the table shows. A handler maps the
 * notice's chair to a screen seat, drops it if there is none, moves tiles through the row and meld
 * methods, and then sets the countdown, the clock hand and the claim buttons. A throw opens the
 * claim window and keeps its tile in m_thrownTiles; a later draw, peng, chi or kong settles that
 * tile. Handlers share m_turnState and m_claimOptions, so their order of steps matters. The
 * remaining handlers deal with onlookers, players dropping out and returning, and the end of a
 * game.
 */
#include "engine/core/EngineEvent.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/LookCardRequestBox.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongGameStage.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace
{

constexpr const char* READY_FORMAT = "<c=%d> %s 已经开始\r\n";
constexpr int READY_COLOR = 8421504;
constexpr const char* HAND_VIEW_FORMAT = " <c=%d>%s%s%s看牌 \r\n";
constexpr int HAND_VIEW_COLOR = 2906200;
constexpr const char* HAND_VIEW_ALLOWED = "允许";
constexpr const char* HAND_VIEW_REFUSED = "禁止";
constexpr const char* PLAYER_BACK_FORMAT = " <z=kv系统通知> <c=%d>%s重新回到了游戏!\r\n";
constexpr const char* PLAYER_OFFLINE_FORMAT = " <z=kv系统通知> <c=%d>%s掉线了!\r\n";
constexpr int PLAYER_OFFLINE_COLOR = 0;
constexpr const char* REFRESH_RANKING_LINK = "刷新排名";
constexpr const char* HAND_VIEW_SOUND = "SndHi";
constexpr const char* HANDS_SHOWN_SOUND = "SndTanPai";
constexpr double HAND_VIEW_BOX_DEPTH = 90000.0;
constexpr i32 ASKER_AVATAR_SIZE = 1;
// A concealed kong gives the seat this much more time on what is left.
constexpr i32 CONCEALED_KONG_EXTRA_SECONDS = 3;

// The claim flag that offers each claim block's button, in block order.
constexpr std::array<u32, CMahjongView::CLAIM_KINDS> THROW_OFFER_FLAGS = {
    CLAIM_FLAG_PENG, CLAIM_FLAG_GANG, CLAIM_FLAG_CHI, CLAIM_FLAG_HU, CLAIM_FLAG_PASS};
constexpr std::size_t THROW_PENG_BLOCK = 0;
constexpr std::size_t THROW_GANG_BLOCK = 1;
constexpr std::size_t THROW_CHI_BLOCK = 2;
constexpr std::size_t WIN_CHANCE_BLOCK = 3;
// Buttons count from one and blocks from zero, so block 3 belongs to button 4.
constexpr i32 WIN_CHANCE_HU_BUTTON = 4;
constexpr i32 WIN_CHANCE_PASS_BUTTON = 5;
// The win chance's voice: index 5 for a chance of action kind 1, else 7.
constexpr u32 WIN_CHANCE_KIND_1 = 1;
constexpr u32 WIN_CHANCE_RESTARTS_CLOCK = 2;
constexpr i32 WIN_CHANCE_VOICE_KIND_1 = 5;
constexpr i32 WIN_CHANCE_VOICE_OTHER = 7;

// Words of the game-end record the view reads.
constexpr std::size_t END_WORD_WON = 129;
constexpr std::size_t END_WORD_133 = 133;
constexpr std::size_t END_WORD_WINNING_TILE = 135;
constexpr std::size_t END_WORD_139 = 139;

// Reads one 32-bit word of the record as a signed number. OnGameEnd calls it only after checking
// that the record is long enough.
[[nodiscard]] i32 GameEndWord(std::span<const u8> record, std::size_t nWord)
{
    u32 nValue = 0;
    (void)ReadWordAt(record, nWord, nValue);
    return static_cast<i32>(nValue);
}

// The chair's claim flags of a throw; a chair outside the record has none.
[[nodiscard]] u32 ClaimFlagsOf(const ThrownNotice& notice, i32 nChair)
{
    return nChair >= 0 && nChair < static_cast<i32>(MJ_CHAIRS)
               ? notice.aClaimFlags[static_cast<std::size_t>(nChair)]
               : 0;
}

// Names are put into lines that carry rich-text tags, so they are escaped to keep characters in a
// name from being read as tags.
[[nodiscard]] std::string EscapedPlayerName(std::string_view name)
{
    return engine::EscapeRichText(name);
}

void AddTableChatLine(const std::string& line)
{
    if (CGameFrameApp* pApp = GetFrameApp())
        (void)pApp->AddChatMessage(line);
}

} // namespace

// Other chairs get a chat line as well as the ready mark; my own chair gets only the mark.
void CMahjongView::OnPlayerReady(i32 nChair)
{
    CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
    if (pBoard == nullptr)
        return;
    if (const CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr && nChair != MyChair())
        AddTableChatLine(host::FormatText(READY_FORMAT, READY_COLOR,
                                          EscapedPlayerName(pApp->GetSeatDisplayName(nChair)).c_str()));
    pBoard->ShowReady();
}

void CMahjongView::OnSeatsRefresh()
{
    for (i32 nChair = 0; nChair < SeatCount(); ++nChair)
        if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
            pBoard->HideReady();
    ShowWaitSolo();
}

void CMahjongView::OnHandViewAsk(u32 nOnlookerUserId)
{
    static_cast<void>(ShowHandViewAsk(nOnlookerUserId));
}

// Puts up the box that asks whether an onlooker may see my hand. Returns null when there is no
// application, the asker is not a known player or the box cannot be added.
CLookCardRequestBox* CMahjongView::ShowHandViewAsk(u32 nOnlookerUserId)
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pAsker =
        pApp != nullptr ? pApp->FindPlayer(static_cast<i32>(nOnlookerUserId)) : nullptr;
    if (pAsker == nullptr)
        return nullptr;
    auto* pBox = AddObject(std::make_unique<CLookCardRequestBox>());
    if (pBox == nullptr)
        return nullptr;
    std::string avatar;
    GetCharacterImageName(avatar, static_cast<i32>(pAsker->nCharacterId), ASKER_AVATAR_SIZE);
    // Both answers are the same command with the onlooker's id, and only the last value differs: 1
    // allows, 0 refuses.
    const engine::EngineEvent accept =
        engine::MakeEngineEvent(GetId(), CMD_MJ_HAND_VIEW_ANSWER, nOnlookerUserId, 1);
    const engine::EngineEvent refuse =
        engine::MakeEngineEvent(GetId(), CMD_MJ_HAND_VIEW_ANSWER, nOnlookerUserId, 0);
    pBox->Show(GetTextField(pAsker->szNickname), avatar, &accept, &refuse);
    pBox->SetZ(HAND_VIEW_BOX_DEPTH);
    pBox->Invalidate();
    PlaySound(HAND_VIEW_SOUND);
    // pApp cannot be null here, since the asker was found through it.
    if (auto* pStage = dynamic_cast<CMahjongGameStage*>(pApp->GetGameView()))
        pStage->SlideInBox(pBox);
    return pBox;
}

// Writes the answer to the chat for the whole table, then turns the faces down if a permission of
// mine was withdrawn. A permission that is granted changes no tiles here.
void CMahjongView::OnHandViewAnswer(const ViewHandAnswerNotice& notice)
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    AddTableChatLine(host::FormatText(
        HAND_VIEW_FORMAT, HAND_VIEW_COLOR,
        EscapedPlayerName(pApp->GetUserName(static_cast<i32>(notice.head.nUserId))).c_str(),
        notice.nAllow != 0 ? HAND_VIEW_ALLOWED : HAND_VIEW_REFUSED,
        EscapedPlayerName(pApp->GetUserName(static_cast<i32>(notice.nOnlookerUserId))).c_str()));
    // Only the permission to see the watched hand, taken back from me while I see it, turns the
    // row's faces down again.
    const bool bMine = pApp->IsLookOn() && static_cast<i32>(notice.head.nChair) == MyChair() &&
                       static_cast<i32>(notice.nOnlookerUserId) == pApp->GetMyUserId();
    // The row is left alone when the answer concerns someone else, when it allows the view, or
    // when no tiles are reported for the own seat.
    if (!bMine || notice.nAllow != 0 || HasTileInSeat(OWN_SEAT) == 0)
        return;
    HideSeatFaces(OWN_SEAT);
    RedrawSeatTiles(OWN_SEAT);
    (void)EngineObject::PlaySound(HANDS_SHOWN_SOUND, 1, nullptr);
}

// Shows a throw and opens the claim window. The tile count is checked before the first tile is
// read. Claims are offered only to a seated player, and only for another seat's throw.
void CMahjongView::OnTileThrown(const ThrownNotice& notice)
{
    const i32 nSeat = ChairToSeat(notice.nChair);
    if (!IsScreenSeat(nSeat) || notice.nTileCount == 0)
        return;
    const bool bSeated = !IsLookingOn();
    // My own throw was shown as it was made, which emptied the drawn place.
    if (bSeated && notice.nChair == MyChair() && HasDrawnTile(nSeat) == 0)
        return;
    const i32 nTile = notice.aTiles[0];
    PlaySound("SndThrow");
    PlayTileVoice(nSeat, nTile);
    ShowThrownTile(nSeat, nTile);
    SetPendingClaim(0);
    StartCountdown(GetClaimWait());
    m_turnState.bJustDrew = 0;
    m_turnState.bClaimWindow = 1;
    // A clock direction is twice the seat number, so seat 1 is direction 2. The hand turns to the
    // seat GetPrevSeat names, which plays next. This comes before OfferClaimsOn, which reads the
    // clock direction to see whether the turn is mine.
    RotateClockHand(nSeat * 2, GetPrevSeat(nSeat) * 2);
    if (bSeated && nSeat != OWN_SEAT)
        static_cast<void>(OfferClaimsOn(notice, nSeat));
}

// Takes the thrown tile out of the row and puts it in flight. In a row with known tiles it is
// found by id; in another row the tile in the drawn place is used and given the thrown id. The
// caller must have checked the seat, which indexes m_thrownTiles.
void CMahjongView::ShowThrownTile(i32 nSeat, i32 nTileId)
{
    // Asked before the tile is taken, because the same answer is needed again at the end.
    const bool bFaces = HasTileInSeat(nSeat) != 0;
    CMahjongTile* pThrown = nullptr;
    if (bFaces)
        pThrown = TakeTileFromSeat(nSeat, nTileId);
    else if (CMahjongTile*& pDrawn = RowPlace(nSeat, 0); pDrawn != nullptr)
    {
        // pDrawn refers to the row's own place, so setting it to null empties the drawn place.
        pThrown = pDrawn;
        pDrawn = nullptr;
        pThrown->m_nTileId = nTileId;
    }
    if (pThrown != nullptr)
    {
        pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
        pThrown->m_nZOrder = static_cast<i32>(CMahjongTile::FLIGHT_DEPTH);
        pThrown->m_nSide = nSeat;
        pThrown->m_bShown = 1;
        pThrown->m_bFaceUp = 1;
        pThrown->m_bOccupied = 0;
        pThrown->m_bRaisedB = 0;
        pThrown->m_bDimmed = 0;
        // The tile has left the row, and this entry keeps it within reach until it is claimed or
        // moved to the discards.
        m_thrownTiles[static_cast<std::size_t>(nSeat)] = pThrown;
        pThrown->UpdateLayout();
    }
    if (bFaces)
    {
        // If the throw came from the hand, the drawn tile is still in place 0 and must be sorted
        // in. A row with unknown tiles throws the drawn one itself, so it has nothing to sort.
        InsertDrawnTile(nSeat);
        RedrawSeatTiles(nSeat);
    }
}

// Fills the claim blocks for another seat's throw and shows the buttons the server offers. Returns
// false only when nobody can claim and my own turn follows; the blocks and buttons are then left
// untouched.
bool CMahjongView::OfferClaimsOn(const ThrownNotice& notice, i32 nThrowerSeat)
{
    i32 nA = -1;
    i32 nB = -1;
    GetOtherSeats(nThrowerSeat, nA, nB);
    // At three chairs the second other seat is the empty one.
    const bool bFour = m_chairCount != 3;
    const u32 nFlagsA = ClaimFlagsOf(notice, SeatToChair(nA));
    const u32 nFlagsB = bFour ? ClaimFlagsOf(notice, SeatToChair(nB)) : 0;
    const u32 nOwnFlags = ClaimFlagsOf(notice, MyChair());
    const i32 nTile = notice.aTiles[0];

    const CMahjongTableData* pData = GetTableData();
    // Applies only when the table's state word is set and no chair has a flag. If the turn is not
    // mine, the method goes on, and with no flags of my own it hides all the buttons.
    if (pData != nullptr && pData->GetStateWord27() != 0 && nFlagsA == 0 && nFlagsB == 0 && nOwnFlags == 0)
    {
        m_turnState.bClaimWindow = 0;
        // Nobody claims and the turn is mine: the countdown's end moves on at once.
        if (m_turnState.nClockDirection == OWN_DIRECTION)
        {
            StartCountdown(1);
            return false;
        }
    }

    // 1 when at least one of the other seats may claim hu on this tile, whatever else it may
    // claim.
    const i32 nOtherHu = ((nFlagsA | nFlagsB) & CLAIM_FLAG_HU) != 0 ? 1 : 0;
    // All blocks are reset first, so no candidates of an earlier throw remain. Each then gets the
    // same source, tile and note about the others.
    m_claimOptions.fill({});
    for (ClaimOption& block : m_claimOptions)
    {
        block.nSourceChair = notice.nChair;
        block.nTile = nTile;
        block.nOtherClaim = nOtherHu;
        ClearTileList(block.candidates);
    }
    TileList hand{};
    (void)GetSeatTileIds(OWN_SEAT, hand);
    ClaimOption& peng = m_claimOptions[THROW_PENG_BLOCK];
    (void)CanPeng(hand, nTile, peng.candidates);
    peng.nCandidateCount = CountTileList(peng.candidates);
    ClaimOption& gang = m_claimOptions[THROW_GANG_BLOCK];
    (void)CanMingGang(hand, nTile, gang.candidates);
    gang.nCandidateCount = CountTileList(gang.candidates);
    // Chi is open only to the seat that plays next after the thrower; for anyone else its
    // candidate list stays cleared.
    if (PlaysRightAfter(notice.nChair))
    {
        ClaimOption& chi = m_claimOptions[THROW_CHI_BLOCK];
        (void)CanChi(hand, nTile, chi.candidates);
        chi.nCandidateCount = CountTileList(chi.candidates);
        // In the other blocks this is 0 or 1, but the chi block holds the whole flag word of the
        // chair at seat 2.
        chi.nOtherClaim = static_cast<i32>(ClaimFlagsOf(notice, SeatToChair(2)));
    }
    // The rule checks only fill the candidates: a button shows when the server offers it.
    for (std::size_t k = 0; k < CLAIM_KINDS; ++k)
        m_claimOptions[k].bOffered = (nOwnFlags & THROW_OFFER_FLAGS[k]) != 0 ? 1 : 0;
    for (std::size_t k = 0; k < CLAIM_KINDS; ++k)
        ShowClaimButton(static_cast<i32>(k) + 1, m_claimOptions[k].bOffered);
    return true;
}

// Play passes from a seat to the one GetPrevSeat names, so the thrower comes right before me when
// that seat is mine.
bool CMahjongView::PlaysRightAfter(i32 nThrowerChair)
{
    return GetPrevSeat(ChairToSeat(nThrowerChair)) == OWN_SEAT;
}

// A draw means that the last throw was not claimed, so that tile goes to its thrower's discards
// before the new one is placed. Replacement tiles after a kong or a flower do not come this way;
// their own handlers place them.
void CMahjongView::OnTileDrawn(const DrawnNotice& notice)
{
    const i32 nSeat = ChairToSeat(notice.nChair);
    if (!IsScreenSeat(nSeat))
        return;
    // My own draw was placed when its reply came.
    if (!IsLookingOn() && notice.nChair == MyChair() && HasDrawnTile(nSeat) != 0)
        return;
    PlaySound("SndCatch");
    // The seat that played before the one drawing.
    const i32 nThrower = GetNextSeat(nSeat);
    MoveThrownToDiscards(nThrower);
    RedrawDiscards(nThrower);
    (void)PlaceDrawnTile(nSeat, static_cast<i32>(notice.nPlacement), notice.nTile);
    RedrawSeatTiles(nSeat);
    m_turnState.bJustDrew = 1;
    StartCountdown(GetThrowWait());
    // The hand turns from wherever it points now, since the drawing seat need not be the one it
    // was turned to last.
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    CancelPendingClaim();
}

// Sets the countdown to zero and runs its expiry at once instead of waiting for the clock to get
// there.
void CMahjongView::OnPassDone(std::span<const u8> /*record*/)
{
    m_autoPlayTicks = 0;
    StartCountdown(0);
    OnCountdownExpired();
}

// Only announces the claim; the tiles move when OnPengDone arrives.
void CMahjongView::OnPengClaimed(const ClaimRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (IsScreenSeat(nSeat))
        PlayActionVoice(nSeat, "peng1");
}

// Like a peng claim this moves no tiles yet, but it also starts a new claim wait.
void CMahjongView::OnChiClaimed(const ClaimRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (!IsScreenSeat(nSeat))
        return;
    PlayActionVoice(nSeat, "chi1");
    StartCountdown(GetClaimWait());
}

void CMahjongView::OnPengDone(const ClaimRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (!IsScreenSeat(nSeat))
        return;
    // Kind 1 is a peng, and the 0 makes DrawMeldOf take the third tile from the source chair's
    // throw and not from the seat's row.
    DrawMeld(nSeat, 1, notice, 0);
    RedrawSeatTiles(nSeat);
    // The seat now has to throw without having drawn, so the draw mark is cleared while the full
    // throw wait starts.
    m_turnState.bJustDrew = 0;
    StartCountdown(GetThrowWait());
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    CancelPendingClaim();
}

void CMahjongView::OnChiDone(const ClaimRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (!IsScreenSeat(nSeat))
        return;
    // Runs like OnPengDone, but the group is of kind 3.
    DrawMeld(nSeat, 3, notice, 0);
    RedrawSeatTiles(nSeat);
    m_turnState.bJustDrew = 0;
    StartCountdown(GetThrowWait());
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    CancelPendingClaim();
}

// Plays the voice for every viewer, then offers hu and pass to me if my chair has the hu flag.
void CMahjongView::OnWinChance(const WinChanceNotice& notice)
{
    const i32 nSeat = ChairToSeat(notice.nChair);
    if (!IsScreenSeat(nSeat))
        return;
    PlayActionVoice(nSeat,
                    GetActionVoiceName(notice.nActionKind == WIN_CHANCE_KIND_1 ? WIN_CHANCE_VOICE_KIND_1
                                                                               : WIN_CHANCE_VOICE_OTHER));
    if (notice.nActionKind == WIN_CHANCE_RESTARTS_CLOCK)
        StartCountdown(GetClaimWait());
    const i32 nMine = MyChair();
    // Onlookers get no buttons. The chair is checked against the record's range before it indexes
    // the flags.
    if (IsLookingOn() || nMine < 0 || nMine >= static_cast<i32>(MJ_CHAIRS) ||
        (notice.aClaimFlags[static_cast<std::size_t>(nMine)] & CLAIM_FLAG_HU) == 0)
        return;
    // Only the hu block is written; the other blocks keep what the last throw put there.
    ClaimOption& hu = m_claimOptions[WIN_CHANCE_BLOCK];
    hu.nActionKind = static_cast<i32>(notice.nActionKind);
    hu.nTile = notice.nTile;
    hu.nSourceChair = notice.nSourceChair;
    hu.bOffered = 1;
    ShowClaimButton(WIN_CHANCE_HU_BUTTON, 1);
    ShowClaimButton(WIN_CHANCE_PASS_BUTTON, 1);
}

// Lays one of three kinds of kong and then places the replacement tile. An unknown code returns
// from the switch, so neither the clock nor the drawn place is touched.
void CMahjongView::OnGangDone(u32 nCode, const ClaimRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (!IsScreenSeat(nSeat))
        return;
    switch (nCode)
    {
    case NTF_MING_GANG_DONE:
        DrawMingGang(nSeat, notice, 0);
        RedrawSeatTiles(nSeat);
        m_turnState.bJustDrew = 0;
        StartCountdown(GetThrowWait());
        break;
    case NTF_BU_GANG_DONE:
        DrawBuGang(nSeat, notice, 0);
        RedrawSeatTiles(nSeat);
        StartCountdown(GetThrowWait());
        break;
    case NTF_AN_GANG_DONE:
        PlayActionVoice(nSeat, "gang1");
        DrawAnGang(nSeat, notice, 0);
        RedrawSeatTiles(nSeat);
        // Adds to the time that is left instead of starting a new wait: with 7 seconds left the
        // countdown goes on from 10.
        StartCountdown(GetCountdown() + CONCEALED_KONG_EXTRA_SECONDS);
        break;
    default:
        return;
    }
    // The kong must be laid before the replacement is placed, because DrawBuGang and DrawAnGang
    // may use the tile in place 0 as the fourth one.
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    (void)PlaceDrawnTile(nSeat, static_cast<i32>(notice.nPlacement), notice.nReplacementTile);
    CancelPendingClaim();
}

// Removes a flower from the hand, counts it on the player's board and places the replacement tile.
void CMahjongView::OnFlowerReplaced(const FlowerRecord& notice)
{
    const i32 nSeat = ChairToSeat(static_cast<i32>(notice.head.nChair));
    if (!IsScreenSeat(nSeat))
        return;
    PlayActionVoice(nSeat, "hua1");
    ReturnFlower(nSeat, notice.nFlowerTile);
    if (CMahjongPlayerBoard* pBoard = GetBoard(nSeat))
        pBoard->AddFlower();
    m_turnState.bJustDrew = 0;
    StartCountdown(GetThrowWait());
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    // -1 stands for no replacement. The clock hand then turns on to the next seat and a claim wait
    // replaces the throw wait started above.
    if (notice.nReplacementTile == -1)
    {
        // No tile to replace the flower: the turn passes on.
        RotateClockHand(nSeat * 2, GetPrevSeat(nSeat) * 2);
        StartCountdown(GetClaimWait());
        return;
    }
    (void)PlaceDrawnTile(nSeat, static_cast<i32>(notice.nPlacement), notice.nReplacementTile);
    CancelPendingClaim();
}

// Takes the flower out of the row and resets its tile. Where the tiles are known it is found by
// id; otherwise it is taken to be the one in the drawn place.
void CMahjongView::ReturnFlower(i32 nSeat, i32 nFlowerTile)
{
    if (HasTileInSeat(nSeat) != 0)
    {
        if (CMahjongTile* pFlower = TakeTileFromSeat(nSeat, nFlowerTile))
        {
            pFlower->Reset();
            pFlower->UpdateLayout();
        }
        // When the flower came from the hand, the drawn tile moves into the hand, which leaves
        // place 0 free for the replacement.
        InsertDrawnTile(nSeat);
        RedrawSeatTiles(nSeat);
        return;
    }
    if (CMahjongTile*& pDrawn = RowPlace(nSeat, 0); pDrawn != nullptr)
    {
        pDrawn->Reset();
        pDrawn->UpdateLayout();
        pDrawn = nullptr;
    }
}

// Replaces the ids of the own row with those sent for my chair; notices for other chairs are
// ignored.
void CMahjongView::OnShowHand(const ShowHandNotice& notice)
{
    if (notice.nChair != MyChair())
        return;
    TileList tiles{};
    ClearTileList(tiles);
    // The count comes from the notice and is cut to the size of a TileList, so the copy ends
    // inside the list.
    const std::size_t nCount = std::min<std::size_t>(notice.nTileCount, tiles.size());
    std::copy_n(std::begin(notice.aTiles), nCount, tiles.begin());
    SetSeatTileIds(OWN_SEAT, tiles);
    SortHand();
    RedrawSeatTiles(OWN_SEAT);
    (void)EngineObject::PlaySound(HANDS_SHOWN_SOUND, 1, nullptr);
}

void CMahjongView::OnGameEnd(std::span<const u8> record)
{
    // The record is read up to its last word the hands need; a shorter one still ends the game
    // on the screen, only the hands stay as they are.
    const bool bWhole = record.size() >= (END_WORD_139 + 1) * 4;
    // Word 139 is the last one read and words are four bytes, so a whole record has at least (139
    // + 1) * 4 = 560 bytes.
    if (!bWhole)
        CommLog("game end of %zu bytes: the hands are not laid down", record.size());
    if (!IsLookingOn())
        engine::FlashMainWindow();
    if (bWhole && GameEndWord(record, END_WORD_139) == 0)
        PlaySound(HANDS_SHOWN_SOUND);
    StopClock();
    ShowClaimBar(0);
    ShowGameInfoPanel(0);
    ClearHandMarks();
    if (bWhole)
    {
        const i32 nWinningTile = GameEndWord(record, END_WORD_WINNING_TILE);
        const i32 nWord133 = GameEndWord(record, END_WORD_133);
        // Each chair has a word of its own from 129 on, so chair 2 reads word 131; a value above
        // zero means that it won.
        for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
            LayDownEndHand(nChair,
                           GameEndWord(record, END_WORD_WON + static_cast<std::size_t>(nChair)) > 0 ? 1 : 0,
                           nWinningTile, nWord133);
    }
    RefreshAdvertRanking();
    MarkGameStopped();
}

// Lays one seat's hand open in one of four ways, depending on whether it won, whether a tile
// stands in its drawn place and whether word 133 is -1.
void CMahjongView::LayDownEndHand(i32 nChair, i32 bWon, i32 nWinningTile, i32 nWord133)
{
    const i32 nSeat = ChairToSeat(nChair);
    if (!IsScreenSeat(nSeat))
        return;
    const CMahjongTableData* pData = GetTableData();
    TileList hand{};
    ClearTileList(hand);
    if (pData != nullptr)
        (void)pData->GetSeatTiles(nChair, hand);
    if (bWon != 0)
    {
        ShowWinEffect(nSeat);
        // The winning tile is shown by itself in place 0, so under this flag it is taken out of
        // the list to keep it from appearing twice.
        if (pData != nullptr && pData->HasEndFlag2000000())
            RemoveFromTileList(hand, nWinningTile);
        ShowHandTiles(nSeat, hand);
        ShowWinningTile(nSeat, nWinningTile);
    }
    else if (GetHandTile(nSeat, 0) != nullptr)
    {
        // For a seat that did not win, any value but -1 sets the winning tile apart in the drawn
        // place if the hand holds it; with -1 the drawn tile is sorted in.
        if (nWord133 != -1)
            ShowHandWithWinningTile(nSeat, nWinningTile, hand);
        else
            ShowHandTilesWithDrawn(nSeat, hand);
    }
    else
        ShowHandTiles(nSeat, hand);
    RedrawSeatTiles(nSeat);
}

// Clicks the refresh link of the advert page, and does nothing when no advert address is set or
// the bar is not there.
void CMahjongView::RefreshAdvertRanking()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || pApp->GetAdvertUrlText().empty())
        return;
    if (auto* pAdvertBar = FindChildNamed<CAdvertBar>(FRAME_NAME_ADVERT_BAR))
        pAdvertBar->ClickPageLink(REFRESH_RANKING_LINK);
}

// Sends a message on by the range its id falls in; an id outside both ranges is ignored.
void CMahjongView::OnGameMessage(const GameMessageHead& head, std::span<const u8> bytes)
{
    const u32 nId = head.nMessageId;
    if (nId >= GAME_MESSAGE_SEAT_FIRST && nId <= GAME_MESSAGE_SEAT_LAST)
        OnSeatGameMessage(nId, bytes);
    else if (nId >= GAME_MESSAGE_EXTRA_FIRST && nId <= GAME_MESSAGE_EXTRA_LAST)
        OnGameMessageExtra(nId, bytes);
}

// The first word of these messages is the chair. A message too short to hold it, or one for a
// chair without a screen seat, is dropped.
void CMahjongView::OnSeatGameMessage(u32 nMessageId, std::span<const u8> bytes)
{
    u32 nWord = 0;
    if (!ReadWordAt(bytes, 0, nWord))
        return;
    const auto nChair = static_cast<i32>(nWord);
    if (!IsScreenSeat(ChairToSeat(nChair)))
        return;
    CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
    switch (nMessageId)
    {
    case GAME_MESSAGE_PLAYER_BACK:
        // Only a board marked offline is handled, so a repeated message adds no second chat line.
        if (pBoard == nullptr || pBoard->IsOffline() == 0)
            return;
        if (const CGameFrameApp* pApp = GetFrameApp())
            AddTableChatLine(host::FormatText(PLAYER_BACK_FORMAT,
                                              GetIntProperty(CSidePanel::PROPERTY_NAME_COLOR),
                                              EscapedPlayerName(pApp->GetSeatPlayerName(nChair)).c_str()));
        pBoard->SetOffline(0);
        if (m_pClockText != nullptr)
        {
            m_pClockText->Show();
            m_pClockText->Invalidate();
        }
        break;
    case GAME_MESSAGE_AUTO_PLAY_ON:
        OnAutoPlayOn(nChair);
        break;
    case GAME_MESSAGE_AUTO_PLAY_OFF:
        OnAutoPlayOff(nChair);
        break;
    default:
        break;
    }
}

// Marks a seated player as offline and tells the chat; a user without a seat is ignored. The mark
// set here is what a later return message looks for.
void CMahjongView::OnPlayerOffline(u32 nUserId)
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !pApp->IsSeated(static_cast<i32>(nUserId)))
        return;
    const i32 nChair = pApp->GetChairOfUser(static_cast<i32>(nUserId));
    if (!pApp->IsLookOn() && nChair == MyChair())
    {
        // My own drop is the server's to hear of, not the chat's.
        (void)SendGameMessage(GAME_MESSAGE_RETURNED, {}, 0);
        return;
    }
    CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
    if (pBoard == nullptr)
        return;
    AddTableChatLine(host::FormatText(PLAYER_OFFLINE_FORMAT, PLAYER_OFFLINE_COLOR,
                                      EscapedPlayerName(pApp->GetSeatPlayerName(nChair)).c_str()));
    pBoard->SetOffline(1);
}

// Gives 0 seconds while there is no table data, and GetClaimWait does the same.
i32 CMahjongView::GetThrowWait() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr ? pData->GetThrowWaitSeconds() : 0;
}

i32 CMahjongView::GetClaimWait() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr ? pData->GetClaimWaitSeconds() : 0;
}
