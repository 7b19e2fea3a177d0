// The declarations: tian jiao offered after the deal and every chair's answer; a discard that
// leaves a ready hand thrown as a dance with the choice of sing, dance by hand, dance with the
// tiles chosen for the player, or neither; the confirming throw that marks the declaration; the
// play of a declared chair by itself; every chair's labels.
#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/ResultCodes.h"
#include "variant/HandJudge.h"
#include "variant/VariantConnection.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

constexpr double DECLARE_BUTTON_DEPTH = 11.0;
constexpr double LABEL_DEPTH = 52001.0;
// A label pops up above everything while it plays.
constexpr double LABEL_RISE = 60001.0;
// GrowStep divides by this, so a label of any size grows in about the same number of steps.
constexpr i32 LABEL_GROW_STEPS = 8;
// From the full alpha of 1.0 that PlayLabel sets, this takes about 56 steps to reach 0.
constexpr double LABEL_FADE_STEP = -0.018;
// The label points' gap from the play area's edges.
constexpr i32 LABEL_GAP = 35;
// The answers of 229810, chairs 0-3.
constexpr std::size_t TIAN_JIAO_ANSWER_BYTE = 24;
// One chair with this answer keeps the whole offer open in OnTianJiaoNotify.
constexpr i32 ANSWER_PENDING = -1;
constexpr i32 ANSWER_DECLARED = 1;
// The tian-jiao offer's time when the server names none, and its delay: two seconds past it.
constexpr i32 TIAN_JIAO_SECONDS_DEFAULT = 10;
constexpr u32 TIAN_JIAO_DELAY_UNIT_MS = 200;
// The server's reminder when the countdown has run out, every tenth tick after it.
constexpr i32 TIME_OUT_PERIOD = 10;
constexpr i32 LAST_CLAIM_KIND = 9;
// Each label name is used twice, to create the picture and to look up its size when it plays, so
// both must come from the same constant.
constexpr const char* TIAN_JIAO_LABEL = "天叫";
constexpr const char* SING_LABEL = "唱歌";
constexpr const char* DANCE_LABEL = "跳舞";

struct DeclareControl
{
    const char* pPicture;
    u32 nCommand;
};

// Tolerates a button that could not be created.
void SetEnabled(engine::Button* pButton, bool bEnable)
{
    if (pButton != nullptr)
        pButton->Enable(bEnable ? engine::Toggle::On : engine::Toggle::Off);
}

// (5t + 10) steps of 200 ms, worked out wide: a time the server names past any real wait must not
// wrap round to a delay of a second or two.
[[nodiscard]] u32 TianJiaoDelayMs(i32 nSeconds)
{
    // For 10 seconds this gives (50 + 10) * 200 = 12000 ms. In 32 bits, 4294968 seconds would wrap
    // to 2704 ms; here it is cut to the largest u32. The argument must not be negative, since the
    // cast would make it huge; OfferTianJiao passes only positive values.
    const u64 nMs = (5 * static_cast<u64>(nSeconds) + 10) * TIAN_JIAO_DELAY_UNIT_MS;
    return static_cast<u32>(std::min<u64>(nMs, std::numeric_limits<u32>::max()));
}

