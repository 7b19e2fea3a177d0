#include "rules/variant/PlainWinSearch.h"

#include "rules/mahjong/MahjongTableFlags.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/variant/FanTable.h"
#include "rules/variant/SuitSplitFirsts.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr i32 MAX_COPIES = 4;
constexpr i32 MAX_HAND_TILES = 13;
constexpr i32 FULL_HAND = 14;
// Seven pairs also holds for a hand two tiles short, six pairs.
constexpr i32 HAND_LESS_PAIR = 12;
constexpr u32 WIN_WAYS = HU_ON_DISCARD | HU_SELF_DRAWN | HU_ROB_KONG;

i32 RowValue(int nRow)
{
    return FAN_TABLE.aValues[static_cast<std::size_t>(nRow)];
}

constexpr bool IsSuitFace(std::size_t face)
{
    return face < FACE_HONOUR_FIRST && face % 10 != 0;
}

constexpr bool IsHonour(std::size_t face)
{
    return face >= FACE_WIND_FIRST && face <= FACE_DRAGON_LAST;
}

// What an honour's count makes of it without kongs: nothing, a pung, or the pair.
enum class HonourMeld
{
    None,
    Pung,
    Pair,
    Unsplittable,
};

constexpr HonourMeld HonourMeldOf(i32 n)
{
    switch (n)
    {
    case 0:
        return HonourMeld::None;
    case 2:
        return HonourMeld::Pair;
    case 3:
        return HonourMeld::Pung;
    default:
        return HonourMeld::Unsplittable;
    }
}

constexpr bool IsTerminalValue(i32 nValue)
{
    return nValue == 1 || nValue == SUIT_VALUES;
}

// The sets of shapes alike under every wait row: the sets of a part without the winning tile.
constexpr u64 WAIT_LANES = 0x0001000100010001ull;
constexpr u64 LANE_LOW_BYTES = 0x00FF00FF00FF00FFull;
constexpr u32 PAIR_SHIFT = 8;
constexpr u32 WAIT_SHIFT = 16;
// No part at all: every shape, without the pair.
constexpr SuitWaitShapeSets NO_PART = 0xFF * WAIT_LANES;

constexpr SuitWaitShapeSets InEveryWait(SuitShapeSets sets)
{
    return sets * WAIT_LANES;
}

// The sets of two parts of a hand joined: both without the pair, or exactly one with it.
constexpr SuitWaitShapeSets Joined(SuitWaitShapeSets a, SuitWaitShapeSets b)
{
    const u64 noPair = a & b & LANE_LOW_BYTES;
    const u64 onePair = ((a & b >> PAIR_SHIFT) | (a >> PAIR_SHIFT & b)) & LANE_LOW_BYTES;
    return noPair | onePair << PAIR_SHIFT;
}

// The shapes with at least a shape's marks: the set of one split.
constexpr std::array<u8, SUIT_SHAPES> SHAPES_ABOVE = []
{
    std::array<u8, SUIT_SHAPES> above{};
    for (u32 shape = 0; shape < SUIT_SHAPES; ++shape)
    {
        for (u32 other = 0; other < SUIT_SHAPES; ++other)
            above[shape] |= (other & shape) == shape ? 1u << other : 0;
    }
    return above;
}();

// The sets of one suit's split: under its wait row for the winning tile's value, under every
// one for 0.
SuitWaitShapeSets SetsOfPart(const SuitSplitFirsts::Split& split, i32 nWinValue)
{
    const u64 set = u64{SHAPES_ABOVE[split.shape]} << (split.bPair != 0 ? PAIR_SHIFT : 0);
    if (nWinValue == 0)
        return set * WAIT_LANES;
    return set << (WAIT_SHIFT * split.WaitOf(nWinValue));
}

