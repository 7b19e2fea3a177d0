#include "rules/variant/PlainWinSearch.h"

#include "rules/mahjong/MahjongTableFlags.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/variant/FanTable.h"

#include <algorithm>
#include <bit>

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

bool IsTerminalValue(i32 nValue)
{
    return nValue == 1 || nValue == SUIT_VALUES;
}

// Values as bits (bit v for value v) of the melds that earn rows: runs that hold a 1 or a 9,
// pungs and pairs of a 1 or a 9, and of a 2, a 5 or an 8.
constexpr u32 RUN_FROM_ONE = 1u << 1;
constexpr u32 RUN_FROM_SEVEN = 1u << 7;
constexpr u32 TERMINAL_RUN_STARTS = RUN_FROM_ONE | RUN_FROM_SEVEN;
constexpr u32 TERMINAL_VALUES = 1u << 1 | 1u << 9;
constexpr u32 TWO_FIVE_EIGHT_VALUES = 1u << 2 | 1u << 5 | 1u << 8;

// A split's class bits (PlainWinSearch::ClassOf), and the wait rows as numbers above them.
constexpr u8 CLASS_PAIR = 0x1;
constexpr u8 CLASS_RUNS = 0x2;
constexpr u8 CLASS_OFF_258 = 0x4;
constexpr u8 CLASS_OFF_TERMINALS = 0x8;
constexpr u32 CLASS_WAIT_SHIFT = 4;
constexpr u8 WAIT_NONE = 0;
constexpr u8 WAIT_CLOSED_ROW = 1;
constexpr u8 WAIT_EDGE_ROW = 2;
constexpr u8 WAIT_PAIR_ROW = 3;

} // namespace

std::span<const SuitDecomposition> PlainWinSearch::SplitsOf(u32 pattern)
{
    // The table of all patterns answers with one load that most patterns have no split, which
    // the lists find only at the end of their probe.
    if (GetSuitSplitLookup().SplitsWithoutKongs(pattern) == 0)
        return {};
    return GetSuitDecompositions(pattern);
}

bool PlainWinSearch::IsPlainHand(const TileCounts& counts)
{
    // The most a hand may hold of each face.
    static constexpr std::array<u32, TILE_FACE_SLOTS> MAXIMA = []
    {
        std::array<u32, TILE_FACE_SLOTS> maxima{};
        for (std::size_t face = 0; face < maxima.size(); ++face)
            maxima[face] = IsSuitFace(face) || IsHonour(face) ? MAX_COPIES : 0;
        return maxima;
    }();
    // Without a branch per face, so that the loop runs on vectors; a negative count compares as
    // a large one.
    u32 nOutside = 0;
    i32 nTiles = 0;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        nOutside += static_cast<u32>(counts[face]) > MAXIMA[face] ? 1 : 0;
        nTiles += counts[face];
    }
    return nOutside == 0 && nTiles <= MAX_HAND_TILES;
}