[[nodiscard]] i32 GrowStep(double fSize)
{
    // Rounds up so that growth from 1 ends within the steps: a width of 100 gives 99 / 8 = 12.375,
    // so 13 a step. The floor of 1 keeps a picture of size 0 or 1 from getting a step of zero.
    return std::max(1, static_cast<i32>(std::ceil((fSize - 1.0) / LABEL_GROW_STEPS)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls

void CVariantMainView::CreateDeclareControls()
{
    const auto makeButton = [this](const DeclareControl& control)
    {
        // The event carries this view's id and the command, which is how a press finds its way
        // back to the view.
        engine::Button* pButton = CreateButton(
            control.pPicture, engine::MakeEngineEvent(GetId(), control.nCommand), nullptr, 0, 0, 0);
        if (pButton != nullptr)
        {
            pButton->SetZ(DECLARE_BUTTON_DEPTH);
            pButton->Hide();
        }
        return pButton;
    };
    const auto makePictures =
        [this](const char* pName, std::array<engine::ImagePrimitive*, SEAT_COUNT>& pictures)
    {
        // Taken by reference to the pointer, so the loop fills the member array itself. There is
        // one picture for each chair.
        for (engine::ImagePrimitive*& pPicture : pictures)
        {
            pPicture = CreateImage(FindResource(pName, 0));
            if (pPicture != nullptr)
                pPicture->SetZ(LABEL_DEPTH);
        }
    };
    m_pTianJiaoButton = makeButton({"btn_tianjiao", CMD_VAR_TIANJIAO});
    m_pTianJiaoPassButton = makeButton({"btn_guo", CMD_VAR_TIANJIAO_PASS});
    makePictures(TIAN_JIAO_LABEL, m_pTianJiaoLabel);
    makePictures("天叫小", m_pTianJiaoMark);
    m_bChoiceReset = 0;
    m_pSingButton = makeButton({"btn_changge", CMD_VAR_CHANGGE});
    m_pDeclarePassButton = makeButton({"btn_guo", CMD_VAR_CHANGGE_PASS});
    makePictures(SING_LABEL, m_pSingLabel);
    makePictures("唱歌小", m_pSingMark);
    makePictures(DANCE_LABEL, m_pDanceLabel);
    makePictures("跳舞小", m_pDanceMark);
    m_bChoiceShown = 0;
    m_pDanceAutoButton = makeButton({"btn_tiaowu_auto", CMD_VAR_TIAOWU_AUTO});
    m_pDanceHandButton = makeButton({"btn_tiaowu_shouxuan", CMD_VAR_TIAOWU_MANUAL});
}

// An unknown value gives nullptr, as does a button whose creation failed, so callers must check
// the result.
engine::Button* CVariantMainView::GetDeclareButton(DeclareButton button) const
{
    switch (button)
    {
    case DECLARE_TIAN_JIAO:
        return m_pTianJiaoButton;
    case DECLARE_TIAN_JIAO_PASS:
        return m_pTianJiaoPassButton;
    case DECLARE_SING:
        return m_pSingButton;
    case DECLARE_PASS:
        return m_pDeclarePassButton;
    case DECLARE_DANCE_AUTO:
        return m_pDanceAutoButton;
    case DECLARE_DANCE_HAND:
        return m_pDanceHandButton;
    default:
        return nullptr;
    }
}

engine::ImagePrimitive* CVariantMainView::GetTianJiaoLabel(i32 nChair) const
{
    // The label arrays are indexed by chair and not by screen seat; a chair outside the game gives
    // nullptr and never reaches the index.
    return IsGameChair(nChair) ? m_pTianJiaoLabel[static_cast<std::size_t>(nChair)] : nullptr;
}

engine::ImagePrimitive* CVariantMainView::GetSingLabel(i32 nChair) const
{
    return IsGameChair(nChair) ? m_pSingLabel[static_cast<std::size_t>(nChair)] : nullptr;
}

engine::ImagePrimitive* CVariantMainView::GetDanceLabel(i32 nChair) const
{
    return IsGameChair(nChair) ? m_pDanceLabel[static_cast<std::size_t>(nChair)] : nullptr;
}

void CVariantMainView::ShowDeclareButtons(std::span<engine::Button* const> buttons, bool bShow)
{
    for (engine::Button* pButton : buttons)
        SetShownAndInvalidate(pButton, bShow);
}

void CVariantMainView::ShowDeclareChoice()
{
    ShowDeclareButtons(ChoiceButtons(), true);
    SetEnabled(m_pSingButton, true);
    SetEnabled(m_pDanceAutoButton, true);
    // Enabled once a selection carries the wait.
    SetEnabled(m_pDanceHandButton, false);
    SetEnabled(m_pDeclarePassButton, true);
    // The claim bar gives way to the choice. HideDeclareChoice brings it back, so the two calls
    // belong together.
    ShowClaimBar(0);
}

void CVariantMainView::HideDeclareChoice()
{
    ShowDeclareButtons(ChoiceButtons(), false);
    ShowClaimBar(1);
}

// ---------------------------------------------------------------------------------------------
// Tian jiao

void CVariantMainView::OfferTianJiao()
{
    // Every answer came while the deal was laid out (an onlooker's table): nothing is open.
    if (m_bTianJiaoDone != 0)
        return;
    // The window stays open until SendTianJiao has an answer the server accepted.
    m_turnState.bClaimWindow = 1;
    // Without game data, or with a word of zero or less, the default of 10 seconds applies, so the
    // delay below is always worked out from a positive time.
    const i32 nWord = GetVariantData() != nullptr ? GetVariantData()->GetStateWord41() : 0;
    const i32 t = nWord > 0 ? nWord : TIAN_JIAO_SECONDS_DEFAULT;
    StartCountdown(t);
    SetClockDirection(0);
    SetPendingClaim(PENDING_TIAN_JIAO);
    // An offer made again drops the earlier delay first, otherwise two timeouts could fire for one
    // offer.
    CancelAction(m_nTianJiaoDelay);
    const engine::EngineEvent timeout = engine::MakeEngineEvent(GetId(), CMD_VAR_TIANJIAO_TIMEOUT);
    m_nTianJiaoDelay = StartDelay(TianJiaoDelayMs(t), &timeout);
    // An onlooker sees the clock and the pending state, but has no hand to judge and sends no
    // answer.
    if (IsLookingOn())
        return;
    SortHand();
    std::vector<i32> hand;
    // Only valid own places are read, so the sprite lookup in the loop relies on IsValidOwnPlace
    // having checked the place.
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
        if (IsValidOwnPlace(i))
            hand.push_back(GetHandTile(OWN_SEAT, i)->m_nTileId);
    CHandJudge judge(MyChair());
    // A hand that is not ready cannot declare: it is declined at once for the player and the
    // buttons are never shown.
    if (!judge.IsReady(CHandJudge::CountsOf(hand)))
    {
        SendTianJiao(0);
        return;
    }
    SetShownAndInvalidate(m_pTianJiaoButton, true);
    SetShownAndInvalidate(m_pTianJiaoPassButton, true);
}

void CVariantMainView::SendTianJiao(i32 nChoice)
{
    CGameFrameApp* pApp = GetFrameApp();
    auto* pConnection = dynamic_cast<CVariantConnection*>(pApp != nullptr ? pApp->GetConnection() : nullptr);
    if (IsLookingOn() || pConnection == nullptr)
        return;
    TianJiaoRecord record;
    record.head = MyRequestHead();
    record.nChoice = static_cast<u32>(nChoice);
    TianJiaoRecord reply;
    std::string text;
    u32 nResult = 0;
    // Both the call and the server's result must succeed. Otherwise the window, the buttons and
    // the timeout stay as they are, so the offer can still be answered.
    if (!pConnection->SendTianJiao(text, REQ_TIAN_JIAO, record, reply, nResult) || nResult != ERR_OK)
        return;
    // Only the own part is closed here. The pending claim stays until OnTianJiaoNotify has the
    // answers of all chairs.
    m_turnState.bClaimWindow = 0;
    SetShownAndInvalidate(m_pTianJiaoButton, false);
    SetShownAndInvalidate(m_pTianJiaoPassButton, false);
    // The answer stands: no late "too late" may contradict it.
    CancelAction(m_nTianJiaoDelay);
    m_nTianJiaoDelay = 0;
}

void CVariantMainView::OnTianJiaoNotify(std::span<const u8> record)
{
    CVariantGameData* pData = GetVariantData();
    // A record that is too short is dropped whole, before any answer is read or any flag changed.
    if (pData == nullptr || record.size() < TIAN_JIAO_CHANCE_BYTES)
        return;
    bool bAllKnown = true;
    for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
    {
        i32 nAnswer = 0;
        // The four answers lie at bytes 24, 28, 32 and 36. They are copied out because a byte
        // buffer need not be aligned for an i32.
        std::memcpy(&nAnswer, record.data() + TIAN_JIAO_ANSWER_BYTE + 4 * static_cast<std::size_t>(nChair),
                    sizeof(nAnswer));
        // The flag is a reference into the game data and also guards against repeats: a later
        // notice with the same answer does not play the label again.
        i32& nFlag = pData->TianJiaoFlags()[static_cast<std::size_t>(nChair)];
        if (nAnswer == ANSWER_PENDING)
            bAllKnown = false;
        // An answer that is neither pending nor declared counts as known but shows nothing.
        if (nAnswer != ANSWER_DECLARED || nFlag != 0)
            continue;
        nFlag = 1;
        if (nChair == MyChair())
            RevealShownTiles();
        PlayTianJiaoLabel(nChair);
        if (auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(ChairToSeat(nChair))))
            pBoard->ShowTianJiaoIcon();
    }
    // Declarations are shown as they come in, but play starts only once no chair is pending.
    if (!bAllKnown)
        return;
    // From here on OfferTianJiao returns at once, which covers an offer that is scheduled after
    // the last answer.
    m_bTianJiaoDone = 1;
    SetShownAndInvalidate(m_pTianJiaoButton, false);
    SetShownAndInvalidate(m_pTianJiaoPassButton, false);
    SetPendingClaim(0);
    StartCountdown(GetThrowWait());
    OnTurnChanged();
    ResetControls();
}

// ---------------------------------------------------------------------------------------------
// Sing and dance

i32 CVariantMainView::SendDanceThrow(i32 nPlace)
{
    // After singing or dancing, an open win or kong has to be answered before a tile may be
    // thrown.
    const bool bDecides = HasOwnSungOrDanced() &&
                          (IsClaimButtonEnabled(CLAIM_HU) != 0 || IsClaimButtonEnabled(CLAIM_GANG) != 0);
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    if (bDecides || pTile == nullptr || HasDrawnTile(OWN_SEAT) == 0)
        return 0;
    const i32 nTile = pTile->m_nTileId;
    // A tile that never left is not shown thrown.
    if (SendTiaowu(nTile) != 0)
        return 0;
    // The tile is kept until the player chooses; OnSingButton and OnDeclarePass hand it to
    // ConfirmDeclaration, and -1 means none is waiting.
    m_nDanceTile = nTile;
    HideClaimButtons(0);
    PlaySound("SndThrow");
    m_turnState.bJustDrew = 0;
    // The pending claim tells ConfirmDeclaration what to mark. Left as it is, the throw counts as
    // a dance; OnSingButton changes it to a sing and OnDeclarePass clears it.
    SetPendingClaim(PENDING_DANCE);
    PlayTileVoice(OWN_SEAT, nTile);
    ShowThrownTile(OWN_SEAT, nTile);
    RevealShownTiles();
    RedrawSeatTiles(OWN_SEAT);
    ShowDeclareChoice();
    return 1;
}

u32 CVariantMainView::SendTiaowu(i32 nTileId)
{
    CGameFrameApp* pApp = GetFrameApp();
    auto* pConnection = dynamic_cast<CVariantConnection*>(pApp != nullptr ? pApp->GetConnection() : nullptr);
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    // Only the announcement of the dance goes out here. The throw itself follows from
    // ConfirmDeclaration through SendThrowRecord.
    std::string text;
    return pConnection->SendTiaoWu(text, MakeThrowRecord(nTileId, THROW_KIND_TIAOWU));
}

void CVariantMainView::OnSingButton()
{
    m_bShowSelected.fill(0);
    RevealShownTiles();
    RedrawSeatTiles(OWN_SEAT);
    SetPendingClaim(0);
    MarkSingableTiles();
    RedrawSeatTiles(OWN_SEAT);
    // Must be set before ConfirmDeclaration runs, which reads it to mark a sing and not a dance.
    SetPendingClaim(PENDING_SING);
    // The claims offered now are remembered; their buttons go while the sing is thrown.
    for (i32 nKind = CLAIM_PENG; nKind <= CLAIM_PASS; ++nKind)
        m_claimOptions[static_cast<std::size_t>(nKind - 1)].bOffered = IsClaimButtonEnabled(nKind);
    // A second loop, so that every button's state is stored before the first one is hidden.
    for (i32 nKind = CLAIM_PENG; nKind <= CLAIM_PASS; ++nKind)
        ShowClaimButton(nKind, 0);
    HideDeclareChoice();
    static_cast<void>(ConfirmDeclaration(m_nDanceTile));
}

void CVariantMainView::OnDeclarePass()
{
    m_bShowSelected.fill(0);
    // With nothing pending, ConfirmDeclaration sends the tile as a plain throw and marks no
    // declaration.
    SetPendingClaim(0);
    RevealShownTiles();
    RedrawSeatTiles(OWN_SEAT);
    // Without a waiting tile, passing only clears the selection and sends nothing.
    if (m_nDanceTile != -1)
        static_cast<void>(ConfirmDeclaration(m_nDanceTile));
}

i32 CVariantMainView::ConfirmDeclaration(i32 nTileId)
{
    // The same rule as in SendDanceThrow, checked again because a win or kong may have been
    // offered since; a tile of -1 ends here too.
    if (nTileId < 0 || (HasOwnSungOrDanced() &&
                        (IsClaimButtonEnabled(CLAIM_HU) != 0 || IsClaimButtonEnabled(CLAIM_GANG) != 0)))
        return 0;
    // Only a throw the server took is a throw: the choice stays open otherwise.
    if (SendThrowRecord(nTileId) != ERR_OK)
        return 0;
    // Cleared once the server took the throw, so another press cannot send the same tile twice.
    m_nDanceTile = -1;
    HideClaimButtons(0);
    PlaySound("SndThrow");
    TurnClockToChair(OWN_DIRECTION, GetNextChair(MyChair()));
    PlayTileVoice(OWN_SEAT, nTileId);
    HideDeclareChoice();
    // Read before the pending claim is cleared below; with the order turned round, neither
    // declaration would ever be marked.
    if (GetPendingClaim() == PENDING_SING)
        MarkOwnSing();
    else if (GetPendingClaim() == PENDING_DANCE)
        MarkOwnDance();
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    // The tile is out, so the clock now runs for the claims on it and not for a throw.
    StartCountdown(GetClaimWait());
    InsertDrawnTile(OWN_SEAT);
    RevealShownTiles();
    return 1;
}

i32 CVariantMainView::SendThrowKind(i32 nPlace)
{
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    if ((HasOwnSungOrDanced() &&
         (IsClaimButtonEnabled(CLAIM_HU) != 0 || IsClaimButtonEnabled(CLAIM_GANG) != 0)) ||
        pTile == nullptr || HasDrawnTile(OWN_SEAT) == 0)
        return 0;
    const i32 nTile = pTile->m_nTileId;
    // A throw by this way is no declaration, so a tile still waiting for a choice is forgotten,
    // even when the send then fails.
    m_nDanceTile = -1;
    if (SendThrowRecord(nTile) != ERR_OK)
        return 0;
    ShowOwnThrow(nTile);
    return 1;
}

void CVariantMainView::MarkOwnSing()
{
    RevealShownTiles();
    // The declaration is kept in the game data by chair, while the voice and the board below go by
    // seat.
    if (CVariantGameData* pData = GetVariantData(); pData != nullptr && IsGameChair(MyChair()))
        pData->SangFlags()[static_cast<std::size_t>(MyChair())] = 1;
    PlaySingLabel(MyChair());
    PlayActionVoice(OWN_SEAT, "changge");
    if (auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(OWN_SEAT)))
        pBoard->ShowSingIcon();
    HideDeclareChoice();
}

void CVariantMainView::MarkOwnDance()
{
    RevealShownTiles();
    if (CVariantGameData* pData = GetVariantData(); pData != nullptr && IsGameChair(MyChair()))
        pData->DanceFlags()[static_cast<std::size_t>(MyChair())] = 1;
    PlayDanceLabel(MyChair());
    PlayActionVoice(OWN_SEAT, "tiaowu");
    if (auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(OWN_SEAT)))
        pBoard->ShowDanceIcon();
    HideDeclareChoice();
    // The one step a dance has beyond what MarkOwnSing does: the shown tiles are placed anew.
    PlaceShownTiles();
}

