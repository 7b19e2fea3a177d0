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
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The faces a plain hand may hold lie below this (a multiple of four, for the vectors).
constexpr std::size_t PLAIN_FACES_END = 40;
// The most a plain hand holds of each face: four of a suit or honour face, none of another.
constexpr std::array<i16, PLAIN_FACES_END> PLAIN_FACE_MAXIMA = []
{
    std::array<i16, PLAIN_FACES_END> maxima{};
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

// Two parts together: melds alone when both split so, exactly one pair when one of them gives it
// and the other splits without. Worked out rather than looked up: the parts are merged one after
// another, and a load in that chain would wait for the one before.
constexpr u8 MergeSplits(u8 a, u8 b)
{
    const u32 noPair = a & b & SUIT_SPLITS_NO_PAIR;
    const u32 onePair = ((a & (b >> 1)) | (b & (a >> 1))) & 1;
    return static_cast<u8>(noPair | onePair << 1);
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

// The winning tile's face when it is a suit or honour tile, as the tile functions in force read it;
// FACE_NONE for another tile.
TileFace PlainTileFace(TileId tile, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    if (callbacks.pfnIsFlowerFace != IsFlowerFace || callbacks.pfnIsHonourFace != IsHonourFace)
    {
        return FACE_NONE;
    }
    const TileShape shape = callbacks.pfnGetTileShape(tile, ruleFlags);
    const i32 nValue = callbacks.pfnGetTileValue(tile, ruleFlags);
    const i32 nTop = shape == SHAPE_HONOUR ? HONOUR_VALUES : SUIT_VALUES;
    if (shape < 0 || shape > SHAPE_HONOUR || nValue < 1 || nValue > nTop)
    {
        return FACE_NONE;
    }
    return shape * 10 + nValue;
}

// The kinds of meld by the index a split names them with.
constexpr u32 RUN_INDEX = 0;
constexpr u32 PUNG_INDEX = 1;
constexpr u32 PAIR_INDEX = 2;
constexpr u32 KONG_INDEX = 3;
// Per kind index, the faces of a natural meld as offsets from its first face, and the slots it
// fills (all bits) and leaves 0.
constexpr std::array<std::array<TileFace, HU_MELD_FACES>, 4> MELD_FACE_OFFSETS = {
    {{0, 1, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
constexpr std::array<std::array<TileFace, HU_MELD_FACES>, 4> MELD_FACE_SLOTS = {
    {{-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, 0, 0}, {-1, -1, -1, -1}}};

// AddNaturalMeld into a record cleared since: the entry is 0 already, so only its kind and faces
// are written, without a branch on the kind. The count lives in a register while the entries are
// written and goes into the record when the appender goes: read back from the record after
// every entry it would hold each store up behind the one before.
class MeldAppender
{
public:
    explicit MeldAppender(HuResult& result) : m_result(result), m_nCount(result.nMeldCount) {}
    MeldAppender(const MeldAppender&) = delete;
    MeldAppender& operator=(const MeldAppender&) = delete;
    ~MeldAppender() { m_result.nMeldCount = m_nCount; }

    void Append(u32 kindIndex, TileFace face)
    {
        if (m_nCount >= HU_MAX_MELDS)
        {
            return;
        }
        HuMeld& meld = m_result.melds[m_nCount++];
        const std::array<TileFace, HU_MELD_FACES>& offsets = MELD_FACE_OFFSETS[kindIndex];
        const std::array<TileFace, HU_MELD_FACES>& slots = MELD_FACE_SLOTS[kindIndex];
        // Worked out apart and stored at once, which the compiler does with one vector each.
        std::array<TileFace, HU_MELD_FACES> faces{};
        for (std::size_t i = 0; i < faces.size(); ++i)
        {
            faces[i] = (face + offsets[i]) & slots[i];
        }
        meld.dwKind = KIND_OF_SPLIT_MELD[kindIndex];
        std::memcpy(meld.nFace, faces.data(), sizeof(meld.nFace));
    }

private:
    HuResult& m_result;
    i32 m_nCount = 0;
};

void AppendMeld(HuResult& result, u32 kindIndex, TileFace face)
{
    MeldAppender(result).Append(kindIndex, face);
}

// A plain hand's size and its faces held an odd number of times.
struct PlainHandSize
{
    i32 nTiles = 0;
    i32 nOddFaces = 0;
};

// False for a hand that is not plain or holds more than PLAIN_HAND_MOST_TILES tiles.
bool MeasurePlainHand(const TileCounts& counts, PlainHandSize& size)
{
    // Without a branch per face: a count below 0 has its top bit set, and so has the most less a
    // count above it, so one OR of both tells them all.
#if defined(__SSE2__)
    // Eight faces to a vector, the counts narrowed to 16 bits (a count out of range stays out
    // of range); the sums stay far below 16 bits in a hand whose counts are in range.
    const auto load = [&](std::size_t face)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts.data() + face)); };
    const __m128i one = _mm_set1_epi16(1);
    __m128i outside = _mm_setzero_si128();
    __m128i tiles = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    for (std::size_t face = 0; face < PLAIN_FACES_END; face += 8)
    {
        const __m128i n = _mm_packs_epi32(load(face), load(face + 4));
        const __m128i most =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(PLAIN_FACE_MAXIMA.data() + face));
        outside = _mm_or_si128(outside, _mm_or_si128(n, _mm_sub_epi16(most, n)));
        tiles = _mm_add_epi16(tiles, n);
        odd = _mm_add_epi16(odd, _mm_and_si128(n, one));
    }
    // Past the honours nothing may be held.
    __m128i beyond = _mm_setzero_si128();
    for (std::size_t face = PLAIN_FACES_END; face < counts.size(); face += 4)
    {
        beyond = _mm_or_si128(beyond, load(face));
    }
    // The lanes summed: the tiles' in word 0, the odd faces' in word 2.
    const __m128i pairs = _mm_add_epi16(_mm_unpacklo_epi64(tiles, odd), _mm_unpackhi_epi64(tiles, odd));
    const __m128i words = _mm_madd_epi16(pairs, one);
    const __m128i folded = _mm_add_epi32(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(2, 3, 0, 1)));
    const auto nTiles = static_cast<u32>(_mm_cvtsi128_si32(folded));
    const auto nOdd = static_cast<u32>(_mm_cvtsi128_si32(_mm_shuffle_epi32(folded, _MM_SHUFFLE(3, 2, 3, 2))));
    const bool bInRange = (_mm_movemask_epi8(outside) & 0xAAAA) == 0 &&
                          _mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) == 0xFFFF;
