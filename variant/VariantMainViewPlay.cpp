// The variant's play flow: the order of play past the chairs that have won, the own discard and
// every chair's throw with its sing or dance, the draw with a wall tile turned up, the wins that
// take a chair out while the others play on, the countdown's end and the own tiles' mouse.
#include "engine/core/InputState.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/CursorObject.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/SeatSteps.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/ResultCodes.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace
{

constexpr i32 FLIGHT_DEPTH = 3000;
constexpr float HOVER_ALPHA = 0.8F;
constexpr float FULL_ALPHA = 1.0F;
// When a hand is laid down, a tile of another chair with this id stays face down. It lies above
// REAL_TILE_IDS, so the test on an onlooker's own row counts it as no real tile as well.
constexpr i32 HIDDEN_TILE = 200;
// Ids below this are real tiles; an onlooker's row holds none.
constexpr i32 REAL_TILE_IDS = 144;
// Colours the player names in the win lines; the words around them are written in colour 0. Each
// format below takes its arguments as colour, name, colour, repeated when a second player is
// named.
constexpr u32 WIN_LINE_COLOR = 16711680;
constexpr const char* WIN_ON_DISCARD_FORMAT = "<c=%d>%s <c=%d>胡 <c=%d>%s <c=%d>放炮\r\n";
constexpr const char* WIN_ROBBED_FORMAT = "<c=%d>%s <c=%d>抢杠胡（ <c=%d>%s <c=%d>杠）\r\n";
constexpr const char* WIN_SELF_DRAWN_FORMAT = "<c=%d>%s <c=%d>自摸胡!\r\n";

// Throws of these kinds skip the common throw sound and tile voice in OnTileThrown; for a sing or
// a tiaowu, MarkDeclaredThrow plays an action voice instead.
[[nodiscard]] bool IsDeclaringThrow(u32 nKind)
{
    return nKind == THROW_KIND_DANCE || nKind == THROW_KIND_SING || nKind == THROW_KIND_TIAOWU;
}

[[nodiscard]] bool IsHuKind(i32 nKind)
{
    return nKind == HuDoneRecord::HU_ON_DISCARD || nKind == HuDoneRecord::HU_SELF_DRAWN ||
           nKind == HuDoneRecord::HU_ROBBED_KONG;
}

} // namespace

// Names go into rich text chat lines, so they are escaped to keep a name from being read as colour
// tags. A chair out of range gives an empty string, which lets AnnounceWin ask for the other chair
// even on a self-drawn win.
std::string CVariantMainView::EscapedSeatName(i32 nChair)
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || nChair < 0 || nChair >= static_cast<i32>(MJ_CHAIRS))
        return {};
    return engine::EscapeRichText(pApp->GetSeatPlayerName(nChair));
}

// Null when the table data is missing or of another type, so callers test the result before they
// use it.
CVariantGameData* CVariantMainView::GetVariantData() const
{
    return dynamic_cast<CVariantGameData*>(GetTableData());
}

// The clamp keeps the count within m_nChairHuState, which GetNextChair and GetChairBefore walk up
// to this number.
i32 CVariantMainView::PlayingChairCount() const
{
    return std::clamp(m_chairCount, 0, static_cast<i32>(MJ_CHAIRS));
}

// Zero means the chair is still playing; a chair out of range reads as zero too.
i32 CVariantMainView::GetChairHuState(i32 nChair) const
{
    return nChair >= 0 && nChair < static_cast<i32>(MJ_CHAIRS)
               ? m_nChairHuState[static_cast<std::size_t>(nChair)]
               : 0;
}

i32 CVariantMainView::GetChairHuTile(i32 nChair) const
{
    return nChair >= 0 && nChair < static_cast<i32>(MJ_CHAIRS)
               ? m_nChairHuTile[static_cast<std::size_t>(nChair)]
               : -1;
}

// The flags are kept by chair, not by screen seat, so they are indexed with MyChair. For an
// onlooker that is the chair being watched.
bool CVariantMainView::HasOwnSungOrDanced() const
{
    const CVariantGameData* pData = GetVariantData();
    const i32 nMine = MyChair();
    if (pData == nullptr || !IsGameChair(nMine))
        return false;
    const auto k = static_cast<std::size_t>(nMine);
    return pData->SangFlags()[k] != 0 || pData->DanceFlags()[k] != 0;
}

// Wider than HasOwnSungOrDanced, as tian jiao counts too. Callers that treat a tian jiao chair
// more freely ask both and compare.
bool CVariantMainView::HasOwnDeclared() const
{
    const CVariantGameData* pData = GetVariantData();
    const i32 nMine = MyChair();
    return HasOwnSungOrDanced() || (pData != nullptr && IsGameChair(nMine) &&
                                    pData->TianJiaoFlags()[static_cast<std::size_t>(nMine)] != 0);
}