// ---------------------------------------------------------------------------------------------
// A declared chair's play

void CVariantMainView::OnTimerTick()
{
    // Three cases follow: above zero the clock runs, at zero the overtime is counted, and below
    // zero nothing happens.
    const i32 nCountdown = GetCountdown();
    // Undeclared, the mahjong view's tick plays for me when auto-play is on.
    if (nCountdown > 0 && (IsLookingOn() || !HasOwnDeclared()))
    {
        CMahjongView::OnTimerTick();
        return;
    }
    if (nCountdown > 0)
    {
        // Starts the overtime afresh, so that the next expiry is reported again.
        m_overtimeTicks = 0;
        TickClock();
        AutoActDeclared();
        return;
    }
    if (nCountdown < 0)
        return;
    // Reported on the first tick at zero only, because the count is raised right after it.
    if (m_overtimeTicks == 0)
        OnCountdownExpired();
    ++m_overtimeTicks;
    // The count is already raised, so the message goes out on ticks 10, 20, 30 and so on, and not
    // on the first.
    if (m_overtimeTicks % TIME_OUT_PERIOD == 0)
        static_cast<void>(SendGameMessage(GAME_MESSAGE_TIME_OUT, {}, 0));
}

void CVariantMainView::AutoActDeclared()
{
    if (IsLookingOn() || !HasOwnDeclared())
        return;
    const bool bHu = IsClaimButtonEnabled(CLAIM_HU) != 0;
    const bool bGang = IsClaimButtonEnabled(CLAIM_GANG) != 0;
    const bool bPass = IsClaimButtonEnabled(CLAIM_PASS) != 0;
    // Outside an own turn and without a claim the tick is not counted, so the delay is measured
    // from the moment there is something to do.
    if (GetClockDirection() != OWN_DIRECTION && !bHu && !bGang && !bPass)
        return;
    // The counter is raised before the comparison: with a delay of 3, the third tick acts.
    // AutoPlayStep uses the same counter.
    if (++m_autoPlayTicks < m_autoPlayDelay)
        return;
    m_autoPlayTicks = 0;
    // The first match wins: a win, a kong, a pass, and only then a throw, which needs a drawn
    // tile.
    if (bHu)
        OnHuButton();
    else if (bGang)
        OnGangButton();
    else if (bPass)
        OnPassButton();
    else if (HasDrawnTile(OWN_SEAT) != 0)
    {
        // The place found here only decides whether a flower is replaced. Otherwise a declared
        // chair throws from place 0, the drawn place, and leaves its standing tiles as they are.
        const i32 nPlace = CountHandFlowers() > 0 ? FindFirstHandFlower() : ChooseDiscardSlot();
        const CMahjongTile* pTile = nPlace >= 0 ? GetHandTile(OWN_SEAT, nPlace) : nullptr;
        if (pTile != nullptr && IsFlowerTile(pTile->m_nTileId) != 0)
            static_cast<void>(DoFlowerReplace(nPlace));
        else
            static_cast<void>(DiscardTile(0));
    }
}

