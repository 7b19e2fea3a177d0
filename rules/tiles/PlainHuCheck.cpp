#include "rules/tiles/PlainHuCheck.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <span>

namespace
{

constexpr i32 PLAIN_HAND_MOST_TILES = 13;
constexpr i32 PLAIN_FACE_COPIES = 4;
constexpr i32 SEVEN_PAIRS_TILES = 14;
// A pair wait sets the pair aside: six pairs are the rest of seven.
constexpr i32 SIX_PAIRS_TILES = 12;
constexpr std::size_t SUIT_PARTS = 3;
constexpr std::size_t HONOUR_PART = SUIT_PARTS;
constexpr i32 HONOUR_VALUES = FACE_DRAGON_LAST - FACE_WIND_FIRST + 1;
constexpr u32 WHOLE_HAND_SHAPE_BITS =
    HU_SEVEN_PAIRS | HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS | HU_ALL_258;
// A suit's splits merged with an empty part's: it changes nothing.
constexpr u8 EMPTY_PART_SPLITS = SUIT_SPLITS_NO_PAIR;

// The most a plain hand holds of each face: four of a suit or honour face, none of another.
constexpr std::array<u32, TILE_FACE_SLOTS> PLAIN_FACE_MAXIMA = []
{
    std::array<u32, TILE_FACE_SLOTS> maxima{};
    for (TileFace face = 1; face <= FACE_DRAGON_LAST; ++face)
    {
        const bool bSuit = face % 10 != 0 && face < FACE_HONOUR_FIRST;
        maxima[static_cast<std::size_t>(face)] = bSuit || face >= FACE_WIND_FIRST ? PLAIN_FACE_COPIES : 0;
    }
    return maxima;
}();

// What an honour's count makes with kongs: nothing, a pung, a kong, or only the pair.
constexpr std::array<u8, PLAIN_FACE_COPIES + 1> HONOUR_COUNT_SPLITS = {
    SUIT_SPLITS_NO_PAIR, 0, SUIT_SPLITS_ONE_PAIR, SUIT_SPLITS_NO_PAIR, SUIT_SPLITS_NO_PAIR};

// Two parts together: melds alone when both split so, exactly one pair when one of them gives it.
constexpr u8 MergeSplits(u8 a, u8 b)
{
    const u8 noPair = a & b & SUIT_SPLITS_NO_PAIR;
    const u8 onePair = static_cast<u8>(((a & (b >> 1)) | (b & (a >> 1))) & 1) << 1;
    return noPair | onePair;
}

bool IsPlainQuestion(u32 ruleFlags, u32 patternFlags, u32 context)
{
    return (ruleFlags & (RULE_JOKERS | RULE_HONOUR_RUNS)) == 0 &&
           (patternFlags & WHOLE_HAND_SHAPE_BITS & ~HU_SEVEN_PAIRS) == 0 &&
           (context & WHOLE_HAND_SHAPE_BITS) == 0;
}

bool IsRefused(u32 ruleFlags, u32 context)
{
    return ((ruleFlags & RULE_SELF_DRAWN_ONLY) != 0 && (context & HU_ON_DISCARD) != 0) ||
           ((ruleFlags & RULE_NO_ROB_KONG) != 0 && (context & HU_ROB_KONG) != 0);
}

// The winning tile's face when it is a suit or honour tile, as the tile functions in force read it.
std::optional<TileFace> PlainTileFace(TileId tile, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    if (callbacks.pfnIsFlowerFace != IsFlowerFace || callbacks.pfnIsHonourFace != IsHonourFace)
    {
        return std::nullopt;
    }
    const TileShape shape = callbacks.pfnGetTileShape(tile, ruleFlags);
    const i32 nValue = callbacks.pfnGetTileValue(tile, ruleFlags);
    const i32 nTop = shape == SHAPE_HONOUR ? HONOUR_VALUES : SUIT_VALUES;
    if (shape < 0 || shape > SHAPE_HONOUR || nValue < 1 || nValue > nTop)
    {
        return std::nullopt;
    }
    return shape * 10 + nValue;
}

// The splits of a suit's pattern: none when it does not split.
u8 SplitsOf(const SuitFirstSplits* pSplits)
{
    return pSplits != nullptr ? pSplits->Splits() : 0;
}

// A plain hand's size and its faces held an odd number of times.
struct PlainHandSize
{
    i32 nTiles = 0;
    i32 nOddFaces = 0;
};

// None for a hand that is not plain or holds more than PLAIN_HAND_MOST_TILES tiles.
std::optional<PlainHandSize> PlainHandSizeOf(const TileCounts& counts)
{
    // Without a branch per face, so that the loop runs on vectors; a negative count compares
    // as a large one.
    u32 nOutside = 0;
    u32 nTiles = 0;
    u32 nOdd = 0;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        const auto n = static_cast<u32>(counts[face]);
        nOutside += n > PLAIN_FACE_MAXIMA[face] ? 1 : 0;
        nTiles += n;
        nOdd += n & 1;
    }
    if (nOutside != 0 || nTiles > static_cast<u32>(PLAIN_HAND_MOST_TILES))
    {
        return std::nullopt;
    }
    return PlainHandSize{static_cast<i32>(nTiles), static_cast<i32>(nOdd)};
}