#else
    constexpr u32 TOP_BIT = 0x80000000u;
    u32 nOutside = 0;
    u32 nTiles = 0;
    u32 nOdd = 0;
    for (std::size_t face = 0; face < PLAIN_FACES_END; ++face)
    {
        const auto n = static_cast<u32>(counts[face]);
        nOutside |= n | (static_cast<u32>(PLAIN_FACE_MAXIMA[face]) - n);
        nTiles += n;
        nOdd += n & 1;
    }
    // Past the honours nothing may be held.
    u32 nBeyond = 0;
    for (std::size_t face = PLAIN_FACES_END; face < counts.size(); ++face)
    {
        nBeyond |= static_cast<u32>(counts[face]);
    }
    const bool bInRange = (nOutside & TOP_BIT) == 0 && nBeyond == 0;
#endif
    size = PlainHandSize{static_cast<i32>(nTiles), static_cast<i32>(nOdd)};
    return bInRange && nTiles <= static_cast<u32>(PLAIN_HAND_MOST_TILES);
}

// The plain hand as parts: each suit's pattern and splits, the honours' splits together; and its
// size and faces held an odd number of times, for seven pairs.
class PlainParts
{
public:
    // The splits of every suit but nChangedPart's, which every judgement changes. A suit of more
    // tiles than are listed does not split, or it is one of thirteen, which no tile of another
    // suit completes: either way the hand does not split.
    PlainParts(const TileCounts& counts, const PlainHandSize& size, std::size_t nChangedPart)
        : m_counts(counts), m_lookup(GetSuitSplitLookup()), m_nTiles(size.nTiles), m_nOddFaces(size.nOddFaces)
    {
        for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
        {
            m_aPattern[nSuit] = SuitPatternOf(counts, static_cast<TileFace>(nSuit * 10));
            if (nSuit != nChangedPart)
            {
                m_aSplits[nSuit] = m_lookup.SplitsWithKongs(m_aPattern[nSuit]);
                m_lookup.PrefetchFind(m_aPattern[nSuit]);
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
    [[nodiscard]] u8 SuitSplits(std::size_t nSuit) const { return m_aSplits[nSuit]; }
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

    // The splits of the parts but one together: the suits but nPart and the honours, or the
    // suits alone.
    [[nodiscard]] u8 OtherSplits(std::size_t nPart) const
    {
        u8 splits = nPart == HONOUR_PART ? EMPTY_PART_SPLITS : m_honourSplits;
        for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
        {
            splits = nSuit != nPart ? MergeSplits(splits, m_aSplits[nSuit]) : splits;
        }
        return splits;
    }

private:
    const TileCounts& m_counts;
    const SuitSplitLookup& m_lookup;
    std::array<u32, SUIT_PARTS> m_aPattern{};
    std::array<u8, SUIT_PARTS> m_aSplits{};
    u8 m_honourSplits = EMPTY_PART_SPLITS;
    u32 m_honoursHeld = 0;
    i32 m_nTiles = 0;
    i32 m_nOddFaces = 0;
};

// A wait sets at most this many tiles aside.
constexpr std::size_t MOST_ASIDE = 2;

// The count of face with the faces listed (at most MOST_ASIDE) set aside.
i32 CountLeft(const TileCounts& counts, std::span<const TileFace> aside, TileFace face)
{
    i32 n = counts[static_cast<std::size_t>(face)];
    for (std::size_t i = 0; i < MOST_ASIDE && i < aside.size(); ++i)
    {
        n -= aside[i] == face ? 1 : 0;
    }
    return n;
}

// The faces below PLAIN_FACES_END that hold a tile, as bits, gathered without a branch (most
// faces are empty): the counts, 0 to 4, narrowed to bytes and compared with 0 sixteen at once.
u64 HeldFaces(const TileCounts& counts)
{
#if defined(__SSE2__)
    const auto load = [&](std::size_t face)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts.data() + face)); };
    const auto bytesOf = [&](std::size_t face)
    {
        return _mm_packs_epi16(_mm_packs_epi32(load(face), load(face + 4)),
                               _mm_packs_epi32(load(face + 8), load(face + 12)));
    };
    const __m128i zero = _mm_setzero_si128();
    const auto emptyOf = [&](__m128i bytes)
    { return static_cast<u64>(static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))); };
    const __m128i last = _mm_packs_epi16(_mm_packs_epi32(load(32), load(36)), zero);
    const u64 empty = emptyOf(bytesOf(0)) | emptyOf(bytesOf(16)) << 16 | emptyOf(last) << 32;
    return ~empty & ((u64{1} << PLAIN_FACES_END) - 1);