// ---------------------------------------------------------------------------------------------
// The order of play

i32 CVariantMainView::GetNextChair(i32 nChair)
{
    const i32 n = PlayingChairCount();
    const auto nOut =
        std::count_if(m_nChairHuState.begin(), m_nChairHuState.begin() + n, [](i32 s) { return s != 0; });
    // This guard also makes the loop below end: past it at least two chairs have a zero state, so
    // the walk is sure to meet one. With n = 4, three winners give 3 >= 3 and the function stops
    // here.
    if (n == 0 || nOut >= n - 1)
    {
        CommLog("GetNextChair Error");
        return -1;
    }
    i32 c = StepAround(StepAround(nChair, -1, n), n, n);
    while (m_nChairHuState[static_cast<std::size_t>(c)] != 0)
        c = (c + n - 1) % n;
    return c;
}

// Walks the other way round from GetNextChair, towards higher chair numbers, to find whose throw
// comes just before nChair's turn. With n = 4 and chair 1 out, the walk that reaches chair 1 goes
// on to (1 + 1) % 4 = 2.
i32 CVariantMainView::GetChairBefore(i32 nChair)
{
    const i32 n = PlayingChairCount();
    const auto nOut =
        std::count_if(m_nChairHuState.begin(), m_nChairHuState.begin() + n, [](i32 s) { return s != 0; });
    if (n == 0 || nOut >= n - 1)
    {
        CommLog("GetNextChair Error");
        return -1;
    }
    i32 c = StepAround(StepAround(nChair, 1, n), n, n);
    while (m_nChairHuState[static_cast<std::size_t>(c)] != 0)
        c = (c + 1) % n;
    return c;
}

bool CVariantMainView::PlaysRightAfter(i32 nThrowerChair)
{
    const i32 nNext = GetNextChair(nThrowerChair);
    // The sign test keeps the -1 of a finished round from matching a chair number that is itself
    // -1.
    return nNext >= 0 && nNext == MyChair();
}

// nFrom is a clock direction while nChair is a chair. Directions are twice the screen seat, so
// seat 3 is direction 6; passing a seat as nFrom would start the hand at the wrong place.
void CVariantMainView::TurnClockToChair(i32 nFrom, i32 nChair)
{
    // Nobody left to play: the pointer stays where it is.
    const i32 nSeat = nChair < 0 ? -1 : ChairToSeat(nChair);
    if (IsScreenSeat(nSeat))
        RotateClockHand(nFrom, nSeat * 2);
}

// ---------------------------------------------------------------------------------------------
// The own discard

i32 CVariantMainView::DiscardTile(i32 nPlace)
{
    if (IsLookingOn())
        return 0;
    const bool bSungOrDanced = HasOwnSungOrDanced();
    // A declared player decides on the win or the kong first.
    if (bSungOrDanced && (IsClaimButtonEnabled(CLAIM_HU) != 0 || IsClaimButtonEnabled(CLAIM_GANG) != 0))
        return 0;
    if (!bSungOrDanced && IsReadyDiscard(nPlace) != 0)
        return SendDanceThrow(nPlace);
    return ThrowOwnTile(nPlace);
}

i32 CVariantMainView::ThrowOwnTile(i32 nPlace)
{
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    // A throw needs a drawn tile in hand. Since showing the throw empties the drawn place, a
    // second click after a throw ends here.
    if (pTile == nullptr || HasDrawnTile(OWN_SEAT) == 0)
        return 0;
    const i32 nTile = pTile->m_nTileId;
    // Cleared before the request goes out, so a dance tile chosen earlier is forgotten even when
    // the throw fails.
    m_nDanceTile = -1;
    // Only a throw the server took is shown: a refusal, a failed send or a request that timed
    // out leaves the hand as it was.
    if (SendThrow(nTile) != ERR_OK)
        return 0;
    ShowOwnThrow(nTile);
    return 1;
}

// Shows the throw at once, without waiting for the notice. When that notice arrives, OnTileThrown
// finds the drawn place empty and leaves it alone, so the tile is not shown twice.
void CVariantMainView::ShowOwnThrow(i32 nTile)
{
    HideClaimButtons(0);
    PlaySound("SndThrow");
    // Must run before SetPendingClaim(0) below, because the pending claim is the one thing here
    // that tells a sing from a plain throw.
    if (GetPendingClaim() == PENDING_SING)
        MarkOwnSing();
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    StartCountdown(GetClaimWait());
    TurnClockToChair(OWN_DIRECTION, GetNextChair(MyChair()));
    PlayTileVoice(OWN_SEAT, nTile);
    ShowThrownTile(OWN_SEAT, nTile);
    RevealShownTiles();
}