void CVariantMainView::ResetControls()
{
    if (!IsLookingOn())
    {
        ShowDeclareButtons(ChoiceButtons(), m_bChoiceShown == 1);
        m_bChoiceReset = 1;
        m_bChoiceShown = 1;
    }
    OnTurnChanged();
    RestoreFlowers();
    RestoreClock();
    UpdateGameInfo(1);
    StartClock();
}

void CVariantMainView::HideClaimButtons(i32 bEnable)
{
    // The flag goes straight on to ShowClaimButton: the callers here pass 0 to hide the buttons.
    for (i32 nKind = CLAIM_PENG; nKind <= LAST_CLAIM_KIND; ++nKind)
        ShowClaimButton(nKind, bEnable);
}

void CVariantMainView::OnWinChance(const WinChanceNotice& notice)
{
    // The base view sets up the buttons first; the pass button is taken away afterwards, so that
    // its setup cannot bring it back. A declared player is thus not offered a pass on a win.
    CMahjongView::OnWinChance(notice);
    if (!IsLookingOn() && HasOwnSungOrDanced())
        ShowClaimButton(CLAIM_PASS, 0);
}

// ---------------------------------------------------------------------------------------------
// Labels

void CVariantMainView::PlayTianJiaoLabel(i32 nChair)
{
    PlayLabel(m_pTianJiaoLabel, TIAN_JIAO_LABEL, nChair);
}