#else
    u64 held = 0;
    for (std::size_t face = 0; face < PLAIN_FACES_END; ++face)
    {
        held |= counts[face] != 0 ? u64{1} << face : 0;
    }
    return held;
#endif
}

// As the seven-pairs shape records a hand without jokers: a pair per face held, a kong for four,
// in face order; the hand less the tiles set aside, with nAdded more of added.
void WriteSevenPairs(const TileCounts& counts, std::span<const TileFace> aside, i32 nAdded, TileFace added,
                     HuResult& result)
{
    u64 held = HeldFaces(counts) | (nAdded > 0 ? u64{1} << added : 0);
    const auto countOf = [&](TileFace f) { return CountLeft(counts, aside, f) + (f == added ? nAdded : 0); };
    ClearHuResult(result);
    MeldAppender melds(result);
    for (; held != 0; held &= held - 1)
    {
        const auto f = static_cast<TileFace>(std::countr_zero(held));
        const i32 n = countOf(f);
        if (n > 0)
        {
            melds.Append(n <= 2 ? PAIR_INDEX : KONG_INDEX, f);
        }
    }
}

// Whether the hand less the tiles set aside makes seven pairs (or six): its size, and no face
// held an odd number of times.
bool IsSevenPairsLeft(const TileCounts& counts, const PlainHandSize& size, std::span<const TileFace> aside)
{
    const i32 nRest = size.nTiles - static_cast<i32>(aside.size());
    if (nRest != SEVEN_PAIRS_TILES && nRest != SIX_PAIRS_TILES)
    {
        return false;
    }
    i32 nOdd = size.nOddFaces;
    for (std::size_t i = 0; i < aside.size(); ++i)
    {
        const i32 nLeft = CountLeft(counts, aside.first(i), aside[i]);
        nOdd += nLeft % 2 != 0 ? -1 : 1;
    }
    return nOdd == 0;
}