// The plain hand as parts: each suit's pattern and splits, the honours' splits together; and its
// size and faces held an odd number of times, for seven pairs.
class PlainParts
{
public:
    // The splits of every suit but nChangedPart's, which every judgement changes.
    PlainParts(const TileCounts& counts, const PlainHandSize& size, std::size_t nChangedPart)
        : m_counts(counts), m_lookup(GetSuitSplitLookup()), m_nTiles(size.nTiles), m_nOddFaces(size.nOddFaces)
    {
        for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
        {
            const auto base = static_cast<std::size_t>(nSuit * 10);
            i32 nSuitTiles = 0;
            for (std::size_t v = 1; v <= static_cast<std::size_t>(SUIT_VALUES); ++v)
            {
                nSuitTiles += counts[base + v];
            }
            m_aTiles[nSuit] = nSuitTiles;
            m_aPattern[nSuit] = SuitPatternOf(counts, static_cast<TileFace>(base));
            if (nSuit != nChangedPart)
            {
                m_apSplits[nSuit] = m_lookup.Find(m_aPattern[nSuit]);
                m_bListed = m_bListed && nSuitTiles <= SuitSplitLookup::LISTED_TILES;
            }
        }
        for (TileFace f = FACE_WIND_FIRST; f <= FACE_DRAGON_LAST; ++f)
        {
            m_honoursHeld |= Count(f) != 0 ? 1u << (f - FACE_WIND_FIRST) : 0;
        }
        m_honourSplits = m_honoursHeld != 0 ? HonourSplitsWith(FACE_NONE, 0) : EMPTY_PART_SPLITS;
    }

    [[nodiscard]] const TileCounts& Counts() const { return m_counts; }
    [[nodiscard]] i32 Count(TileFace face) const { return m_counts[static_cast<std::size_t>(face)]; }
    [[nodiscard]] i32 Tiles() const { return m_nTiles; }
    [[nodiscard]] i32 OddFaces() const { return m_nOddFaces; }
    [[nodiscard]] u32 Pattern(std::size_t nSuit) const { return m_aPattern[nSuit]; }
    [[nodiscard]] i32 SuitTiles(std::size_t nSuit) const { return m_aTiles[nSuit]; }
    // Whether the suits the judgements do not change are listed in the first splits: a suit of
    // more tiles does not split, or the hand is one of thirteen of a suit, which no tile of
    // another completes.
    [[nodiscard]] bool AreOtherSuitsListed() const { return m_bListed; }
    [[nodiscard]] const SuitFirstSplits* SuitSplits(std::size_t nSuit) const { return m_apSplits[nSuit]; }
    [[nodiscard]] u8 HonourSplits() const { return m_honourSplits; }
    // Bit f - FACE_WIND_FIRST for an honour face the hand holds.
    [[nodiscard]] u32 HonoursHeld() const { return m_honoursHeld; }
    [[nodiscard]] const SuitSplitLookup& Lookup() const { return m_lookup; }