void CVariantMainView::PlaySingLabel(i32 nChair)
{
    PlayLabel(m_pSingLabel, SING_LABEL, nChair);
}

void CVariantMainView::PlayDanceLabel(i32 nChair)
{
    PlayLabel(m_pDanceLabel, DANCE_LABEL, nChair);
}

void CVariantMainView::PlayLabel(const std::array<engine::ImagePrimitive*, SEAT_COUNT>& labels,
                                 const char* pPicture, i32 nChair)
{
    // The label is picked by chair, but its position further down by the seat that chair has on
    // the screen.
    engine::ImagePrimitive* pLabel = IsGameChair(nChair) ? labels[static_cast<std::size_t>(nChair)] : nullptr;
    if (pLabel == nullptr)
        return;
    engine::Point point;
    GetLabelPoint(point, ChairToSeat(nChair));
    pLabel->MoveTo(point.x, point.y);
    // The last play left the label faded out, so a label played again must start from full alpha.
    pLabel->SetAlpha(1.0);
    // Gives 52001 + 60001 = 112002, above the depth the labels are created with.
    pLabel->SetZ(LABEL_DEPTH + LABEL_RISE);
    const engine::ResourceRecord picture = FindResource(pPicture, 0);
    const auto w = static_cast<double>(picture.width);
    const auto h = static_cast<double>(picture.height);
    // It grows from a point to its picture, then fades away.
    static_cast<void>(BeginGroup());
    static_cast<void>(StartShowHide(pLabel, engine::Toggle::On, nullptr));
    // Runs together with the showing in the first group. Each side has its own step so both finish
    // together: 100 by 40 grows by 13 and 5 a step, and each side needs 8 steps.
    static_cast<void>(StartResize(pLabel, 1, 1, static_cast<i32>(w), static_cast<i32>(h), GrowStep(w),
                                  GrowStep(h), nullptr));
    // What follows waits for the group before it, so the label does not fade while it is still
    // growing.
    static_cast<void>(NextGroup());
    static_cast<void>(StartFade(pLabel, LABEL_FADE_STEP, 0.0, 0, nullptr));
    EndGroup();
    pLabel->Invalidate();
}

void CVariantMainView::GetLabelPoint(engine::Point& point, i32 nSeat) const
{
    const SeatFrame f = GetSeatFrame();
    // Seats 0 and 2 mirror each other: one adds its offsets to the left edge, the other takes them
    // off the right. Seat 1 is measured down from the top and the own seat up from the bottom.
    switch (nSeat)
    {
    case 0:
        // The third is a whole-number division: with f.h at 40, the two terms add 40 + 13 = 53.
        point = {f.area.left + LABEL_GAP + f.m[21] + f.h + f.h / 3, f.area.top + f.H / 2};
        break;
    case 1:
        point = {f.area.left + f.W / 2, f.area.top + LABEL_GAP + f.m[23] + f.h / 2};
        break;
    case 2:
        point = {f.area.left + f.W - LABEL_GAP - f.m[27] - f.h - f.h / 3, f.area.top + f.H / 2};
        break;
    case OWN_SEAT:
        point = {f.area.left + f.W / 2, f.area.bottom - LABEL_GAP - f.h};
        break;
    default:
        // An unknown seat gets a default point, so the caller always has a defined value to move
        // to.
        point = {};
        break;
    }
}