// The faces counts hold at least n of, bit f for face f, sixteen faces at a time: most faces are
// empty, and which ones is different in every hand.
u64 FacesHolding(const TileCounts& counts, i32 n)
{
    static_assert(TILE_FACE_SLOTS == 64);
    u64 faces = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi16(static_cast<i16>(n - 1));
    const auto load = [&](std::size_t face)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts.data() + face)); };
    for (std::size_t face = 0; face < counts.size(); face += 16)
    {
        const __m128i low = _mm_cmpgt_epi16(_mm_packs_epi32(load(face), load(face + 4)), below);
        const __m128i high = _mm_cmpgt_epi16(_mm_packs_epi32(load(face + 8), load(face + 12)), below);
        faces |= u64{static_cast<u16>(_mm_movemask_epi8(_mm_packs_epi16(low, high)))} << face;
    }
#else
    for (std::size_t face = 0; face < counts.size(); ++face)
        faces |= counts[face] >= n ? u64{1} << face : 0;
#endif
    return faces;
}

// A meld's kind and the faces it fills, as the record holds them.
using MeldFaces = std::array<u32, 4>;
constexpr std::size_t MELD_CODES = SPLIT_MELD_MASK + 1;

// The meld of each code of a split word (SuitSplitLookup.h), per suit.
constexpr std::array<std::array<MeldFaces, MELD_CODES>, 3> SUIT_MELDS = []
{
    std::array<std::array<MeldFaces, MELD_CODES>, 3> melds{};
    for (u32 suit = 0; suit < melds.size(); ++suit)
    {
        for (u32 code = 0; code < MELD_CODES; ++code)
        {
            const u32 kind = KIND_OF_SPLIT_MELD[code >> SPLIT_VALUE_BITS];
            const u32 face = suit * 10 + (code & ((1u << SPLIT_VALUE_BITS) - 1));
            const u32 step = kind == HU_MELD_RUN ? 1 : 0;
            melds[suit][code] = {kind, face, face + step, kind == HU_MELD_PAIR ? 0 : face + 2 * step};
        }
    }
    return melds;
}();

// Bit 0 the honours held, bit 1 the plain count: what the shape rows of a split also read.
constexpr std::size_t SHAPE_SETTINGS = 4;
constexpr std::size_t SHAPE_SETS = 256;
constexpr std::size_t SETTING_HONOURS = 1;
constexpr std::size_t SETTING_PLAIN_COUNT = 2;

// What the shape rows of a split of the shape (SuitWinTable.h) add, as ShapeRowsOf counts them.
i32 ShapeRowsValue(u32 shape, std::size_t setting)
{
    const bool bHonours = (setting & SETTING_HONOURS) != 0;
    i32 nValue = 0;
    if ((shape & SUIT_SHAPE_RUNS) == 0)
        nValue += RowValue((shape & SUIT_SHAPE_OFF_TWO_FIVE_EIGHT) == 0 && !bHonours ? FAN_ROW_TWO_FIVE_EIGHT
                                                                                     : FAN_ROW_ALL_PUNGS);
    if ((setting & SETTING_PLAIN_COUNT) == 0 && !bHonours && (shape & SUIT_SHAPE_OFF_TERMINALS) == 0)
        nValue += RowValue(FAN_ROW_TERMINALS);
    return nValue;
}

// The most the shape rows add for each set of shapes, per setting.
using ShapeValues = std::array<std::array<i8, SHAPE_SETS>, SHAPE_SETTINGS>;

const ShapeValues& GetShapeValues()
{
    static const ShapeValues values = []
    {
        ShapeValues all{};
        for (std::size_t setting = 0; setting < SHAPE_SETTINGS; ++setting)
        {
            for (std::size_t set = 1; set < SHAPE_SETS; ++set)
            {
                i32 nBest = 0;
                for (u32 shape = 0; shape < SUIT_SHAPES; ++shape)
                    nBest = (set >> shape & 1) != 0 ? std::max(nBest, ShapeRowsValue(shape, setting)) : nBest;
                all[setting][set] = static_cast<i8>(nBest);
            }
        }
        return all;
    }();
    return values;
}

} // namespace

void PlainWinSearch::BuildTables()
{
    (void)GetSuitWinTable();
    (void)GetSuitSplitFirsts();
    (void)GetShapeValues();
}