// ---------------------------------------------------------------------------------------------
// Every chair's throw and draw

void CVariantMainView::OnTileThrown(const ThrownNotice& notice)
{
    // Wrapped in the variant's notice type so that both kinds of notice take the same path.
    OnTileThrown(ThrowNotice(notice));
}

// Shows a throw, opens the claim window and moves the clock on to the next chair still playing.
// Claims are offered last, and just to a seated player on someone else's tile; onlookers see the
// throw and nothing more.
void CVariantMainView::OnTileThrown(const ThrowNotice& notice)
{
    const i32 nThrower = notice.Chair();
    const i32 nSeat = ChairToSeat(nThrower);
    const i32 nTile = notice.Tile();
    if (!IsScreenSeat(nSeat) || nTile < 0)
        return;
    const bool bSeated = !IsLookingOn();
    // My own throw was shown as it was made, which emptied the drawn place.
    if (bSeated && nThrower == MyChair() && HasDrawnTile(nSeat) == 0)
        return;
    if (!IsDeclaringThrow(notice.Kind()))
    {
        PlaySound("SndThrow");
        PlayTileVoice(nSeat, nTile);
    }
    ShowThrownTile(nSeat, nTile);
    SetPendingClaim(0);
    StartCountdown(GetClaimWait());
    m_turnState.bJustDrew = 0;
    m_turnState.bClaimWindow = 1;
    TurnClockToChair(nSeat * 2, GetNextChair(nThrower));
    // The thrower's flags, forbidden tiles and shown counts are brought up to date before any
    // claim on the tile is offered.
    MarkDeclaredThrow(notice, nSeat);
    if (!bSeated || nSeat == OWN_SEAT)
        return;
    // A player who has declared may not choose freely among the claims, so the buttons just
    // offered are cut down at once.
    if (OfferClaimsOn(notice.GetThrown(), nSeat) && HasOwnDeclared())
        DecideDeclaredClaims(nTile);
}

// Records a sing or a tiaowu for the thrower; other kinds change nothing here. A seat without a
// variant board still gets its flag, label and voice and merely lacks the icon.
void CVariantMainView::MarkDeclaredThrow(const ThrowNotice& notice, i32 nSeat)
{
    const i32 nThrower = notice.Chair();
    CVariantGameData* pData = GetVariantData();
    if (pData == nullptr || !IsGameChair(nThrower))
        return;
    const auto k = static_cast<std::size_t>(nThrower);
    auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(nSeat));
    if (notice.Kind() == THROW_KIND_SING)
    {
        pData->SangFlags()[k] = 1;
        PlaySingLabel(nThrower);
        PlayActionVoice(nSeat, "changge");
        if (pBoard != nullptr)
            pBoard->ShowSingIcon();
        return;
    }
    if (notice.Kind() != THROW_KIND_TIAOWU)
        return;
    pData->DanceFlags()[k] = 1;
    PlayDanceLabel(nThrower);
    PlayActionVoice(nSeat, "tiaowu");
    if (pBoard != nullptr)
        pBoard->ShowDanceIcon();
    notice.CopyForbiddenTiles(pData->ForbiddenTiles());
    // The counts of all chairs lie in one row, VARIANT_FACES entries per chair, so chair 2 owns
    // the entries from 2 * VARIANT_FACES up to 3 * VARIANT_FACES. Another offset would overwrite a
    // different chair's counts.
    notice.CopyShownCounts(pData->ShownTileCounts().subspan(k * VARIANT_FACES).first<VARIANT_FACES>());
    // Comes after both copies so that the refresh works from the new tables.
    RevealShownTiles();
    if (IsLookingOn() && nThrower == MyChair() && HasTileInSeat(OWN_SEAT) != 0)
        PlaceShownTiles();
}