// One suit's split, the last meld taken first, as the search records it.
void AppendSuitSplitReversed(MeldAppender& appender, u32 split, TileFace base)
{
    const u32 melds = split & SPLIT_MELDS;
    const auto nMelds = static_cast<u32>(std::bit_width(melds) + SPLIT_MELD_BITS - 1) / SPLIT_MELD_BITS;
    for (u32 k = nMelds; k-- > 0;)
    {
        const u32 meld = melds >> (k * SPLIT_MELD_BITS) & SPLIT_MELD_MASK;
        appender.Append(meld >> SPLIT_VALUE_BITS,
                        base + static_cast<TileFace>(meld & ((1u << SPLIT_VALUE_BITS) - 1)));
    }
}

// The kinds of wait in CheckHu's order: the tiles each sets aside (offsets from the winning
// tile's face), the meld it records and the face that meld starts from.
struct WaitShape
{
    std::array<TileFace, MOST_ASIDE> aside{};
    std::size_t nAside = 0;
    u32 kindIndex = 0;
    TileFace from = 0;
    u32 wait = 0;
};

constexpr std::size_t PAIR_WAIT = 0;
constexpr std::size_t PUNG_WAIT = 1;
constexpr std::size_t CLOSED_WAIT = 2;
constexpr std::size_t LOW_EDGE_WAIT = 3;
constexpr std::size_t HIGH_EDGE_WAIT = 4;
constexpr std::size_t TWO_SIDED_BELOW_WAIT = 5;
constexpr std::size_t TWO_SIDED_ABOVE_WAIT = 6;
constexpr std::array<WaitShape, 7> WAIT_SHAPES = {{
    {{0, 0}, 1, PAIR_INDEX, 0, WAIT_PAIR},
    {{0, 0}, 2, PUNG_INDEX, 0, WAIT_PUNG},
    {{-1, 1}, 2, RUN_INDEX, -1, WAIT_CLOSED},
    {{-2, -1}, 2, RUN_INDEX, -2, WAIT_EDGE},
    {{1, 2}, 2, RUN_INDEX, 0, WAIT_EDGE},
    {{-2, -1}, 2, RUN_INDEX, -2, WAIT_TWO_SIDED},
    {{1, 2}, 2, RUN_INDEX, 0, WAIT_TWO_SIDED},
}};