    // The honours' splits with nDelta tiles more of one honour face.
    [[nodiscard]] u8 HonourSplitsWith(TileFace face, i32 nDelta) const
    {
        u8 splits = EMPTY_PART_SPLITS;
        for (TileFace f = FACE_WIND_FIRST; f <= FACE_DRAGON_LAST; ++f)
        {
            const i32 n = Count(f) + (f == face ? nDelta : 0);
            splits = MergeSplits(splits, HONOUR_COUNT_SPLITS[static_cast<std::size_t>(n)]);
        }
        return splits;
    }

private:
    const TileCounts& m_counts;
    const SuitSplitLookup& m_lookup;
    std::array<u32, SUIT_PARTS> m_aPattern{};
    std::array<i32, SUIT_PARTS> m_aTiles{};
    std::array<const SuitFirstSplits*, SUIT_PARTS> m_apSplits{};
    bool m_bListed = true;
    u8 m_honourSplits = EMPTY_PART_SPLITS;
    u32 m_honoursHeld = 0;
    i32 m_nTiles = 0;
    i32 m_nOddFaces = 0;
};

// The hand with one part changed, a suit or the honours: the winning tile added, or a wait's
// tiles set aside.
struct ChangedHand
{
    const PlainParts& hand;
    std::size_t nPart = 0;
    const SuitFirstSplits* pSuit = nullptr; // the suit's first splits as changed, when listed
    u8 suit = 0;                            // the suit's splits as changed
    u8 honours = 0;                         // the honours' splits as changed

    // The hand with one more tile of face; a suit of more tiles than are listed is judged by the
    // table of all patterns.
    static ChangedHand With(const PlainParts& hand, TileFace face)
    {
        ChangedHand changed{hand, static_cast<std::size_t>(face / 10)};
        changed.honours = hand.HonourSplits();
        if (changed.nPart == HONOUR_PART)
        {
            changed.honours = hand.HonourSplitsWith(face, 1);
            return changed;
        }
        const u32 pattern = hand.Pattern(changed.nPart) + SuitUnit(face % 10);
        if (hand.SuitTiles(changed.nPart) + 1 > SuitSplitLookup::LISTED_TILES)
        {
            changed.suit = hand.Lookup().SplitsWithKongs(pattern);
            return changed;
        }
        changed.pSuit = hand.Lookup().Find(pattern);
        changed.suit = SplitsOf(changed.pSuit);
        return changed;
    }

    // The hand with the suit's first splits as a wait's tiles leave them.
    static ChangedHand WithSuit(const PlainParts& hand, std::size_t nPart, const SuitFirstSplits* pSuit)
    {
        return ChangedHand{hand, nPart, pSuit, SplitsOf(pSuit), hand.HonourSplits()};
    }

    [[nodiscard]] const SuitFirstSplits* SuitSplits(std::size_t nSuit) const
    {
        return nSuit == nPart ? pSuit : hand.SuitSplits(nSuit);
    }
    [[nodiscard]] u8 SuitSplitBits(std::size_t nSuit) const
    {
        return nSuit == nPart ? suit : SplitsOf(hand.SuitSplits(nSuit));
    }

    // Whether every part splits, with one pair at most.
    [[nodiscard]] bool Splits() const
    {
        const u8 suits = MergeSplits(MergeSplits(SuitSplitBits(0), SuitSplitBits(1)), SuitSplitBits(2));
        return MergeSplits(suits, honours) != 0;
    }
};

// The counts with the faces listed set aside, face by face.
i32 CountLeft(const TileCounts& counts, std::span<const TileFace> aside, TileFace face)
{
    i32 n = counts[static_cast<std::size_t>(face)];
    for (const TileFace f : aside)
    {
        n -= f == face ? 1 : 0;
    }
    return n;
}