bool PlainWinSearch::IsPlainHand(const TileCounts& counts)
{
    // The most a hand may hold of each face.
    static constexpr std::array<i16, TILE_FACE_SLOTS> MAXIMA = []
    {
        std::array<i16, TILE_FACE_SLOTS> maxima{};
        for (std::size_t face = 0; face < maxima.size(); ++face)
            maxima[face] = IsSuitFace(face) || IsHonour(face) ? MAX_COPIES : 0;
        return maxima;
    }();
    // Without a branch per face: a count below 0 has its top bit set, and so has the most less a
    // count above it.
#if defined(__SSE2__)
    // Eight faces to a vector, the counts narrowed to 16 bits (a count out of range stays out of
    // range, and the sum matters only when none is).
    const auto load = [&](std::size_t face)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts.data() + face)); };
    __m128i outside = _mm_setzero_si128();
    __m128i tiles = _mm_setzero_si128();
    for (std::size_t face = 0; face < counts.size(); face += 8)
    {
        const __m128i n = _mm_packs_epi32(load(face), load(face + 4));
        const __m128i most = _mm_loadu_si128(reinterpret_cast<const __m128i*>(MAXIMA.data() + face));
        outside = _mm_or_si128(outside, _mm_or_si128(n, _mm_sub_epi16(most, n)));
        tiles = _mm_add_epi16(tiles, n);
    }
    const __m128i words = _mm_madd_epi16(tiles, _mm_set1_epi16(1));
    const __m128i halves = _mm_add_epi32(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i sum = _mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
    return (_mm_movemask_epi8(outside) & 0xAAAA) == 0 && _mm_cvtsi128_si32(sum) <= MAX_HAND_TILES;
#else
    u32 nOutside = 0;
    i32 nTiles = 0;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        nOutside |= static_cast<u32>(counts[face] | (MAXIMA[face] - counts[face]));
        nTiles += counts[face];
    }
    return (nOutside & 0x80000000u) == 0 && nTiles <= MAX_HAND_TILES;
#endif
}