// Narrows the claims for a player who has declared. With no win or kong on offer it passes for
// him; otherwise peng is withdrawn, and a kong stays if KongKeepsWaits accepts the tile. After a
// sing or dance the pass button goes too, so a win or a kept kong is what remains to press.
void CVariantMainView::DecideDeclaredClaims(i32 nTile)
{
    m_autoPlayTicks = 0;
    // Asks the button at each use instead of keeping the first answer, as the ShowClaimButton
    // calls in between may change it.
    const auto bEnabled = [this](i32 nKind) { return IsClaimButtonEnabled(nKind) != 0; };
    // With peng and pass offered, for example, nothing he may take is left, so the pass is sent
    // without waiting for a click.
    if (bEnabled(CLAIM_PASS) && !bEnabled(CLAIM_HU) && !bEnabled(CLAIM_GANG))
    {
        OnPassButton();
        return;
    }
    RevealShownTiles();
    ShowClaimButton(CLAIM_PENG, 0);
    const bool bSungOrDanced = HasOwnSungOrDanced();
    if (bEnabled(CLAIM_GANG))
    {
        if (KongKeepsWaits(nTile) == 0)
            ShowClaimButton(CLAIM_GANG, 0);
        else if (bSungOrDanced)
            ShowClaimButton(CLAIM_PASS, 0);
    }
    // A chair that declared only tian jiao keeps its pass button.
    if (!bSungOrDanced || bEnabled(CLAIM_GANG))
        return;
    // Reached by a chair that has sung or danced and has no kong to decide. Without a win either,
    // the pass is sent for it; with a win, just the pass button is taken away.
    if (bEnabled(CLAIM_PASS) && !bEnabled(CLAIM_HU))
        OnPassButton();
    ShowClaimButton(CLAIM_PASS, 0);
}

void CVariantMainView::OnTileDrawn(const DrawnNotice& notice)
{
    // The mahjong record alone turns no wall tile up.
    OnTileDrawn(DrawNotice(std::span(reinterpret_cast<const u8*>(&notice), sizeof(notice))));
}

// Places a drawn tile and begins the drawer's throw time. A draw means the last throw went
// unclaimed, so tiles still lying as thrown are first moved to their seats' discards.
void CVariantMainView::OnTileDrawn(const DrawNotice& notice)
{
    const i32 nChair = notice.Chair();
    const i32 nSeat = ChairToSeat(nChair);
    if (!IsScreenSeat(nSeat))
        return;
    // My own draw was placed when its reply came.
    if (!IsLookingOn() && nChair == MyChair() && HasDrawnTile(nSeat) != 0)
        return;
    PlaySound("SndCatch");
    for (i32 s = 0; s < SEAT_COUNT; ++s)
    {
        if (HasThrownTile(s) == 0)
            continue;
        MoveThrownToDiscards(s);
        RedrawDiscards(s);
    }
    static_cast<void>(PlaceDrawnTile(nSeat, notice.WallPosition(), notice.Tile()));
    // A negative index means that no wall tile is turned up with this draw.
    if (const i32 nIndex = notice.RevealIndex(); nIndex >= 0)
        TurnWallTileUp(nIndex, notice.RevealTile());
    RedrawSeatTiles(nSeat);
    m_turnState.bJustDrew = 1;
    StartCountdown(GetThrowWait());
    // Starts from the direction the hand has now, since the draw notice does not say whose turn it
    // was before.
    RotateClockHand(m_turnState.nClockDirection, nSeat * 2);
    CancelPendingClaim();
}

// ---------------------------------------------------------------------------------------------
// Wins

void CVariantMainView::OnHuDone(const HuDoneRecord& record)
{
    switch (record.Kind())
    {
    case HuDoneRecord::KIND_WON:
        OnChairWon(record);
        break;
    case HuDoneRecord::KIND_TURN:
        OnTurnAfterWin(record.Chair());
        break;
    default:
    {
        const std::span<const u8> bytes = record.GetBytes();
        const auto head = ReadNotice<GameMessageHead>(bytes);
        // A record no longer than the head gives an empty body, so subspan is not asked to start
        // past the end.
        const std::span<const u8> body =
            bytes.size() > sizeof(head) ? bytes.subspan(sizeof(head)) : std::span<const u8>{};
        // The body is cut to the shorter of the bytes present and the length in the head: 20 bytes
        // with nLength 12 pass on 12, and with nLength 40 they pass on 20. Without the min,
        // first() could reach past the span.
        OnGameMessage(head, body.first(std::min<std::size_t>(body.size(), head.nLength)));
        break;
    }
    }
}

