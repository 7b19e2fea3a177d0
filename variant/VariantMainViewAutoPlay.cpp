// The variant's auto-play: the weights of the discard heuristic from the game ini, the heuristic
// read from the view's sprites, and the step that answers what the table offers in the variant's
// order or throws for the player.
#include "engine/objects/widgets/Button.h"
#include "host/Profile.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/GameFrameApp.h"
#include "rules/tiles/TileFunctions.h"
#include "variant/VariantMainView.h"

#include <array>
#include <string>
#include <string_view>

namespace
{

constexpr std::string_view AI_SECTION = "AI";

struct WeightKey
{
    std::string_view name;
    // A pointer to member lets one loop read the default from a DiscardWeights and store the ini's
    // value back into the same field.
    i32 DiscardWeights::*pValue;
};

// A new weight needs a row here, and also a line in LoadAIWeights and a place in GetAIWeights,
// because both copy the fields one by one.
constexpr std::array<WeightKey, 5> WEIGHT_KEYS = {{
    {"weight_shape", &DiscardWeights::nShape},
    {"weight_Shun", &DiscardWeights::nShun},
    {"weight_Jiang", &DiscardWeights::nJiang},
    {"weight_PnPn", &DiscardWeights::nPnPn},
    {"weight_use", &DiscardWeights::nUse},
}};

// A button that was not created counts as not offered, so callers need no null check of their own.
[[nodiscard]] bool IsShownAndEnabled(const engine::Button* pButton)
{
    return pButton != nullptr && pButton->IsShown() && pButton->IsInteractive();
}

// A sprite on the table (its placed flag exactly 1), standing in the hand or laid down.
[[nodiscard]] bool IsPlaced(const CMahjongTile* pTile)
{
    return pTile != nullptr && pTile->m_bShown == 1;
}

} // namespace

void CVariantMainView::LoadAIWeights()
{
    // Nothing writes the section: it is edited by hand, and a missing key keeps its default.
    const CGameFrameApp* pApp = GetFrameApp();
    const std::string ini = pApp != nullptr ? pApp->GetGameIniPath() : std::string();
    // The defaults come from DiscardWeights itself: each read passes the field's current value as
    // the fallback for a missing key.
    DiscardWeights weights;
    for (const WeightKey& key : WEIGHT_KEYS)
        weights.*key.pValue = host::GetProfileInt(AI_SECTION, key.name, weights.*key.pValue, ini);
    m_nWeightShape = weights.nShape;
    m_nWeightShun = weights.nShun;
    m_nWeightJiang = weights.nJiang;
    m_nWeightPnPn = weights.nPnPn;
    m_nWeightUse = weights.nUse;
}

DiscardWeights CVariantMainView::GetAIWeights() const
{
    // The braces fill DiscardWeights by position, so this order must follow the order of its
    // fields.
    return {m_nWeightShape, m_nWeightShun, m_nWeightJiang, m_nWeightPnPn, m_nWeightUse};
}

// ---------------------------------------------------------------------------------------------
// The discard heuristic

DiscardInputs CVariantMainView::ReadDiscardInputs() const
{
    DiscardInputs inputs;
    const u32 nFlags = GetRuleFlags();
    const auto faceOf = [nFlags](const CMahjongTile& tile) { return GetTileFace(tile.m_nTileId, nFlags); };
    for (i32 i = 0; i < MAX_HAND; ++i)
    {
        // A candidate keeps the index of its hand place, so a chosen slot can be used as a place.
        // Jokers are left out and their entry keeps its initial value, so they are not put forward
        // for discard.
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (pTile != nullptr && pTile->m_bOccupied != 0 && pTile->m_bShown != 0 &&
            IsJokerTile(pTile->m_nTileId) == 0)
            inputs.candidates[static_cast<std::size_t>(i)] = pTile->m_nTileId;
    }
    // What every seat shows: its face-up discards and its laid-down tiles.
    for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
    {
        // The view's sprites are held by seat, so each chair is translated first; a chair without
        // a seat on the screen has nothing to read.
        const i32 nSeat = ChairToSeat(nChair);
        if (!IsScreenSeat(nSeat))
            continue;
        for (i32 i = 0; i < DISCARD_COUNT; ++i)
        {
            const CMahjongTile* pTile = GetDiscardTile(nSeat, i);
            if (pTile != nullptr && pTile->m_bShown != 0 && pTile->m_bFaceUp != 0)
                inputs.SeeFace(faceOf(*pTile));
        }
        for (i32 i = 0; i < HAND_SLOTS; ++i)
        {
            const CMahjongTile* pTile = GetHandTile(nSeat, i);
            // A placed sprite with the occupied flag at 0 is a laid-down tile. The own seat passes
            // through here too, when it is on the screen.
            if (IsPlaced(pTile) && pTile->m_bOccupied == 0)
                inputs.SeeFace(faceOf(*pTile));
        }
    }
    for (i32 i = 0; i < HAND_SLOTS; ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsPlaced(pTile))
            continue;
        // The own standing tiles are seen only by me, so they are counted here and not in the loop
        // above. The own laid-down tiles were counted there, so here they only add to the meld
        // suits; a second SeeFace would count them twice.
        if (pTile->m_bOccupied == 1)
            inputs.SeeFace(faceOf(*pTile));
        else if (pTile->m_bOccupied == 0)
            inputs.AddMeldFace(faceOf(*pTile));
    }
    return inputs;
}