PlainWinSearch::PlainWinSearch(const Question& question)
    : m_counts(question.counts), m_nPatternWord(question.nPatternWord), m_nFanMinimum(question.nFanMinimum),
      m_nFanCap(question.nFanCap), m_nContext(question.nContext)
{
    // The tables' look-ups first, so that they wait for memory together while the hand is
    // counted and scored: a suit's own splits are the result's unless its tile wins.
    const SuitWinTable& table = GetSuitWinTable();
    const SuitSplitFirsts& firsts = GetSuitSplitFirsts();
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        const auto suit = static_cast<std::size_t>(nSuit);
        m_aPatterns[suit] = SuitPatternOf(m_counts, nSuit * 10);
        table.Prefetch(m_aPatterns[suit]);
        firsts.Prefetch(m_aPatterns[suit]);
    }
    // Face by face as sums, without a branch on the count, so that the loop runs on vectors:
    // most faces are empty, and which ones is different in every hand. The one odd face, when
    // there is one, is the sum of the odd faces.
    static constexpr std::array<i32, TILE_FACE_SLOTS> MIDDLE = []
    {
        std::array<i32, TILE_FACE_SLOTS> middle{};
        for (std::size_t face = 0; face < middle.size(); ++face)
            middle[face] =
                IsHonour(face) || (IsSuitFace(face) && !IsTerminalValue(static_cast<i32>(face % 10)));
        return middle;
    }();
    i32 nTiles = 0;
    i32 nOddFaces = 0;
    i32 nOddSum = 0;
    i32 nFours = 0;
    i32 nMiddle = 0;
    for (std::size_t face = 1; face <= FACE_DRAGON_LAST; ++face)
    {
        const i32 n = m_counts[face];
        nTiles += n;
        nOddFaces += n & 1;
        nOddSum += (n & 1) * static_cast<i32>(face);
        nFours += n == MAX_COPIES ? 1 : 0;
        nMiddle += n * MIDDLE[face];
    }
    i32 nHonours = 0;
    i32 nHonourPairs = 0;
    i32 nHonoursUnsplit = 0;
    for (std::size_t face = FACE_WIND_FIRST; face <= FACE_DRAGON_LAST; ++face)
    {
        const i32 n = m_counts[face];
        nHonours += n;
        nHonourPairs += n == 2 ? 1 : 0;
        nHonoursUnsplit += n == 1 || n == MAX_COPIES ? 1 : 0;
    }
    m_nTiles = nTiles;
    m_nFours = nFours;
    m_nOddFaces = nOddFaces;
    m_oddFace = nOddFaces == 1 ? nOddSum : FACE_NONE;
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
        m_nSuitsHeld |= m_aPatterns[static_cast<std::size_t>(nSuit)] != 0 ? 1u << nSuit : 0;
    m_bHonoursHeld = nHonours != 0;
    m_bAllTerminals = nMiddle == 0;
    m_pShapeValues = &GetShapeValues()[(m_bHonoursHeld ? SETTING_HONOURS : 0) |
                                       (IsPlainCount() ? SETTING_PLAIN_COUNT : 0)];
    // No candidate is an honour: each honour's count is its one meld as it stands, a pung or
    // the pair.
    if (nHonoursUnsplit != 0 || nHonourPairs > 1)
        return;
    // Every shape is open to the honours; they hold the pair or not.
    m_honourSets = InEveryWait(nHonourPairs == 0 ? 0x00FF : 0xFF00);
    for (std::size_t nSuit = 0; nSuit < m_apEntries.size(); ++nSuit)
    {
        m_apEntries[nSuit] = &table.Find(m_aPatterns[nSuit]);
        m_aOwnSets[nSuit] = InEveryWait(m_apEntries[nSuit]->own);
    }
    for (std::size_t nSuit = 0; nSuit < m_apEntries.size(); ++nSuit)
    {
        SuitWaitShapeSets others = m_honourSets;
        for (std::size_t nOther = 0; nOther < m_aOwnSets.size(); ++nOther)
            others = nOther == nSuit ? others : Joined(others, m_aOwnSets[nOther]);
        if (others == 0)
            continue;
        m_anSuitRows[nSuit] = SuitRowsOf(nSuit);
        ScoreSuit(*m_apEntries[nSuit], nSuit, others);
    }
}

void PlainWinSearch::ScoreSuit(const SuitWinTable::Entry& entry, std::size_t nSuit, SuitWaitShapeSets others)
{
    const SuitWinTable& table = GetSuitWinTable();
    for (u32 values = entry.AddedValues(); values != 0; values &= values - 1)
    {
        const auto v = static_cast<std::size_t>(std::countr_zero(values));
        const i32 nBest = BestRowsOf(Joined(table.Added(entry.aAdded[v]), others));
        if (nBest < 0)
            continue;
        const auto face = static_cast<TileFace>(nSuit * 10 + v + 1);
        m_nSplitFaces |= 1u << face;
        m_anSplitRows[static_cast<std::size_t>(face)] = static_cast<i8>(nBest);
    }
}

i32 PlainWinSearch::BestRowsOf(SuitWaitShapeSets sets) const
{
    const std::array<i32, SUIT_WAITS> waitValues = {0, RowValue(FAN_ROW_CLOSED_WAIT),
                                                    RowValue(FAN_ROW_EDGE_WAIT), RowValue(FAN_ROW_PAIR_WAIT)};
    i32 nBest = -1;
    for (std::size_t w = 0; w < SUIT_WAITS; ++w)
    {
        const auto set = static_cast<std::size_t>(sets >> (WAIT_SHIFT * w + PAIR_SHIFT) & 0xFF);
        nBest = set != 0 ? std::max(nBest, waitValues[w] + (*m_pShapeValues)[set]) : nBest;
    }
    return nBest;
}