// Per kind of wait and winning value (1-9), what the tiles the wait sets aside weigh in the suit's
// pattern: its rest's pattern is the hand's less that.
constexpr std::array<std::array<u32, SUIT_VALUES + 1>, WAIT_SHAPES.size()> ASIDE_WEIGHTS = []
{
    std::array<std::array<u32, SUIT_VALUES + 1>, WAIT_SHAPES.size()> weights{};
    for (std::size_t nWait = 0; nWait < WAIT_SHAPES.size(); ++nWait)
    {
        const WaitShape& shape = WAIT_SHAPES[nWait];
        for (i32 v = 1; v <= SUIT_VALUES; ++v)
        {
            for (std::size_t i = 0; i < shape.nAside; ++i)
            {
                const i32 nValue = v + shape.aside[i];
                weights[nWait][static_cast<std::size_t>(v)] +=
                    nValue >= 1 && nValue <= SUIT_VALUES ? SuitUnit(nValue) : 0;
            }
        }
    }
    return weights;
}();

// A wait's rest: the hand with its tiles set aside, the part they leave judged.
struct WaitRest
{
    std::array<TileFace, MOST_ASIDE> aside{};
    std::size_t nAside = 0;
    u32 pattern = 0; // the suit's pattern as left, when a suit's
    u8 splits = 0;   // the part's splits as left

    [[nodiscard]] std::span<const TileFace> Aside() const { return std::span(aside).first(nAside); }
};

class PlainWaits
{
public:
    // The wait checkers in CheckHu's order whose tiles the hand holds: an honour waits only as a
    // pair or a pung, a suit tile also in a run; and the whole hand's part with the tile.
    PlainWaits(const PlainParts& hand, TileFace face, u32 patternFlags)
        : m_hand(hand), m_face(face), m_nPart(static_cast<std::size_t>(face / 10)),
          m_bSevenPairs((patternFlags & HU_SEVEN_PAIRS) != 0)
    {
        const auto held = [&](TileFace g) { return hand.Count(g) > 0; };
        const TileFace f = face;
        m_waits |= held(f) ? 1u << PAIR_WAIT : 0;
        m_waits |= hand.Count(f) >= 2 ? 1u << PUNG_WAIT : 0;
        if (m_nPart == HONOUR_PART)
        {
            m_whole = hand.HonourSplitsWith(f, 1);
            for (u32 waits = m_waits; waits != 0; waits &= waits - 1)
            {
                WaitRest& rest = RestAt(static_cast<std::size_t>(std::countr_zero(waits)));
                rest.splits = hand.HonourSplitsWith(f, -static_cast<i32>(rest.nAside));
            }
            m_others = hand.OtherSplits(m_nPart);
            return;
        }
        const i32 v = f % 10;
        const bool bBelow = v > 1 && held(f - 1);
        const bool bAbove = v < SUIT_VALUES && held(f + 1);
        const bool bTwoBelow = bBelow && v >= 3 && held(f - 2);
        const bool bTwoAbove = bAbove && v <= SUIT_VALUES - 2 && held(f + 2);
        m_waits |= bBelow && bAbove ? 1u << CLOSED_WAIT : 0;
        m_waits |= v == 3 && bTwoBelow ? 1u << LOW_EDGE_WAIT : 0;
        m_waits |= v == 7 && bTwoAbove ? 1u << HIGH_EDGE_WAIT : 0;
        m_waits |= v >= 4 && bTwoBelow ? 1u << TWO_SIDED_BELOW_WAIT : 0;
        m_waits |= v <= 6 && bTwoAbove ? 1u << TWO_SIDED_ABOVE_WAIT : 0;
        const u32 pattern = hand.Pattern(m_nPart);
        m_whole = hand.Lookup().SplitsWithKongs(pattern + SuitUnit(v));
        m_others = hand.OtherSplits(m_nPart);
    }

    // Whether the hand with the winning tile splits into melds with one pair at most.
    [[nodiscard]] bool WholeSplits() const { return MergeSplits(m_whole, m_others) != 0; }