i32 CVariantMainView::ChooseDiscardSlot()
{
    // The sprites are read once, so all slots are scored against the same table. Each score is for
    // the hand that remains without that slot's tile.
    const DiscardInputs inputs = ReadDiscardInputs();
    return ChooseScoredSlot(
        inputs.candidates, [&](i32 nSlot)
        { return ScoreRemainingHand(inputs.candidates, inputs.unseen, inputs.meldSuits, nSlot); });
}

i32 CVariantMainView::ScoreRemainingHand(std::span<const i32, DISCARD_SLOTS> candidates,
                                         std::span<const i32, DISCARD_FACES> unseen,
                                         std::span<const i32, DISCARD_MELD_SUITS> meldSuits, i32 nExcluded)
{
    // The leading colons reach the free function; without them the name would resolve to this
    // member, which takes no weights or flags.
    return ::ScoreRemainingHand(candidates, unseen, meldSuits, nExcluded, GetAIWeights(), GetRuleFlags());
}

// ---------------------------------------------------------------------------------------------
// The auto-play step

void CVariantMainView::AutoPlayStep()
{
    if (IsLookingOn())
        return;
    const auto bEnabled = [this](i32 nKind) { return IsClaimButtonEnabled(nKind) != 0; };
    // The declaration's pass button is not one of the claim buttons, so it is checked separately
    // and also lets the step run outside an own turn.
    const bool bDeclareOffer = IsShownAndEnabled(m_pDeclarePassButton);
    // Neither an own turn nor anything to answer: the ticks wait.
    if (GetClockDirection() != OWN_DIRECTION && !bEnabled(CLAIM_PASS) && !bEnabled(CLAIM_HU) &&
        !bEnabled(CLAIM_GANG) && !bDeclareOffer)
        return;
    // Ticks count only while there is something to do. With a delay of 3, two calls return below
    // and the third acts.
    ++m_autoPlayTicks;
    if (static_cast<u32>(m_autoPlayTicks) < static_cast<u32>(m_autoPlayDelay))
        return;
    m_autoPlayTicks = 0;
    // A declaration offer comes before the claims and uses up the whole step when it is answered.
    if (AnswerDeclarationOffer())
        return;
    // A win first, then a kong, then a pass; auto-play never claims peng or chi.
    if (bEnabled(CLAIM_HU))
    {
        OnHuButton();
        return;
    }
    if (bEnabled(CLAIM_GANG) && bEnabled(CLAIM_PASS))
    {
        OnGangButton();
        return;
    }
    // A kong without a pass beside it is taken only with a drawn tile in hand. AutoKong tries
    // first and the button's path is the fallback when it returns 0; either way the step ends
    // without a throw.
    if (bEnabled(CLAIM_GANG) && HasDrawnTile(OWN_SEAT) != 0)
    {
        if (AutoKong() == 0)
            OnGangButton();
        return;
    }
    if (bEnabled(CLAIM_PASS))
    {
        OnPassButton();
        return;
    }
    // Reached only when no claim above was taken, so a throw cannot overtake an open win or pass.
    if (HasDrawnTile(OWN_SEAT) != 0)
        AutoThrow();
}

bool CVariantMainView::AnswerDeclarationOffer()
{
    // While tian jiao is pending the step is always used up, even with the button hidden, so
    // nothing is claimed or thrown before the answers are in. Auto-play declines with 0.
    if (GetPendingClaim() == PENDING_TIAN_JIAO)
    {
        if (m_pTianJiaoButton != nullptr && m_pTianJiaoButton->IsShown())
            SendTianJiao(0);
        return true;
    }
    // False hands the step back to the claims in AutoPlayStep.
    if (!IsShownAndEnabled(m_pDeclarePassButton) || HasOwnSungOrDanced())
        return false;
    ClearShowSelection();
    if (IsShownAndEnabled(m_pSingButton))
        OnSingButton();
    else
        OnDeclarePass();
    return true;
}

void CVariantMainView::AutoThrow()
{
    // The hand is not scored here: a flower goes first, otherwise the first playable place. A
    // flower is replaced and not discarded.
    const i32 nPlace = FindAutoThrowPlace();
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    if (pTile != nullptr && IsFlowerTile(pTile->m_nTileId) != 0)
        static_cast<void>(DoFlowerReplace(nPlace));
    else
        static_cast<void>(DiscardTile(nPlace));
}

i32 CVariantMainView::FindAutoThrowPlace() const
{
    return CountHandFlowers() > 0 ? FindFirstHandFlower() : FindFirstPlayablePlace();
}