PlainWinSearch::Answer PlainWinSearch::Judge(TileFace face) const
{
    // As the evaluation: seven pairs first, a split only when it earns more.
    Answer answer;
    answer.face = face;
    if (IsSevenPairs(face))
    {
        answer.bSevenPairs = true;
        answer.nFan = Capped(TotalOf(CandidateRowsOf(face, true), SevenPairsRowsOf(face)));
    }
    if (!CanSplitWith(face))
        return answer;
    const i32 nSplit = Capped(SplitCandidateRows(face) + m_anSplitRows[static_cast<std::size_t>(face)]);
    if (nSplit > answer.nFan)
    {
        answer.nFan = nSplit;
        answer.bSevenPairs = false;
    }
    return answer;
}

u32 PlainWinSearch::WinningFaces(Answer& best) const
{
    u32 winning = 0;
    best = Answer{};
    for (u32 faces = MayWinFaces(); faces != 0; faces &= faces - 1)
    {
        const Answer answer = Judge(static_cast<TileFace>(std::countr_zero(faces)));
        winning |= answer.nFan > 0 ? 1u << answer.face : 0;
        best = answer.nFan > best.nFan ? answer : best;
    }
    // The best split's suit with its tile is the one look-up the result has left.
    if (best.nFan > 0 && !best.bSevenPairs)
    {
        const auto nSuit = static_cast<std::size_t>(best.face / 10);
        GetSuitSplitFirsts().Prefetch(m_aPatterns[nSuit] + SuitUnit(best.face % 10));
    }
    return winning;
}

u32 PlainWinSearch::MayWinFaces() const
{
    const bool bSevenPairs = IsSuitFace(static_cast<std::size_t>(m_oddFace)) && IsSevenPairs(m_oddFace);
    return m_nSplitFaces | (bSevenPairs ? 1u << m_oddFace : 0);
}

bool PlainWinSearch::CanSplitWith(TileFace face) const
{
    return (m_nSplitFaces & 1u << face) != 0;
}

bool PlainWinSearch::WriteResult(const Answer& answer, HuResult& result) const
{
    if (!answer.bSevenPairs && m_counts[static_cast<std::size_t>(answer.face)] >= MAX_COPIES)
        return false;
    ClearHuResult(result);
    result.dwShape = m_nContext & WIN_WAYS;
    const CandidateRows candidate = CandidateRowsOf(answer.face, answer.bSevenPairs);
    ShapeRows shape;
    if (answer.bSevenPairs)
    {
        WriteSevenPairs(answer.face, result);
        shape = SevenPairsRowsOf(answer.face);
    }
    else
    {
        const SplitParts parts = FirstSplit(answer);
        WriteSplit(parts, result);
        shape = SplitRowsOf(parts, answer.face);
        if (shape.nShapeRow >= 0)
            result.dwShape |= FAN_ALL_PUNGS;
    }
    if (shape.nWaitRow >= 0)
        result.nFan[shape.nWaitRow] = RowValue(shape.nWaitRow);
    if (shape.nShapeRow >= 0)
        result.nFan[shape.nShapeRow] = RowValue(shape.nShapeRow);
    if (shape.bTerminals)
        result.nFan[FAN_ROW_TERMINALS] = RowValue(FAN_ROW_TERMINALS);
    if (candidate.bOneSuit)
    {
        result.dwShape |= FAN_ONE_SUIT;
        result.nFan[FAN_ROW_ONE_SUIT] = RowValue(FAN_ROW_ONE_SUIT);
    }
    if ((m_nContext & HU_ROB_KONG) != 0)
        result.nFan[FAN_ROW_ROB_KONG] = RowValue(FAN_ROW_ROB_KONG);
    if (!answer.bSevenPairs && candidate.nConcealedReturns > 0)
        result.nFan[FAN_ROW_CONCEALED_RETURN] =
            RowValue(FAN_ROW_CONCEALED_RETURN) * candidate.nConcealedReturns;
    if (candidate.bMissingSuit)
        result.nFan[FAN_ROW_MISSING_SUIT] = RowValue(FAN_ROW_MISSING_SUIT);
    // The plain row gives way to every other row but the waits, and to a missing suit; the
    // total keeps it.
    const bool bOther = candidate.bOther || shape.nShapeRow >= 0 || shape.bTerminals;
    result.nFan[FAN_ROW_PLAIN] = bOther || candidate.bMissingSuit ? 0 : RowValue(FAN_ROW_PLAIN);
    return true;
}