// Takes the winner out of play, clears what was pending on this screen and lays the hand open. The
// state and winning tile are stored first, because the order of play and LayDownHand read them.
void CVariantMainView::OnChairWon(const HuDoneRecord& record)
{
    const i32 nChair = record.Chair();
    if (!IsGameChair(nChair) || !IsHuKind(record.HuKind()))
    {
        CommLog("hu notice for chair %d of kind %d: ignored", nChair, record.HuKind());
        return;
    }
    const auto k = static_cast<std::size_t>(nChair);
    // A second notice for the same chair is dropped, so the chat line, voice and effect come once
    // per winner.
    if (m_nChairHuState[k] != 0)
        return;
    m_nChairHuState[k] = record.HuKind();
    m_nChairHuTile[k] = record.Tile();
    HideClaimButtons(0);
    m_bAwaitingClaimResult = 0;
    const i32 nWinnerSeat = ChairToSeat(nChair);
    // Stays -1 when no other chair takes part, which the screen seat test in TakeRobbedTile turns
    // away.
    const i32 nOtherSeat = IsGameChair(record.OtherChair()) ? ChairToSeat(record.OtherChair()) : -1;
    switch (record.HuKind())
    {
    case HuDoneRecord::HU_ON_DISCARD:
        PlayActionVoice(nWinnerSeat, GetRandom()() % 2 == 0 ? "hu0" : "hu1");
        // The winning discard leaves the table, so it is hidden and its slot emptied. A tile no
        // longer in flight is left where it lies.
        if (CMahjongTile* pThrown = GetThrownTile(nOtherSeat);
            pThrown != nullptr && pThrown->m_nState == CMahjongTile::STATE_FLIGHT)
        {
            HideTile(*pThrown);
            m_thrownTiles[static_cast<std::size_t>(nOtherSeat)] = nullptr;
        }
        break;
    case HuDoneRecord::HU_ROBBED_KONG:
        PlayActionVoice(nWinnerSeat, "gangkai");
        TakeRobbedTile(nOtherSeat, record.Tile());
        break;
    default:
        PlayActionVoice(nWinnerSeat, "zimo");
        break;
    }
    // A half-made choice may have changed how the own tiles look, so they are refreshed before the
    // claim and its tile are forgotten. For m_nPendingTile, -1 means none.
    if (GetPendingClaim() != 0 || m_nPendingTile != -1)
    {
        RevealShownTiles();
        SetPendingClaim(0);
        m_nPendingTile = -1;
    }
    if (nChair == MyChair())
    {
        ShowClaimBar(0);
        if (IsLookingOn() && m_buttons[BTN_ASK_CARD_VIEW] != nullptr)
            m_buttons[BTN_ASK_CARD_VIEW]->Enable(engine::Toggle::Off);
    }
    // Clears the dimming and show marks left from choosing tiles; LayDownHand then sets the
    // dimming that a finished hand needs.
    if (nWinnerSeat == OWN_SEAT)
    {
        for (i32 i = 0; i < MAX_HAND; ++i)
        {
            if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i))
                pTile->m_bDimmed = 0;
        }
        m_bShowSelected.fill(0);
    }
    AnnounceWin(record);
    if (IsScreenSeat(nWinnerSeat))
    {
        LayDownHand(nWinnerSeat);
        ShowWinEffect(nWinnerSeat);
    }
    // The win notice brings its own list of forbidden tiles, copied before RevealShownTiles so
    // that the refresh uses it.
    if (CVariantGameData* pData = GetVariantData())
        record.CopyForbiddenTiles(pData->ForbiddenTiles());
    RevealShownTiles();
}

void CVariantMainView::AnnounceWin(const HuDoneRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string winner = EscapedSeatName(record.Chair());
    const std::string other = EscapedSeatName(record.OtherChair());
    std::string line;
    switch (record.HuKind())
    {
    case HuDoneRecord::HU_ON_DISCARD:
        line = host::FormatText(WIN_ON_DISCARD_FORMAT, WIN_LINE_COLOR, winner.c_str(), 0, WIN_LINE_COLOR,
                                other.c_str(), 0);
        break;
    case HuDoneRecord::HU_ROBBED_KONG:
        line = host::FormatText(WIN_ROBBED_FORMAT, WIN_LINE_COLOR, winner.c_str(), 0, WIN_LINE_COLOR,
                                other.c_str(), 0);
        break;
    default:
        line = host::FormatText(WIN_SELF_DRAWN_FORMAT, WIN_LINE_COLOR, winner.c_str(), 0);
        break;
    }
    static_cast<void>(pApp->AddChatMessage(line));
}

// Takes the tile of a robbed kong away from the seat that tried it. A seat with tiles in hand
// gives it up by id and has its row put in order again; otherwise the tile in the drawn place is
// used and given the robbed tile's id.
void CVariantMainView::TakeRobbedTile(i32 nSeat, i32 nTileId)
{
    if (!IsScreenSeat(nSeat))
        return;
    if (HasTileInSeat(nSeat) != 0)
    {
        if (CMahjongTile* pTile = TakeTileFromSeat(nSeat, nTileId))
        {
            pTile->m_nZOrder = FLIGHT_DEPTH;
            pTile->m_nState = CMahjongTile::STATE_FLIGHT;
            HideTile(*pTile);
        }
        InsertDrawnTile(nSeat);
        RedrawSeatTiles(nSeat);
        return;
    }
    // A reference to the slot itself, so that setting it to null empties the place in the row. The
    // tile is bound to its own reference before that.
    CMahjongTile*& pDrawn = m_handRows[static_cast<std::size_t>(nSeat)][0];
    if (pDrawn == nullptr)
        return;
    CMahjongTile& tile = *pDrawn;
    pDrawn = nullptr;
    tile.m_nTileId = nTileId;
    tile.m_nZOrder = FLIGHT_DEPTH;
    tile.m_nState = CMahjongTile::STATE_FLIGHT;
    HideTile(tile);
}