    // The first wait that holds, its record written: the rest with the wait's tiles set aside
    // decomposes, seven pairs first, and the wait's meld follows.
    [[nodiscard]] bool AnyWins(HuResult& result)
    {
        LookUpSuitRests();
        for (u32 waits = m_waits; waits != 0; waits &= waits - 1)
        {
            const auto nWait = static_cast<std::size_t>(std::countr_zero(waits));
            const WaitRest& rest = m_aRests[nWait];
            if (IsRestSevenPairs(rest.Aside()))
            {
                WriteSevenPairs(m_hand.Counts(), rest.Aside(), 0, FACE_NONE, result);
            }
            else if (MergeSplits(rest.splits, m_others) == 0 || !WriteFirstSplit(rest, result))
            {
                continue;
            }
            const WaitShape& shape = WAIT_SHAPES[nWait];
            AppendMeld(result, shape.kindIndex, m_face + shape.from);
            result.dwWait |= shape.wait;
            return true;
        }
        return false;
    }

private:
    // A suit tile's rests, all judged at once, so that the look-ups wait for memory together; only
    // once the whole hand splits, which most hands asked about do not.
    void LookUpSuitRests()
    {
        if (m_nPart == HONOUR_PART)
        {
            return;
        }
        const u32 pattern = m_hand.Pattern(m_nPart);
        const i32 v = m_face % 10;
        for (u32 waits = m_waits; waits != 0; waits &= waits - 1)
        {
            const auto nWait = static_cast<std::size_t>(std::countr_zero(waits));
            WaitRest& rest = RestAt(nWait);
            rest.pattern = pattern - ASIDE_WEIGHTS[nWait][static_cast<std::size_t>(v)];
            rest.splits = m_hand.Lookup().SplitsWithKongs(rest.pattern);
        }
    }

    WaitRest& RestAt(std::size_t nWait)
    {
        const WaitShape& shape = WAIT_SHAPES[nWait];
        WaitRest& rest = m_aRests[nWait];
        rest.aside = {m_face + shape.aside[0], m_face + shape.aside[1]};
        rest.nAside = shape.nAside;
        return rest;
    }

    [[nodiscard]] bool IsRestSevenPairs(std::span<const TileFace> aside) const
    {
        return m_bSevenPairs && IsSevenPairsLeft(m_hand.Counts(), {m_hand.Tiles(), m_hand.OddFaces()}, aside);
    }

    // The split a search with kongs finds first, written as it records it: each suit in turn
    // takes its first split that leaves the parts after it a split, with the pair where it may
    // still go; each honour's count is one meld, the pair for two.
    bool WriteFirstSplit(const WaitRest& rest, HuResult& result) const
    {
        std::array<const SuitFirstSplits*, SUIT_PARTS> apSuits{};
        for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
        {
            apSuits[nSuit] = m_hand.Lookup().Find(nSuit == m_nPart ? rest.pattern : m_hand.Pattern(nSuit));
        }
        // Every suit of a hand that splits is listed: none holds more than twelve tiles, as a
        // suit of thirteen leaves the winning tile alone in another.
        if (std::find(apSuits.begin(), apSuits.end(), nullptr) != apSuits.end())
        {
            return false;
        }
        const u8 honours = m_nPart == HONOUR_PART ? rest.splits : m_hand.HonourSplits();
        const u8 last = MergeSplits(apSuits[2]->Splits(), honours);
        const std::array<u8, SUIT_PARTS> after = {MergeSplits(apSuits[1]->Splits(), last), last, honours};
        std::array<u32, SUIT_PARTS> splits{};
        bool bPairOpen = true;
        for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
        {
            const SuitFirstSplits& first = *apSuits[nSuit];
            splits[nSuit] = bPairOpen && (after[nSuit] & SUIT_SPLITS_NO_PAIR) != 0 ? first.any : first.noPair;
            bPairOpen = bPairOpen && (splits[nSuit] & SPLIT_HAS_PAIR) == 0;
        }
        ClearHuResult(result);
        MeldAppender appender(result);
        // The honours come last in the search.
        for (u32 held = m_hand.HonoursHeld(); held != 0;)
        {
            const int nBit = std::bit_width(held) - 1;
            held &= ~(1u << nBit);
            const TileFace f = FACE_WIND_FIRST + nBit;
            const i32 n = CountLeft(m_hand.Counts(), rest.Aside(), f);
            if (n > 0)
            {
                appender.Append(n == 2 ? PAIR_INDEX : (n == 3 ? PUNG_INDEX : KONG_INDEX), f);
            }
        }
        for (std::size_t nSuit = SUIT_PARTS; nSuit-- > 0;)
        {
            AppendSuitSplitReversed(appender, splits[nSuit], static_cast<TileFace>(nSuit * 10));
        }
        return true;
    }