bool PlainWinSearch::IsPlainCount() const
{
    return (m_nContext & HU_PLAIN_COUNT) != 0;
}

i32 PlainWinSearch::CountAfter(TileFace face, TileFace added) const
{
    return m_counts[static_cast<std::size_t>(face)] + (face == added ? 1 : 0);
}

i32 PlainWinSearch::SplitCandidateRows(TileFace face) const
{
    // The rows of seven pairs, which are those of any candidate of the suit, and the returns.
    if (IsPlainCount())
        return m_anSuitRows[static_cast<std::size_t>(face / 10)];
    const i32 nReturns = m_nFours + (CountAfter(face, face) == MAX_COPIES ? 1 : 0);
    return m_anSuitRows[static_cast<std::size_t>(face / 10)] + RowValue(FAN_ROW_CONCEALED_RETURN) * nReturns;
}

int PlainWinSearch::KindsWith(std::size_t nSuit) const
{
    // The honours are a kind of their own beside the three suits.
    const u32 suits = m_nSuitsHeld | 1u << nSuit;
    return static_cast<int>((suits & 1) + (suits >> 1 & 1) + (suits >> 2 & 1)) + (m_bHonoursHeld ? 1 : 0);
}

i32 PlainWinSearch::SuitRowsOf(std::size_t nSuit) const
{
    const i32 nRows =
        RowValue(FAN_ROW_PLAIN) + ((m_nContext & HU_ROB_KONG) != 0 ? RowValue(FAN_ROW_ROB_KONG) : 0);
    if (IsPlainCount())
        return nRows;
    const int nKinds = KindsWith(nSuit);
    return nRows + (nKinds == 1 ? RowValue(FAN_ROW_ONE_SUIT) : 0) +
           (nKinds < SUITS ? RowValue(FAN_ROW_MISSING_SUIT) : 0);
}

PlainWinSearch::CandidateRows PlainWinSearch::CandidateRowsOf(TileFace face, bool bSevenPairs) const
{
    CandidateRows rows;
    rows.nTotal = RowValue(FAN_ROW_PLAIN);
    if ((m_nContext & HU_ROB_KONG) != 0)
    {
        rows.nTotal += RowValue(FAN_ROW_ROB_KONG);
        rows.bOther = true;
    }
    if (IsPlainCount())
        return rows;
    const int nKinds = KindsWith(static_cast<std::size_t>(face / 10));
    rows.bOneSuit = nKinds == 1;
    rows.bMissingSuit = nKinds < SUITS;
    if (rows.bOneSuit)
    {
        rows.nTotal += RowValue(FAN_ROW_ONE_SUIT);
        rows.bOther = true;
    }
    if (rows.bMissingSuit)
        rows.nTotal += RowValue(FAN_ROW_MISSING_SUIT);
    // A face held four times once the tile is in, none of it punged: seven pairs counts none.
    rows.nConcealedReturns = m_nFours + (CountAfter(face, face) == MAX_COPIES ? 1 : 0);
    if (!bSevenPairs && rows.nConcealedReturns > 0)
    {
        rows.nTotal += RowValue(FAN_ROW_CONCEALED_RETURN) * rows.nConcealedReturns;
        rows.bOther = true;
    }
    return rows;
}