void CVariantMainView::HideTile(CMahjongTile& tile)
{
    // A tile in flight that is not placed lays itself out hidden, its throw background with it.
    tile.m_bShown = 0;
    tile.UpdateLayout();
}

// Acts on the server's word on who goes on after a win. The clock is turned first, because its
// direction then decides whether this player must draw; an onlooker's client draws nothing.
void CVariantMainView::OnTurnAfterWin(i32 nChair)
{
    if (!IsGameChair(nChair))
    {
        CommLog("turn notice for chair %d: ignored", nChair);
        return;
    }
    TurnClockToChair(m_turnState.nClockDirection, nChair);
    m_turnState.bJustDrew = 1;
    SetPendingClaim(0);
    StartCountdown(GetThrowWait());
    if (GetClockDirection() == OWN_DIRECTION && !IsLookingOn())
        static_cast<void>(OnDraw());
}

// Turns the winner's row into a shown one. Place 0 holds the drawn tile and is left to
// ShowWinningTile, so the loop starts at 1 and stops at the first empty place.
void CVariantMainView::LayDownHand(i32 nSeat)
{
    if (!IsScreenSeat(nSeat))
        return;
    const bool bOwn = nSeat == OWN_SEAT;
    const bool bLookOn = IsLookingOn();
    const CMahjongTile* pFirst = GetHandTile(nSeat, 1);
    // An onlooker may lack the real tiles of the watched chair. The first tile decides for the
    // whole row: an empty place, a negative id or one such as 200, which is not below 144, keeps
    // it face down.
    const bool bOwnFacesDown =
        bLookOn && (pFirst == nullptr || pFirst->m_nTileId < 0 || pFirst->m_nTileId >= REAL_TILE_IDS);
    const i32 nPlaces = std::clamp(GetHandSlotCount(), 0, ROW_PLACES);
    i32 nLaid = 1;
    for (; nLaid < nPlaces; ++nLaid)
    {
        CMahjongTile* pTile = GetHandTile(nSeat, nLaid);
        if (pTile == nullptr)
            break;
        pTile->m_bFaceUp = bOwn ? (bOwnFacesDown ? 0 : 1) : (pTile->m_nTileId != HIDDEN_TILE ? 1 : 0);
        pTile->m_bDimmed = bOwn && !bLookOn ? 1 : 0;
        pTile->m_bShown = 1;
        pTile->m_bOccupied = 0;
        pTile->m_nMeldSide = GetOppositeSeat(nSeat);
        pTile->m_nState = CMahjongTile::STATE_SHOWN;
        pTile->m_nIndex = nLaid;
        pTile->m_nRowCount = GetMaxHandTiles();
    }
    if (bOwn)
    {
        // Safe without a null test, as places 1 to nLaid - 1 were all found filled above. Thirteen
        // tiles in places 1 to 13 leave nLaid at 14. This pass also dims the row for an onlooker,
        // whom the first loop left undimmed.
        for (i32 i = 1; i < nLaid; ++i)
            GetHandTile(nSeat, i)->m_bDimmed = 1;
    }
    // Looks the tile up by chair, so OnChairWon must have stored it before the hand is laid down.
    ShowWinningTile(nSeat, GetChairHuTile(SeatToChair(nSeat)));
    if (bOwn && !bLookOn)
    {
        if (CMahjongTile* pWinning = GetHandTile(nSeat, 0))
            pWinning->m_bDimmed = 1;
    }
    RedrawSeatTiles(nSeat);
}

// ---------------------------------------------------------------------------------------------
// The countdown's end