    const PlainParts& m_hand;
    TileFace m_face = FACE_NONE;
    std::size_t m_nPart = 0;
    bool m_bSevenPairs = false;
    u8 m_whole = 0;
    // The parts the winning tile leaves as they are, together.
    u8 m_others = 0;
    // Bit k for the k-th kind of WAIT_SHAPES whose tiles the hand holds.
    u32 m_waits = 0;
    std::array<WaitRest, WAIT_SHAPES.size()> m_aRests;
};

} // namespace

i32 CheckPlainHu(const TileCounts& counts, TileId tile, u32 ruleFlags, u32 patternFlags, HuResult& result,
                 u32 context)
{
    if (!IsPlainQuestion(ruleFlags, patternFlags, context))
    {
        return PLAIN_HU_UNJUDGED;
    }
    // Every checker refuses the question before it looks at the hand.
    if (IsRefused(ruleFlags, context))
    {
        return 0;
    }
    const TileFace face = PlainTileFace(tile, ruleFlags);
    PlainHandSize size;
    if (face == FACE_NONE || !MeasurePlainHand(counts, size) ||
        counts[static_cast<std::size_t>(face)] >= PLAIN_FACE_COPIES)
    {
        return PLAIN_HU_UNJUDGED;
    }
    // The pair wait comes first, and its rest is judged as seven pairs first: a hand of six
    // pairs and the winning tile's mate needs no split.
    const std::array<TileFace, 1> pairAside = {face};
    if ((patternFlags & HU_SEVEN_PAIRS) != 0 && counts[static_cast<std::size_t>(face)] > 0 &&
        IsSevenPairsLeft(counts, size, pairAside))
    {
        WriteSevenPairs(counts, pairAside, 0, FACE_NONE, result);
        AppendMeld(result, PAIR_INDEX, face);
        result.dwWait |= WAIT_PAIR;
        return MJ_HU;
    }
    const PlainParts hand(counts, size, static_cast<std::size_t>(face / 10));
    const i32 nWhole = hand.Tiles() + 1;
    const i32 nWholeOdd = hand.OddFaces() + (counts[static_cast<std::size_t>(face)] % 2 != 0 ? -1 : 1);
    const bool bSevenPairs = (patternFlags & HU_SEVEN_PAIRS) != 0 &&
                             (nWhole == SEVEN_PAIRS_TILES || nWhole == SIX_PAIRS_TILES) && nWholeOdd == 0;
    PlainWaits waits(hand, face, patternFlags);
    // A hand that is no shape: of the shape checkers only the last is made, and it decomposes
    // into a shape the pattern word does not allow, leaving the record cleared.
    if (!bSevenPairs && !waits.WholeSplits())
    {
        ClearHuResult(result);
        return 0;
    }
    if (waits.AnyWins(result))
    {
        return MJ_HU;
    }
    // No wait holds: the seven-pairs checker, when it may, then the last shape checker, which
    // clears the record.
    if (bSevenPairs)
    {
        WriteSevenPairs(counts, {}, 1, face, result);
        result.dwShape |= HU_SEVEN_PAIRS;
        return MJ_HU;
    }
    ClearHuResult(result);
    return 0;
}