PlainWinSearch::PlainWinSearch(const Question& question)
    : m_counts(question.counts), m_nPatternWord(question.nPatternWord), m_nFanMinimum(question.nFanMinimum),
      m_nFanCap(question.nFanCap), m_nContext(question.nContext)
{
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        const auto suit = static_cast<std::size_t>(nSuit);
        m_aPatterns[suit] = SuitPatternOf(m_counts, nSuit * 10);
        m_aSplits[suit] = SplitsOf(m_aPatterns[suit]);
    }
    // Face by face without a branch on the count: most faces are empty, and which ones is
    // different in every hand.
    std::array<i32, SUITS> anSizes{};
    i32 nOtherTerminals = 0;
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        {
            const TileFace face = nSuit * 10 + nValue;
            const i32 n = m_counts[static_cast<std::size_t>(face)];
            CountFace(face, n);
            anSizes[static_cast<std::size_t>(nSuit)] += n;
            nOtherTerminals += IsTerminalValue(nValue) ? 0 : n;
        }
        m_nSuitsHeld |= anSizes[static_cast<std::size_t>(nSuit)] != 0 ? 1u << nSuit : 0;
    }
    // No candidate is an honour: each honour's count is its one meld as it stands.
    i32 nHonours = 0;
    i32 nHonourPairs = 0;
    bool bHonoursSplit = true;
    for (TileFace face = FACE_WIND_FIRST; face <= FACE_DRAGON_LAST; ++face)
    {
        const i32 n = m_counts[static_cast<std::size_t>(face)];
        CountFace(face, n);
        nHonours += n;
        const HonourMeld meld = HonourMeldOf(n);
        nHonourPairs += meld == HonourMeld::Pair ? 1 : 0;
        bHonoursSplit = bHonoursSplit && meld != HonourMeld::Unsplittable;
    }
    m_bHonoursHeld = nHonours != 0;
    m_bAllTerminals = nOtherTerminals == 0 && nHonours == 0;
    m_bHonourPair = nHonourPairs == 1;
    if (!bHonoursSplit || nHonourPairs > 1)
        return;
    // A split of melds and one pair leaves every suit a multiple of three tiles but the pair's,
    // two more than one: a tile can only complete a split in the suit it brings to that.
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        i32 nPairs = nHonourPairs;
        bool bSplits = true;
        for (int nOther = 0; nOther < SUITS; ++nOther)
        {
            const i32 nRest = (anSizes[static_cast<std::size_t>(nOther)] + (nOther == nSuit ? 1 : 0)) % 3;
            bSplits = bSplits && nRest != 1;
            nPairs += nRest == 2 ? 1 : 0;
        }
        m_nSplitSuits |= bSplits && nPairs == 1 ? 1u << nSuit : 0;
    }
    // Which tiles leave their suit a split, looked up for all at once and without a branch on
    // each answer, so that the loads wait for memory together. A face held four times is left to
    // the table's evaluation when its fifth tile may split: five of a value in at most fourteen
    // tiles are a pung and the pair, a pung and two runs, or the pair and three runs, so the
    // suit with two of it (a pung taken) or three (the pair taken) splits.
    const SuitSplitLookup& lookup = GetSuitSplitLookup();
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        if ((m_nSplitSuits & 1u << nSuit) == 0)
            continue;
        const u32 pattern = m_aPatterns[static_cast<std::size_t>(nSuit)];
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        {
            const TileFace face = nSuit * 10 + nValue;
            const u32 unit = SuitUnit(nValue);
            const bool bFour = m_counts[static_cast<std::size_t>(face)] >= MAX_COPIES;
            const u8 splits = bFour ? lookup.SplitsWithoutKongs(pattern - 2 * unit) |
                                          lookup.SplitsWithoutKongs(pattern - unit)
                                    : lookup.SplitsWithoutKongs(pattern + unit);
            m_nSplitFaces |= splits != 0 ? 1u << face : 0;
        }
    }
}

std::optional<PlainWinSearch::Answer> PlainWinSearch::Judge(TileFace face) const
{
    if (m_counts[static_cast<std::size_t>(face)] >= MAX_COPIES)
        return std::nullopt;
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
    const Answer split = BestSplit(face);
    return split.nFan > answer.nFan ? split : answer;
}

u32 PlainWinSearch::MayWinFaces() const
{
    // A fifth tile of a face is judged by the table, but the sizes rule it out as they rule out
    // any other tile: it makes no pair of seven either.
    const bool bSevenPairs = IsSuitFace(static_cast<std::size_t>(m_oddFace)) && IsSevenPairs(m_oddFace);
    return m_nSplitFaces | (bSevenPairs ? 1u << m_oddFace : 0);
}

bool PlainWinSearch::CanSplitWith(TileFace face) const
{
    return (m_nSplitFaces & 1u << face) != 0;
}

void PlainWinSearch::WriteResult(const Answer& answer, HuResult& result) const
{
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
        WriteSplit(answer, result);
        shape = SplitRowsOf(answer);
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
}

bool PlainWinSearch::IsPlainCount() const
{
    return (m_nContext & HU_PLAIN_COUNT) != 0;
}

void PlainWinSearch::CountFace(TileFace face, i32 n)
{
    m_nTiles += n;
    m_nFours += n == MAX_COPIES ? 1 : 0;
    m_nOddFaces += n % 2;
    m_oddFace = n % 2 != 0 ? face : m_oddFace;
}