PlainWinSearch::ShapeRows PlainWinSearch::ShapeRowsOf(u32 shape, u32 wait) const
{
    constexpr std::array<int, SUIT_WAITS> WAIT_ROWS = {-1, FAN_ROW_CLOSED_WAIT, FAN_ROW_EDGE_WAIT,
                                                       FAN_ROW_PAIR_WAIT};
    ShapeRows rows;
    rows.nWaitRow = WAIT_ROWS[wait];
    // An honour's pung or pair is a set of neither 2, 5 or 8 nor a terminal.
    if ((shape & SUIT_SHAPE_RUNS) == 0)
        rows.nShapeRow = (shape & SUIT_SHAPE_OFF_TWO_FIVE_EIGHT) == 0 && !m_bHonoursHeld
                             ? FAN_ROW_TWO_FIVE_EIGHT
                             : FAN_ROW_ALL_PUNGS;
    rows.bTerminals = !IsPlainCount() && !m_bHonoursHeld && (shape & SUIT_SHAPE_OFF_TERMINALS) == 0;
    return rows;
}

PlainWinSearch::ShapeRows PlainWinSearch::SplitRowsOf(const SplitParts& parts, TileFace face) const
{
    // Only the winning tile's suit holds its face: the wait rows read that part alone.
    return ShapeRowsOf(parts[0]->shape | parts[1]->shape | parts[2]->shape,
                       parts[static_cast<std::size_t>(face / 10)]->WaitOf(face % 10));
}

PlainWinSearch::ShapeRows PlainWinSearch::SevenPairsRowsOf(TileFace face) const
{
    ShapeRows rows;
    // The winning tile always completes one of the pairs.
    rows.nWaitRow = FAN_ROW_PAIR_WAIT;
    rows.nShapeRow = FAN_ROW_SEVEN_PAIRS;
    if (!IsPlainCount())
    {
        const i32 nQuads = m_nFours + (CountAfter(face, face) == MAX_COPIES ? 1 : 0);
        if (nQuads >= 2)
            rows.nShapeRow = FAN_ROW_PHOENIX_SEVEN_PAIRS;
        else if (nQuads == 1)
            rows.nShapeRow = FAN_ROW_DRAGON_SEVEN_PAIRS;
        rows.bTerminals = m_bAllTerminals && IsTerminalValue(face % 10);
    }
    return rows;
}

i32 PlainWinSearch::TotalOf(const CandidateRows& candidate, const ShapeRows& shape)
{
    i32 nTotal = candidate.nTotal;
    if (shape.nWaitRow >= 0)
        nTotal += RowValue(shape.nWaitRow);
    if (shape.nShapeRow >= 0)
        nTotal += RowValue(shape.nShapeRow);
    if (shape.bTerminals)
        nTotal += RowValue(FAN_ROW_TERMINALS);
    return nTotal;
}

i32 PlainWinSearch::Capped(i32 nTotal) const
{
    return nTotal < m_nFanMinimum ? 0 : std::min(nTotal, m_nFanCap);
}

bool PlainWinSearch::IsSevenPairs(TileFace face) const
{
    // The tile must make its face's count even, the only odd one.
    const i32 nTiles = m_nTiles + 1;
    return (m_nPatternWord & HU_SEVEN_PAIRS) != 0 && (nTiles == FULL_HAND || nTiles == HAND_LESS_PAIR) &&
           m_nOddFaces == 1 && m_oddFace == face;
}