void CVariantMainView::OnCountdownExpired()
{
    if (IsLookingOn())
        return;
    HideClaimButtons(0);
    // Tian jiao is settled on its own: 0 is sent if its button is still shown, and no tile is
    // drawn or thrown in this call.
    if (GetPendingClaim() == PENDING_TIAN_JIAO)
    {
        if (m_pTianJiaoButton != nullptr && m_pTianJiaoButton->IsShown())
            SendTianJiao(0);
        return;
    }
    if (m_bAwaitingClaimResult == 0 && GetPendingClaim() == CLAIM_CHI)
        RevealShownTiles();
    if (m_bAwaitingClaimResult != 0)
    {
        switch (GetPendingClaim())
        {
        case CLAIM_PENG:
            SetPendingClaim(0);
            static_cast<void>(DoPeng());
            return;
        case CLAIM_GANG:
            SetPendingClaim(0);
            // Without a drawn tile the kong is made on another chair's throw; with one, it adds
            // the pending tile to a meld. If that tile is not set or DoBuGang fails, the wait is
            // dropped below.
            if (HasDrawnTile(OWN_SEAT) == 0)
                static_cast<void>(DoMingGang());
            else if (CMahjongTile* pTile = m_nPendingTile != -1
                                               ? GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, m_nPendingTile))
                                               : nullptr;
                     pTile != nullptr && DoBuGang(pTile) != 0)
            {
                m_nPendingTile = -1;
                return;
            }
            m_bAwaitingClaimResult = 0;
            return;
        case CLAIM_HU:
            SetPendingClaim(0);
            static_cast<void>(DoHu());
            m_bAwaitingClaimResult = 0;
            return;
        default:
            break;
        }
    }
    const bool bOwnTurn = GetClockDirection() == OWN_DIRECTION;
    if (bOwnTurn)
    {
        if (GetPendingClaim() == CLAIM_GANG)
        {
            SetPendingClaim(0);
            static_cast<void>(CheckHandFlowers());
            RedrawSeatTiles(OWN_SEAT);
        }
        if (GetPendingClaim() == PENDING_SING || GetPendingClaim() == PENDING_TIAOWU)
        {
            SetPendingClaim(0);
            RevealShownTiles();
            RedrawSeatTiles(OWN_SEAT);
        }
        // The dance has its tile chosen, so the declaration goes out with it. Returning here keeps
        // the automatic throw below from playing a second tile.
        if (GetPendingClaim() == PENDING_DANCE && m_nDanceTile != -1)
        {
            m_bShowSelected.fill(0);
            ClearShowSelection();
            SetPendingClaim(0);
            RevealShownTiles();
            RedrawSeatTiles(OWN_SEAT);
            ConfirmDeclaration(m_nDanceTile);
            return;
        }
    }
    // A chi was chosen but is carried out just now. If it fails, the turn still has to go on, so
    // the player draws instead.
    if (m_bAwaitingClaimResult != 0 && GetPendingClaim() == CLAIM_CHI)
    {
        if (DoChi() != 0)
            return;
        m_bAwaitingClaimResult = 0;
        RevealShownTiles();
        RedrawSeatTiles(OWN_SEAT);
        DrawAtExpiry();
        return;
    }
    if (bOwnTurn && HasDrawnTile(OWN_SEAT) != 0)
    {
        RevealShownTiles();
        m_bAwaitingClaimResult = 0;
        // Place 0 is the drawn tile. A flower cannot simply be thrown, so it is replaced; for
        // other tiles FindAutoThrowPlace picks the place to throw from.
        const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
        if (pDrawn != nullptr && IsFlowerTile(pDrawn->m_nTileId) != 0)
            static_cast<void>(DoFlowerReplace(0));
        else
            static_cast<void>(SendThrowKind(FindAutoThrowPlace()));
        // The player let the time run out: the server is asked to play for him.
        if (m_autoPlay == 0)
            ToggleAutoPlay();
        return;
    }
    // The chair before mine threw and nobody claimed: my turn begins with a draw.
    const i32 nBefore = bOwnTurn ? GetChairBefore(MyChair()) : -1;
    // GetChairBefore passes over chairs that have won, so the throw looked for is that of the last
    // chair still playing, not of the neighbour at the table.
    if (nBefore >= 0 && HasThrownTile(ChairToSeat(nBefore)) != 0)
        DrawAtExpiry();
}