i32 PlainWinSearch::CountAfter(TileFace face, TileFace added) const
{
    return m_counts[static_cast<std::size_t>(face)] + (face == added ? 1 : 0);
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
    // The honours are a kind of their own beside the three suits.
    const u32 suits = m_nSuitsHeld | 1u << (face / 10);
    const int nKinds =
        static_cast<int>((suits & 1) + (suits >> 1 & 1) + (suits >> 2 & 1)) + (m_bHonoursHeld ? 1 : 0);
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

u8 PlainWinSearch::ClassOf(const SuitDecomposition& part, i32 nWinValue)
{
    u8 bits = part.HasPair() ? CLASS_PAIR : 0;
    bits |= part.runStarts != 0 ? CLASS_RUNS : 0;
    bits |= (part.setValues & ~TWO_FIVE_EIGHT_VALUES) != 0 ? CLASS_OFF_258 : 0;
    bits |= (part.runStarts & ~TERMINAL_RUN_STARTS) != 0 || (part.setValues & ~TERMINAL_VALUES) != 0
                ? CLASS_OFF_TERMINALS
                : 0;
    if (nWinValue == 0)
        return bits;
    // Only the winning tile's suit holds its face: the wait rows read that part alone.
    const bool bClosed = (part.runStarts & 1u << (nWinValue - 1)) != 0;
    const bool bEdge = (nWinValue == 7 && (part.runStarts & RUN_FROM_SEVEN) != 0) ||
                       (nWinValue == 3 && (part.runStarts & RUN_FROM_ONE) != 0);
    u8 wait = WAIT_NONE;
    if (bClosed)
        wait = WAIT_CLOSED_ROW;
    else if (bEdge)
        wait = WAIT_EDGE_ROW;
    else if (part.nPairValue == nWinValue)
        wait = WAIT_PAIR_ROW;
    return static_cast<u8>(bits | wait << CLASS_WAIT_SHIFT);
}

PlainWinSearch::SplitClasses PlainWinSearch::ClassesOf(std::span<const SuitDecomposition> splits,
                                                       i32 nWinValue)
{
    // Every class is a bit of seen and has a place in the lists.
    static_assert((CLASS_PAIR | CLASS_RUNS | CLASS_OFF_258 | CLASS_OFF_TERMINALS |
                   WAIT_PAIR_ROW << CLASS_WAIT_SHIFT) < SplitClasses::MOST);
    SplitClasses classes;
    u64 seen = 0;
    for (std::size_t i = 0; i < splits.size(); ++i)
    {
        const u8 bits = ClassOf(splits[i], nWinValue);
        if ((seen & u64{1} << bits) != 0)
            continue;
        seen |= u64{1} << bits;
        const auto n = static_cast<std::size_t>(classes.nClasses++);
        classes.aClass[n] = bits;
        classes.aFirst[n] = static_cast<u16>(i);
    }
    return classes;
}

const PlainWinSearch::SplitClasses& PlainWinSearch::ClassesOfSuit(std::size_t nSuit) const
{
    if ((m_nClassedSuits & 1u << nSuit) == 0)
    {
        m_aClasses[nSuit] = ClassesOf(m_aSplits[nSuit], 0);
        m_nClassedSuits |= 1u << nSuit;
    }
    return m_aClasses[nSuit];
}

PlainWinSearch::ShapeRows PlainWinSearch::ClassRowsOf(u8 classes, u8 winningClass) const
{
    constexpr std::array<int, 4> WAIT_ROWS = {-1, FAN_ROW_CLOSED_WAIT, FAN_ROW_EDGE_WAIT, FAN_ROW_PAIR_WAIT};
    ShapeRows rows;
    rows.nWaitRow = WAIT_ROWS[static_cast<std::size_t>(winningClass >> CLASS_WAIT_SHIFT)];
    // An honour's pung or pair is a set of neither 2, 5 or 8 nor a terminal.
    if ((classes & CLASS_RUNS) == 0)
        rows.nShapeRow =
            (classes & CLASS_OFF_258) == 0 && !m_bHonoursHeld ? FAN_ROW_TWO_FIVE_EIGHT : FAN_ROW_ALL_PUNGS;
    rows.bTerminals = !IsPlainCount() && !m_bHonoursHeld && (classes & CLASS_OFF_TERMINALS) == 0;
    return rows;
}

PlainWinSearch::ShapeRows PlainWinSearch::SplitRowsOf(const Answer& split) const
{
    const auto nWinSuit = static_cast<std::size_t>(split.face / 10);
    u8 classes = 0;
    u8 winning = 0;
    for (std::size_t nSuit = 0; nSuit < split.apParts.size(); ++nSuit)
    {
        const u8 bits = ClassOf(*split.apParts[nSuit], nSuit == nWinSuit ? split.face % 10 : 0);
        classes |= bits;
        winning = nSuit == nWinSuit ? bits : winning;
    }
    return ClassRowsOf(classes, winning);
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

PlainWinSearch::Answer PlainWinSearch::BestSplit(TileFace face) const
{
    const auto nWinSuit = static_cast<std::size_t>(face / 10);
    Answer best;
    best.face = face;
    // The other suits split as they are, or the tile wins no split.
    std::array<std::span<const SuitDecomposition>, SUITS> parts = m_aSplits;
    parts[nWinSuit] = {};
    if (std::count_if(parts.begin(), parts.end(), [](const auto& splits) { return splits.empty(); }) > 1)
        return best;
    parts[nWinSuit] = SplitsOf(m_aPatterns[nWinSuit] + SuitUnit(face % 10));
    if (parts[nWinSuit].empty())
        return best;
    const CandidateRows rows = CandidateRowsOf(face, false);
    // The search takes the lowest tile first: each suit's splits in their order, the suits in
    // theirs, and keeps the first with the highest fan of those that hold exactly one pair. The
    // classes come in the order of their first splits, so walking them meets those first splits
    // in the search's order, and every other split scores as the first of its class.
    const SplitClasses winning = ClassesOf(parts[nWinSuit], face % 10);
    std::array<const SplitClasses*, SUITS> apClasses{};
    for (std::size_t nSuit = 0; nSuit < apClasses.size(); ++nSuit)
        apClasses[nSuit] = nSuit == nWinSuit ? &winning : &ClassesOfSuit(nSuit);
    const SplitClasses& firsts = *apClasses[0];
    const SplitClasses& seconds = *apClasses[1];
    const SplitClasses& thirds = *apClasses[2];
    const i32 nHonourPairs = m_bHonourPair ? 1 : 0;
    std::array<u16, SUITS> bestFirst{};
    for (int i = 0; i < firsts.nClasses; ++i)
    {
        const u8 first = firsts.aClass[static_cast<std::size_t>(i)];
        for (int j = 0; j < seconds.nClasses; ++j)
        {
            const u8 second = seconds.aClass[static_cast<std::size_t>(j)];
            const i32 nPairs = nHonourPairs + (first & CLASS_PAIR) + (second & CLASS_PAIR);
            if (nPairs > 1)
                continue;
            for (int k = 0; k < thirds.nClasses; ++k)
            {
                const u8 third = thirds.aClass[static_cast<std::size_t>(k)];
                if (nPairs + (third & CLASS_PAIR) != 1)
                    continue;
                const std::array<u8, SUITS> triple = {first, second, third};
                const i32 nFan = Capped(TotalOf(rows, ClassRowsOf(first | second | third, triple[nWinSuit])));
                if (nFan <= best.nFan)
                    continue;
                best.nFan = nFan;
                bestFirst = {firsts.aFirst[static_cast<std::size_t>(i)],
                             seconds.aFirst[static_cast<std::size_t>(j)],
                             thirds.aFirst[static_cast<std::size_t>(k)]};
            }
        }
    }
    if (best.nFan > 0)
    {
        for (std::size_t nSuit = 0; nSuit < parts.size(); ++nSuit)
            best.apParts[nSuit] = &parts[nSuit][bestFirst[nSuit]];
    }
    return best;
}

void PlainWinSearch::WriteSplit(const Answer& split, HuResult& result) const
{
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        const SuitDecomposition& part = *split.apParts[static_cast<std::size_t>(nSuit)];
        for (i32 i = 0; i < part.nMelds; ++i)
        {
            (void)AddNaturalMeld(result, part.aKinds[i], nSuit * 10 + part.aValues[i]);
        }
    }
    // The search takes the honours last, in face order.
    for (TileFace face = FACE_WIND_FIRST; face <= FACE_DRAGON_LAST && m_bHonoursHeld; ++face)
    {
        const HonourMeld meld = HonourMeldOf(m_counts[static_cast<std::size_t>(face)]);
        if (meld == HonourMeld::Pung)
            (void)AddNaturalMeld(result, HU_MELD_PUNG, face);
        else if (meld == HonourMeld::Pair)
            (void)AddNaturalMeld(result, HU_MELD_PAIR, face);
    }
}

void PlainWinSearch::WriteSevenPairs(TileFace face, HuResult& result) const
{
    // A pair per face, in face order; a four of a kind as two, the second after all the others.
    result.dwShape |= HU_SEVEN_PAIRS;
    // The faces held, and held four times, gathered without a branch first: most are empty.
    u64 held = 0;
    u64 fours = 0;
    for (TileFace f = 1; f <= FACE_DRAGON_LAST; ++f)
    {
        const i32 n = CountAfter(f, face);
        held |= n > 0 ? u64{1} << f : 0;
        fours |= n == MAX_COPIES ? u64{1} << f : 0;
    }
    for (; held != 0; held &= held - 1)
        (void)AddNaturalMeld(result, HU_MELD_PAIR, std::countr_zero(held));
    for (; fours != 0; fours &= fours - 1)
        (void)AddNaturalMeld(result, HU_MELD_PAIR, std::countr_zero(fours));
}