// As the seven-pairs shape records a hand without jokers: a pair per face held, a kong for four,
// in face order. The faces held are gathered first without a branch, most of them being empty.
void WriteSevenPairs(const TileCounts& counts, std::span<const TileFace> aside, i32 nAdded, TileFace added,
                     HuResult& result)
{
    const auto countOf = [&](TileFace f) { return CountLeft(counts, aside, f) + (f == added ? nAdded : 0); };
    u64 held = 0;
    for (TileFace f = 1; f <= FACE_DRAGON_LAST; ++f)
    {
        held |= static_cast<u64>(countOf(f) > 0 ? 1 : 0) << f;
    }
    ClearHuResult(result);
    for (; held != 0; held &= held - 1)
    {
        const auto f = static_cast<TileFace>(std::countr_zero(held));
        AddNaturalMeld(result, countOf(f) <= 2 ? HU_MELD_PAIR : HU_MELD_KONG, f);
    }
}

// One suit's split, the last meld taken first, as the search records it.
void AddSuitSplitReversed(HuResult& result, u32 split, TileFace base)
{
    constexpr std::size_t MOST_MELDS = 5;
    std::array<u32, MOST_MELDS> melds{};
    std::size_t nMelds = 0;
    for (u32 rest = split & SPLIT_MELDS; rest != 0 && nMelds < MOST_MELDS; rest >>= SPLIT_MELD_BITS)
    {
        melds[nMelds++] = rest & SPLIT_MELD_MASK;
    }
    while (nMelds > 0)
    {
        const u32 meld = melds[--nMelds];
        AddNaturalMeld(result, KIND_OF_SPLIT_MELD[meld >> SPLIT_VALUE_BITS],
                       base + static_cast<TileFace>(meld & ((1u << SPLIT_VALUE_BITS) - 1)));
    }
}

// The split a search with kongs finds first, written as it records it: each part in turn takes
// its first split that leaves the parts after it a split, with the pair where it may still go.
// Only for a hand that splits.
void WriteFirstSplit(const ChangedHand& rest, std::span<const TileFace> aside, HuResult& result)
{
    const std::array<const SuitFirstSplits*, SUIT_PARTS> apSuits = {rest.SuitSplits(0), rest.SuitSplits(1),
                                                                    rest.SuitSplits(2)};
    const u8 last = MergeSplits(apSuits[2]->Splits(), rest.honours);
    const std::array<u8, SUIT_PARTS> after = {MergeSplits(apSuits[1]->Splits(), last), last, rest.honours};
    std::array<u32, SUIT_PARTS> splits{};
    bool bPairOpen = true;
    for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
    {
        const SuitFirstSplits& first = *apSuits[nSuit];
        splits[nSuit] = bPairOpen && (after[nSuit] & SUIT_SPLITS_NO_PAIR) != 0 ? first.any : first.noPair;
        bPairOpen = bPairOpen && (splits[nSuit] & SPLIT_HAS_PAIR) == 0;
    }
    ClearHuResult(result);
    // The honours come last in the search; each count is one meld, the pair for two.
    for (u32 held = rest.hand.HonoursHeld(); held != 0;)
    {
        const int nBit = std::bit_width(held) - 1;
        held &= ~(1u << nBit);
        const TileFace f = FACE_WIND_FIRST + nBit;
        const i32 n = CountLeft(rest.hand.Counts(), aside, f);
        if (n > 0)
        {
            AddNaturalMeld(result, n == 2 ? HU_MELD_PAIR : (n == 3 ? HU_MELD_PUNG : HU_MELD_KONG), f);
        }
    }
    for (std::size_t nSuit = SUIT_PARTS; nSuit-- > 0;)
    {
        AddSuitSplitReversed(result, splits[nSuit], static_cast<TileFace>(nSuit * 10));
    }
}

// One wait checker's question: the tiles it sets aside and the meld the winning tile completes.
struct PlainWait
{
    std::array<TileFace, 2> aside{};
    std::size_t nAside = 0;
    u32 kind = 0;
    TileFace from = FACE_NONE;
    u32 wait = 0;