// Looks at the drawn place first, then along the row, for a tile that is placed, shown and not
// dimmed. Place 0 is also the answer when none fits, so a 0 does not prove that the drawn tile can
// be played.
i32 CVariantMainView::FindFirstPlayablePlace() const
{
    for (i32 i = 0; i < ROW_PLACES; ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (pTile != nullptr && pTile->m_bOccupied != 0 && pTile->m_bShown != 0 && pTile->m_bDimmed == 0)
            return i;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The own tiles' mouse

int CVariantMainView::OnTileEvent(const engine::EngineEvent& event)
{
    CMahjongTile* pTile = FindPoolTile(event.p1);
    if (pTile == nullptr || pTile->m_nSide != OWN_SEAT || pTile->m_nState != CMahjongTile::STATE_HAND ||
        (pTile->m_nMeldKind != 0 && pTile->m_nMeldKind != MELD_KIND_SHOWN))
        return 0;
    // A declared player plays only the tile he drew; tian jiao alone allows more while the sing
    // is still offered.
    const bool bDrawnOnly =
        HasOwnSungOrDanced() || (HasOwnDeclared() && (m_pSingButton == nullptr || !m_pSingButton->IsShown()));
    if (bDrawnOnly && GetHandTile(OWN_SEAT, 0) != pTile)
        return 1;
    const bool bAnyMarked = IsAnyTileMarked();
    const bool bMarked = bAnyMarked && IsMarkedTile(*pTile);
    // May be null, so the cases that read the mouse movement test it first.
    const engine::InputState* pInput = event.BorrowInput();
    switch (event.nCode)
    {
    case CMahjongTile::CMD_MJ_TILE_ENTER:
        pTile->SetAlpha(HOVER_ALPHA);
        pTile->Invalidate();
        SetCursorShape(engine::CursorObject::KEY_HAND);
        PlaySound("SndDe");
        return 1;
    case CMahjongTile::CMD_MJ_TILE_LEAVE:
        pTile->SetAlpha(FULL_ALPHA);
        pTile->Invalidate();
        SetCursorShape(engine::CursorObject::KEY_NORMAL);
        return 1;
    case CMahjongTile::CMD_MJ_TILE2_ENTER:
        return PressHandTile(*pTile, bMarked, bAnyMarked);
    case CMahjongTile::CMD_MJ_TILE2_LEAVE:
        // A raised tile moving away from under a still cursor stays raised.
        if (pInput == nullptr || (pInput->dx == 0 && pInput->dy == 0))
            return 0;
        if (bMarked)
            return 1;
        pTile->m_bRaisedA = 0;
        pTile->UpdateLayout();
        SetCursorShape(engine::CursorObject::KEY_NORMAL);
        PlaySound("SndDe");
        return 1;
    case CMD_MJ_TILE_GANG_CHOICE:
        OnGangChoiceClicked(pTile);
        return 1;
    case CMD_MJ_TILE_CHI_CHOICE:
        OnChiChoiceClicked(pTile);
        return 1;
    case CMD_MJ_TILE_CLICK:
        OnHandTileClicked(pTile);
        return 1;
    case CMahjongTile::CMD_MJ_TILE_RDOWN:
        OnHandTileRightDown(pTile);
        return 1;
    case CMahjongTile::CMD_MJ_TILE_RDRAG:
        if (pInput != nullptr)
            OnHandTileRightDrag(pTile, *pInput);
        return 1;
    case CMahjongTile::CMD_MJ_TILE_RUP:
        OnHandTileRightUp(pTile);
        return 1;
    default:
        return 1;
    }
}

// Raises the tile under the cursor. With no tile marked for showing, the others are lowered first
// so that one stands up at a time; once a mark is set, tiles already raised are left as they are.
int CVariantMainView::PressHandTile(CMahjongTile& tile, bool bMarked, bool bAnyMarked)
{
    if (tile.m_bRaisedA != 0)
        return 0;
    // A tile chosen to be shown stays down.
    if (bMarked)
        return 1;
    if (!bAnyMarked)
    {
        for (i32 i = 0; i < MAX_HAND; ++i)
        {
            CMahjongTile* pOther = GetHandTile(OWN_SEAT, i);
            if (pOther == nullptr || pOther == &tile || pOther->m_bRaisedA == 0)
                continue;
            pOther->m_bRaisedA = 0;
            pOther->UpdateLayout();
        }
    }
    tile.m_bRaisedA = 1;
    tile.UpdateLayout();
    SetCursorShape(engine::CursorObject::KEY_HAND);
    PlaySound("SndDe");
    return 1;
}

bool CVariantMainView::IsAnyTileMarked() const
{
    return std::any_of(m_bShowSelected.begin(), m_bShowSelected.begin() + MAX_HAND,
                       [](i32 b) { return b != 0; });
}

// Marks are kept by hand place, not by tile, so the tile at each marked place is fetched and
// compared by id. Marks must therefore be cleared when the hand is rearranged, or they would point
// at other tiles.
bool CVariantMainView::IsMarkedTile(const CMahjongTile& tile) const
{
    for (i32 i = 0; i < MAX_HAND; ++i)
    {
        const CMahjongTile* pPlace = GetHandTile(OWN_SEAT, i);
        if (m_bShowSelected[static_cast<std::size_t>(i)] != 0 && pPlace != nullptr &&
            pPlace->m_nTileId == tile.m_nTileId)
            return true;
    }
    return false;
}

void CVariantMainView::SetCursorShape(i32 nShape)
{
    if (m_pCursor != nullptr)
        m_pCursor->UseCursor(nShape);
}