PlainWinSearch::SplitParts PlainWinSearch::FirstSplit(const Answer& answer) const
{
    const auto nWinSuit = static_cast<std::size_t>(answer.face / 10);
    const i32 nWinValue = answer.face % 10;
    const SuitSplitFirsts& firsts = GetSuitSplitFirsts();
    std::array<std::span<const SuitSplitFirsts::Split>, SUITS> splits{};
    SplitParts parts{};
    bool bOnly = true;
    for (std::size_t nSuit = 0; nSuit < splits.size(); ++nSuit)
    {
        splits[nSuit] = firsts.Find(m_aPatterns[nSuit] + (nSuit == nWinSuit ? SuitUnit(nWinValue) : 0));
        parts[nSuit] = splits[nSuit].data();
        bOnly = bOnly && splits[nSuit].size() == 1;
    }
    // A suit with one kind of split has it in every split of the hand, the best too.
    if (bOnly)
        return parts;
    // The search takes the lowest tile first: each suit's splits in their order, the suits in
    // theirs, and keeps the first with the highest fan. So each suit in turn takes the first of
    // its splits with which the suits after it can still reach the answer's fan.
    std::array<SuitWaitShapeSets, SUITS> aSets = m_aOwnSets;
    aSets[nWinSuit] =
        GetSuitWinTable().Added(m_apEntries[nWinSuit]->aAdded[static_cast<std::size_t>(nWinValue - 1)]);
    const i32 nRows = SplitCandidateRows(answer.face);
    SuitWaitShapeSets chosen = m_honourSets;
    for (std::size_t nSuit = 0; nSuit < parts.size(); ++nSuit)
    {
        SuitWaitShapeSets after = NO_PART;
        for (std::size_t nLater = nSuit + 1; nLater < aSets.size(); ++nLater)
            after = Joined(after, aSets[nLater]);
        const i32 nValue = nSuit == nWinSuit ? nWinValue : 0;
        for (const SuitSplitFirsts::Split& part : splits[nSuit])
        {
            const SuitWaitShapeSets with = Joined(chosen, SetsOfPart(part, nValue));
            const i32 nBest = BestRowsOf(Joined(with, after));
            if (nBest >= 0 && Capped(nRows + nBest) == answer.nFan)
            {
                parts[nSuit] = &part;
                chosen = with;
                break;
            }
        }
    }
    return parts;
}

void PlainWinSearch::WriteSplit(const SplitParts& parts, HuResult& result) const
{
    // The record was cleared: only the kinds and the faces a meld fills are written, a suit
    // meld's copied whole from its pattern.
    i32 nMelds = 0;
    for (std::size_t nSuit = 0; nSuit < parts.size(); ++nSuit)
    {
        const std::array<MeldFaces, MELD_CODES>& melds = SUIT_MELDS[nSuit];
        for (u32 word = parts[nSuit]->melds; word != 0; word >>= SPLIT_MELD_BITS)
        {
            const MeldFaces& from = melds[word & SPLIT_MELD_MASK];
            HuMeld& meld = result.melds[nMelds++];
            meld.dwKind = from[0];
            meld.nFace[0] = static_cast<TileFace>(from[1]);
            meld.nFace[1] = static_cast<TileFace>(from[2]);
            meld.nFace[2] = static_cast<TileFace>(from[3]);
        }
    }
    // The search takes the honours last, in face order.
    for (TileFace face = FACE_WIND_FIRST; face <= FACE_DRAGON_LAST && m_bHonoursHeld; ++face)
    {
        const HonourMeld meld = HonourMeldOf(m_counts[static_cast<std::size_t>(face)]);
        if (meld == HonourMeld::None)
            continue;
        HuMeld& entry = result.melds[nMelds++];
        entry.dwKind = meld == HonourMeld::Pung ? HU_MELD_PUNG : HU_MELD_PAIR;
        entry.nFace[0] = face;
        entry.nFace[1] = face;
        entry.nFace[2] = meld == HonourMeld::Pung ? face : 0;
    }
    result.nMeldCount = nMelds;
}

void PlainWinSearch::WriteSevenPairs(TileFace face, HuResult& result) const
{
    // A pair per face, in face order; a four of a kind as two, the second after all the others.
    // The tile makes its face's count even: 2, or 4 from 3.
    result.dwShape |= HU_SEVEN_PAIRS;
    const u64 bit = u64{1} << face;
    const u64 held = FacesHolding(m_counts, 1) | bit;
    const u64 fours = FacesHolding(m_counts, MAX_COPIES) | (CountAfter(face, face) == MAX_COPIES ? bit : 0);
    // The record was cleared: only the kinds and the faces a pair fills are written.
    i32 nMelds = 0;
    const auto add = [&](u64 faces)
    {
        for (; faces != 0; faces &= faces - 1)
        {
            HuMeld& meld = result.melds[nMelds++];
            meld.dwKind = HU_MELD_PAIR;
            meld.nFace[0] = std::countr_zero(faces);
            meld.nFace[1] = meld.nFace[0];
        }
    };
    add(held);
    add(fours);
    result.nMeldCount = nMelds;
}
