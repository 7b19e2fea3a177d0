#pragma once

#include "rules/tiles/HuResult.h"
#include "rules/variant/SuitSplitFirsts.h"
#include "rules/variant/SuitWinTable.h"

#include <array>

// The winning-tile search of a seat judged by its concealed hand alone, as the views' and the
// ready test's temporary tables are: no laid-out melds, flowers, declarations, fixed ready
// hand, kong replacement or game in play, no jokers, no honour runs, suit and honour tiles and
// at most 13 of them. Which candidates split, and the best fan of their splits, come from one
// look-up per suit in the table of what each suit makes with each tile added (SuitWinTable.h);
// the honours, which no candidate is, are each one meld as their counts stand. Only the best
// candidate's split is then looked for, among each suit's first splits of each kind in the hu
// search's order (SuitSplitFirsts.h). The splits are scored with the few fan rows such a hand
// can earn, worked out as the fan counting works them out, so that the value, the winning
// tiles and the best result are the table's own. A fifth tile of a face is scored from the
// table too, but its split is left to the table's evaluation: the splits listed know no fifth
// tile.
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
    };

    // Builds the search's tables now (once per process, safely from any thread) rather than at
    // the first search.
    static void BuildTables();

    // Whether a hand is one the search judges.
    [[nodiscard]] static bool IsPlainHand(const TileCounts& counts);

    explicit PlainWinSearch(const Question& question);

    // The candidate of a suit face, judged as the table's evaluation judges it.
    [[nodiscard]] Answer Judge(TileFace face) const;
    // The suit faces whose candidates may win at all, bit f for face f: those that split into
    // melds and one pair, and the one seven pairs may take.
    [[nodiscard]] u32 MayWinFaces() const;
    // The faces whose candidates win, bit f for face f, and the best answer: the first in face
    // order with the highest fan (none when no face wins).
    [[nodiscard]] u32 WinningFaces(Answer& best) const;
    // The evaluation's result for a winning answer; false, and nothing written, for the split of
    // a fifth tile, whose result only the evaluation finds.
    [[nodiscard]] bool WriteResult(const Answer& answer, HuResult& result) const;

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
    // Each suit's part of a split.
    using SplitParts = std::array<const SuitSplitFirsts::Split*, 3>;

    // Which faces of a suit split with the other parts' sets of shapes, and the most the wait
    // and shape rows of their splits add.
    void ScoreSuit(const SuitWinTable::Entry& entry, std::size_t nSuit, SuitWaitShapeSets others);
    // That most for the sets of a whole hand, -1 for sets of no split.
    [[nodiscard]] i32 BestRowsOf(SuitWaitShapeSets sets) const;
    [[nodiscard]] bool IsPlainCount() const;
    [[nodiscard]] i32 CountAfter(TileFace face, TileFace added) const;
    // The kinds the hand holds with a tile of the suit: the suits and the honours.
    [[nodiscard]] int KindsWith(std::size_t nSuit) const;
    // CandidateRowsOf(face, true).nTotal for a face of the suit: the rows of seven pairs.
    [[nodiscard]] i32 SuitRowsOf(std::size_t nSuit) const;
    [[nodiscard]] CandidateRows CandidateRowsOf(TileFace face, bool bSevenPairs) const;
    // CandidateRowsOf(face, false).nTotal, from the suit's rows worked out once.
    [[nodiscard]] i32 SplitCandidateRows(TileFace face) const;
    [[nodiscard]] ShapeRows ShapeRowsOf(u32 shape, u32 wait) const;
    [[nodiscard]] ShapeRows SplitRowsOf(const SplitParts& parts, TileFace face) const;
    [[nodiscard]] ShapeRows SevenPairsRowsOf(TileFace face) const;
    [[nodiscard]] static i32 TotalOf(const CandidateRows& candidate, const ShapeRows& shape);
    // The fan counting's answer for a total: 0 below the minimum, at most the cap.
    [[nodiscard]] i32 Capped(i32 nTotal) const;
    [[nodiscard]] bool IsSevenPairs(TileFace face) const;
    [[nodiscard]] bool CanSplitWith(TileFace face) const;
    // The split the hu search keeps for a winning answer: the first in its order with the
    // answer's fan.
    [[nodiscard]] SplitParts FirstSplit(const Answer& answer) const;
    void WriteSplit(const SplitParts& parts, HuResult& result) const;
    void WriteSevenPairs(TileFace face, HuResult& result) const;

    const TileCounts& m_counts;
    u32 m_nPatternWord = 0;
    i32 m_nFanMinimum = 0;
    i32 m_nFanCap = 0;
    u32 m_nContext = 0;
    std::array<u32, SUITS> m_aPatterns{};
    std::array<const SuitWinTable::Entry*, SUITS> m_apEntries{};
    // Each suit's sets of shapes as it stands, and the honours', alike under every wait row.
    std::array<SuitWaitShapeSets, SUITS> m_aOwnSets{};
    SuitWaitShapeSets m_honourSets = 0;
    // What the shape rows add for each set of shapes, with the hand's honours and count.
    const std::array<i8, 256>* m_pShapeValues = nullptr;
    i32 m_nTiles = 0;
    i32 m_nOddFaces = 0;
    TileFace m_oddFace = FACE_NONE;
    i32 m_nFours = 0;
    u32 m_nSuitsHeld = 0; // bit s: the hand holds a tile of suit s
    // The candidate rows of each suit's tiles but the returns, those of seven pairs.
    std::array<i32, SUITS> m_anSuitRows{};
    // Bit f: a tile of face f leaves the hand a split; the most the wait and shape rows of its
    // splits add.
    u32 m_nSplitFaces = 0;
    std::array<i8, FACE_HONOUR_FIRST> m_anSplitRows{};
    bool m_bAllTerminals = true;
    bool m_bHonoursHeld = false;
};
