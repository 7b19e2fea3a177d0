#pragma once

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitDecompositions.h"

#include <array>
#include <optional>
#include <span>

// The winning-tile search of a seat judged by its concealed hand alone, as the views' and the
// ready test's temporary tables are: no laid-out melds, flowers, declarations, fixed ready
// hand, kong replacement or game in play, no jokers, no honour runs, suit and honour tiles and
// at most 13 of them. Every candidate's splits come from the per-suit lists in the hu search's
// order; the honours, which no candidate is, are each one meld as their counts stand. The
// splits are scored with the few fan rows such a hand can earn, worked out as the fan counting
// works them out, so that the value, the winning tiles and the best result are the table's
// own. A face the hand holds four of is left to the table: the lists know no fifth tile.
class PlainWinSearch
{
public:
    // What the search reads of the table.
    struct Question
    {
        const TileCounts& counts;
        u32 nPatternWord = 0;
        i32 nFanMinimum = 0;
        i32 nFanCap = 0;
        // The search's context: HU_ON_DISCARD and HU_ACCEPT_ONE_FAN with the caller's bits.
        u32 nContext = 0;
    };

    // How one candidate wins, and its fan total (0 when it does not).
    struct Answer
    {
        i32 nFan = 0;
        TileFace face = FACE_NONE;
        bool bSevenPairs = false;
        // For a split: each suit's part of it.
        std::array<const SuitDecomposition*, 3> apParts{};
    };

    // Whether a hand is one the search judges.
    [[nodiscard]] static bool IsPlainHand(const TileCounts& counts);

    explicit PlainWinSearch(const Question& question);

    // The candidate of a suit face, judged as the table's evaluation judges it; none for a face
    // the hand holds four of.
    [[nodiscard]] std::optional<Answer> Judge(TileFace face) const;
    // The suit faces whose candidates may win at all, bit f for face f: clear only for one that
    // wins no fan, the suits left sizes that split into no melds and one pair or its own suit no
    // split, and no seven pairs; set for a face the hand holds four of whenever the sizes allow
    // and a fifth tile may split.
    [[nodiscard]] u32 MayWinFaces() const;
    // The evaluation's result for a winning answer.
    void WriteResult(const Answer& answer, HuResult& result) const;

private:
    static constexpr int SUITS = 3;

    // The rows a candidate earns whatever its split: their sum with the plain row's, and those
    // the result shows.
    struct CandidateRows
    {
        i32 nTotal = 0;
        bool bOneSuit = false;
        bool bMissingSuit = false;
        i32 nConcealedReturns = 0;
        bool bOther = false; // a row that takes the plain row back
    };
    // The rows a split or the seven pairs earn: a wait row, the all-pungs or seven-pairs row
    // (-1 for none) and the terminals.
    struct ShapeRows
    {
        int nWaitRow = -1;
        int nShapeRow = -1;
        bool bTerminals = false;
    };

    // A suit's splits without kongs from the lists, none for a pattern that does not split.
    [[nodiscard]] static std::span<const SuitDecomposition> SplitsOf(u32 pattern);
    // Adds a face's count to the hand's size, fours and odd faces.
    void CountFace(TileFace face, i32 n);
    [[nodiscard]] bool IsPlainCount() const;
    [[nodiscard]] i32 CountAfter(TileFace face, TileFace added) const;
    [[nodiscard]] CandidateRows CandidateRowsOf(TileFace face, bool bSevenPairs) const;
    // What of one suit's split the rows read, as bits: the pair, a run, a set off 2-5-8, a meld
    // off the terminals, and for the winning suit the wait row it gives. Splits of one class
    // score alike, so of a suit's list only the first of each class can be the split kept.
    struct SplitClasses
    {
        static constexpr int MOST = 64;
        // Only the first nClasses are written and read: left uninitialised, as clearing them
        // costs more than the walk.
        std::array<u8, MOST> aClass;
        std::array<u16, MOST> aFirst; // its first split's index in the list
        int nClasses = 0;
    };
    [[nodiscard]] static u8 ClassOf(const SuitDecomposition& part, i32 nWinValue);
    [[nodiscard]] static SplitClasses ClassesOf(std::span<const SuitDecomposition> splits, i32 nWinValue);
    // The classes of a suit's splits as the hand holds it, worked out at the first candidate of
    // another suit that needs them.
    [[nodiscard]] const SplitClasses& ClassesOfSuit(std::size_t nSuit) const;
    [[nodiscard]] ShapeRows ClassRowsOf(u8 classes, u8 winningClass) const;
    [[nodiscard]] ShapeRows SplitRowsOf(const Answer& split) const;
    [[nodiscard]] ShapeRows SevenPairsRowsOf(TileFace face) const;
    [[nodiscard]] static i32 TotalOf(const CandidateRows& candidate, const ShapeRows& shape);
    // The fan counting's answer for a total: 0 below the minimum, at most the cap.
    [[nodiscard]] i32 Capped(i32 nTotal) const;
    [[nodiscard]] bool IsSevenPairs(TileFace face) const;
    [[nodiscard]] bool CanSplitWith(TileFace face) const;
    // The split the search keeps: the first in its order with the highest fan.
    [[nodiscard]] Answer BestSplit(TileFace face) const;
    void WriteSplit(const Answer& split, HuResult& result) const;
    void WriteSevenPairs(TileFace face, HuResult& result) const;

    const TileCounts& m_counts;
    u32 m_nPatternWord = 0;
    i32 m_nFanMinimum = 0;
    i32 m_nFanCap = 0;
    u32 m_nContext = 0;
    std::array<u32, SUITS> m_aPatterns{};
    std::array<std::span<const SuitDecomposition>, SUITS> m_aSplits{};
    i32 m_nTiles = 0;
    i32 m_nOddFaces = 0;
    TileFace m_oddFace = FACE_NONE;
    i32 m_nFours = 0;
    u32 m_nSuitsHeld = 0;  // bit s: the hand holds a tile of suit s
    u32 m_nSplitSuits = 0; // bit s: a tile of suit s leaves each suit a size that splits
    // Bit f: a tile of face f does that and leaves its suit a split (or is a fifth tile that
    // may).
    u32 m_nSplitFaces = 0;
    mutable std::array<SplitClasses, SUITS> m_aClasses;
    mutable u32 m_nClassedSuits = 0; // bit s: m_aClasses[s] is worked out
    bool m_bAllTerminals = true;
    bool m_bHonoursHeld = false;
    bool m_bHonourPair = false; // an honour's count is the split's pair
};