    [[nodiscard]] std::span<const TileFace> Aside() const { return std::span(aside).first(nAside); }
};

// A pair, a pung, a closed, two edge and two two-sided waits.
constexpr std::size_t MOST_WAITS = 7;

class PlainWaits
{
public:
    // The wait checkers in CheckHu's order whose tiles the hand holds: an honour waits only as a
    // pair or a pung, a suit tile also in a run. The rests of a suit tile's waits are all looked
    // up at once, so that the look-ups wait for memory together.
    PlainWaits(const PlainParts& hand, TileFace face, u32 patternFlags, HuResult& result)
        : m_hand(hand), m_nPart(static_cast<std::size_t>(face / 10)),
          m_bSevenPairs((patternFlags & HU_SEVEN_PAIRS) != 0), m_result(result)
    {
        const TileFace f = face;
        const auto held = [&](TileFace g) { return hand.Count(g) > 0; };
        if (held(f))
        {
            Add({f}, HU_MELD_PAIR, f, WAIT_PAIR);
        }
        if (hand.Count(f) >= 2)
        {
            Add({f, f}, HU_MELD_PUNG, f, WAIT_PUNG);
        }
        if (m_nPart == HONOUR_PART)
        {
            return;
        }
        const i32 v = f % 10;
        const bool bBelow = v > 1 && held(f - 1);
        const bool bAbove = v < SUIT_VALUES && held(f + 1);
        const bool bTwoBelow = bBelow && v >= 3 && held(f - 2);
        const bool bTwoAbove = bAbove && v <= SUIT_VALUES - 2 && held(f + 2);
        if (bBelow && bAbove)
        {
            Add({f - 1, f + 1}, HU_MELD_RUN, f - 1, WAIT_CLOSED);
        }
        if (v == 3 && bTwoBelow)
        {
            Add({f - 2, f - 1}, HU_MELD_RUN, f - 2, WAIT_EDGE);
        }
        if (v == 7 && bTwoAbove)
        {
            Add({f + 1, f + 2}, HU_MELD_RUN, f, WAIT_EDGE);
        }
        if (v >= 4 && bTwoBelow)
        {
            Add({f - 2, f - 1}, HU_MELD_RUN, f - 2, WAIT_TWO_SIDED);
        }
        if (v <= 6 && bTwoAbove)
        {
            Add({f + 1, f + 2}, HU_MELD_RUN, f, WAIT_TWO_SIDED);
        }
        for (std::size_t i = 0; i < m_nWaits; ++i)
        {
            u32 pattern = hand.Pattern(m_nPart);
            for (const TileFace g : m_aWaits[i].Aside())
            {
                pattern -= SuitUnit(g % 10);
            }
            m_apRests[i] = hand.Lookup().Find(pattern);
        }
    }

    // The first wait that holds, its record written: the rest with the wait's tiles set aside
    // decomposes, seven pairs first, and the wait's meld follows.
    [[nodiscard]] bool AnyWins() const
    {
        for (std::size_t i = 0; i < m_nWaits; ++i)
        {
            const PlainWait& wait = m_aWaits[i];
            if (IsRestSevenPairs(wait.Aside()))
            {
                WriteSevenPairs(m_hand.Counts(), wait.Aside(), 0, FACE_NONE, m_result);
            }
            else
            {
                const ChangedHand rest = RestOf(i);
                if (!rest.Splits())
                {
                    continue;
                }
                WriteFirstSplit(rest, wait.Aside(), m_result);
            }
            AddNaturalMeld(m_result, wait.kind, wait.from);
            m_result.dwWait |= wait.wait;
            return true;
        }
        return false;
    }

private:
    void Add(std::initializer_list<TileFace> aside, u32 kind, TileFace from, u32 wait)
    {
        PlainWait& added = m_aWaits[m_nWaits++];
        std::copy(aside.begin(), aside.end(), added.aside.begin());
        added.nAside = aside.size();
        added.kind = kind;
        added.from = from;
        added.wait = wait;
    }

    [[nodiscard]] ChangedHand RestOf(std::size_t nWait) const
    {
        ChangedHand rest = ChangedHand::WithSuit(m_hand, m_nPart, m_apRests[nWait]);
        if (m_nPart == HONOUR_PART)
        {
            const PlainWait& wait = m_aWaits[nWait];
            rest.honours = m_hand.HonourSplitsWith(wait.aside[0], -static_cast<i32>(wait.nAside));
        }
        return rest;
    }

    [[nodiscard]] bool IsRestSevenPairs(std::span<const TileFace> aside) const
    {
        const i32 nRest = m_hand.Tiles() - static_cast<i32>(aside.size());
        if (!m_bSevenPairs || (nRest != SEVEN_PAIRS_TILES && nRest != SIX_PAIRS_TILES))
        {
            return false;
        }
        i32 nOdd = m_hand.OddFaces();
        for (std::size_t i = 0; i < aside.size(); ++i)
        {
            const i32 nLeft = CountLeft(m_hand.Counts(), aside.first(i), aside[i]);
            nOdd += nLeft % 2 != 0 ? -1 : 1;
        }
        return nOdd == 0;
    }

    const PlainParts& m_hand;
    std::size_t m_nPart = 0;
    bool m_bSevenPairs = false;
    HuResult& m_result;
    std::array<PlainWait, MOST_WAITS> m_aWaits{};
    std::array<const SuitFirstSplits*, MOST_WAITS> m_apRests{};
    std::size_t m_nWaits = 0;
};

} // namespace

std::optional<i32> CheckPlainHu(const TileCounts& counts, TileId tile, u32 ruleFlags, u32 patternFlags,
                                HuResult& result, u32 context)
{
    if (!IsPlainQuestion(ruleFlags, patternFlags, context))
    {
        return std::nullopt;
    }
    // Every checker refuses the question before it looks at the hand.
    if (IsRefused(ruleFlags, context))
    {
        return 0;
    }
    const std::optional<TileFace> face = PlainTileFace(tile, ruleFlags);
    if (!face.has_value())
    {
        return std::nullopt;
    }
    const std::optional<PlainHandSize> size = PlainHandSizeOf(counts);
    if (!size.has_value() || counts[static_cast<std::size_t>(*face)] >= PLAIN_FACE_COPIES)
    {
        return std::nullopt;
    }
    const PlainParts hand(counts, *size, static_cast<std::size_t>(*face / 10));
    if (!hand.AreOtherSuitsListed())
    {
        return std::nullopt;
    }
    const i32 nWhole = hand.Tiles() + 1;
    const i32 nWholeOdd = hand.OddFaces() + (counts[static_cast<std::size_t>(*face)] % 2 != 0 ? -1 : 1);
    const bool bSevenPairs = (patternFlags & HU_SEVEN_PAIRS) != 0 &&
                             (nWhole == SEVEN_PAIRS_TILES || nWhole == SIX_PAIRS_TILES) && nWholeOdd == 0;
    // Every look-up made before any answer is read, so that they wait for memory together.
    const ChangedHand whole = ChangedHand::With(hand, *face);
    const PlainWaits waits(hand, *face, patternFlags, result);
    // A hand that is no shape: of the shape checkers only the last is made, and it decomposes
    // into a shape the pattern word does not allow, leaving the record cleared.
    if (!bSevenPairs && !whole.Splits())
    {
        ClearHuResult(result);
        return 0;
    }
    if (waits.AnyWins())
    {
        return MJ_HU;
    }
    // No wait holds: the seven-pairs checker, when it may, then the last shape checker, which
    // clears the record.
    if (bSevenPairs)
    {
        WriteSevenPairs(counts, {}, 1, *face, result);
        result.dwShape |= HU_SEVEN_PAIRS;
        return MJ_HU;
    }
    ClearHuResult(result);
    return 0;
}
