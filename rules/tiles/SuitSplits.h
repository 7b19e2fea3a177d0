#pragma once

#include "rules/tiles/TileTypes.h"

#include <optional>
#include <span>

// Whether a hand without jokers splits at all, and how the search splits it first, answered
// from per-suit tables instead of a search: the same answers and the same split as the full
// search, without its dead ends.

// The melds a split may use besides runs and pungs.
enum class SplitMelds
{
    WithKongs,    // four of a kind as one meld (the tile library's decomposition)
    WithoutKongs, // runs and pungs only (the variant's hu search)
};

enum class SplitPair
{
    None,
    AtMostOne,
    ExactlyOne,
};

// Builds the per-suit tables now (once per process, safely from any thread) rather than at the
// first judgement that needs them.
void BuildSuitSplitTables();

// Whether one suit's pattern (SuitPatterns.h), or an honour's count, splits into the melds with
// the pair as asked: none, at most one, exactly one.
[[nodiscard]] bool CanSuitPatternSplit(u32 pattern, SplitMelds melds, SplitPair pair);

// One meld of a split the tables find: HU_MELD_RUN, HU_MELD_PUNG, HU_MELD_PAIR or HU_MELD_KONG,
// and the face it starts from.
struct SplitMeld
{
    u32 kind = 0;
    TileFace face = FACE_NONE;
};

// A plain hand judged part by part (each suit, each honour face), kept so that the same hand
// with one tile more, or one meld fewer, is judged by a single table lookup.
class PlainHandSplits
{
public:
    // One part as it was before a meld left it, to be put back.
    struct PartState
    {
        int nPart = 0;
        u32 pattern = 0;
        u8 splits = 0;
    };

    // The splits of a hand the tables judge, a plain hand: every count 0 to 4, and tiles only
    // of the suit faces (1-9, 11-19, 21-29) and the honour faces (31-37). None for another.
    [[nodiscard]] static std::optional<PlainHandSplits> Of(const TileCounts& counts, SplitMelds melds);

    // Whether the tables know a face: the suit faces and the honour faces.
    [[nodiscard]] static bool IsTableFace(TileFace face);
    // Whether faces (0 for none) all belong to one part: one suit, or one honour face.
    [[nodiscard]] static bool AreOnePart(std::span<const TileFace> faces);

    // The hand's tiles, and its faces held an odd number of times, as they were counted.
    [[nodiscard]] i32 Tiles() const { return m_nTiles; }
    [[nodiscard]] i32 OddFaces() const { return m_nOddFaces; }

    // Whether its tiles split into runs of a suit, pungs (and kongs) with the pair as asked;
    // honours only in pungs, kongs and the pair.
    [[nodiscard]] bool CanSplit(SplitPair pair) const;
    // The same for the hand with one more tile of face, a face it holds fewer than four of.
    [[nodiscard]] bool CanSplitWith(TileFace face, SplitPair pair) const;
    // A meld's tiles leave the hand, as they do in a search: n of face, or one of each face
    // listed (0 for none); all of one part, and tiles the hand holds.
    PartState Take(TileFace face, i32 n);
    PartState Take(std::span<const TileFace> faces);
    void Restore(const PartState& state);

    // The first split with at most one pair that a search meets which takes the lowest tile
    // left into a kong (four held, and kongs are melds), else a pung, else the pair (while none
    // is taken), else a run from it, and leaves a branch only when the rest cannot split: its
    // melds in the order taken, into melds. The number of melds, or -1 when the hand does not
    // split or its split has more melds than melds holds.
    [[nodiscard]] i32 FirstSplit(std::span<SplitMeld> melds) const;

private:
    static constexpr int SUITS = 3;
    static constexpr int PARTS = SUITS + 7; // the suits, then the honour faces

    // What a part's splits make of the whole: tallied over the parts, so that a judgement
    // does not visit them.
    enum class PartKind
    {
        NoSplit,
        NoPairOnly,
        PairOnly,
        Either,
    };
    // One byte per kind in a word, so that a part's change is one addition in a register.
    struct Tally
    {
        u32 packed = 0;

        [[nodiscard]] i32 Count(PartKind kind) const
        {
            return static_cast<i32>(packed >> (8 * static_cast<u32>(kind)) & 0xFF);
        }
        void Add(PartKind kind) { packed += 1u << (8 * static_cast<u32>(kind)); }
        void Remove(PartKind kind) { packed -= 1u << (8 * static_cast<u32>(kind)); }
    };

    explicit PlainHandSplits(SplitMelds melds) : m_melds(melds) {}

    // The part a face belongs to.
    [[nodiscard]] static int PartOf(TileFace face);
    [[nodiscard]] PartKind KindOf(u8 splits) const;
    [[nodiscard]] static bool Judge(const Tally& tally, SplitPair pair);
    PartState SetPattern(int nPart, u32 pattern);
    // The first face of a part: a suit's 1, or the honour face itself.
    [[nodiscard]] static TileFace FirstFaceOf(int nPart);

    // The melds of the first split as a walk through the parts finds them.
    struct SplitWalk
    {
        std::span<SplitMeld> melds;
        std::size_t nMelds = 0;
        bool bPairOpen = false;

        // Counts a meld beyond melds' room too, so that the walk can tell it ran over.
        void Add(u32 kind, TileFace face);
    };
    // One part's share of the first split: from the split lists where they give the search's
    // order, or tile by tile with the tables. restSplits tells whether what the part leaves,
    // and the parts after it, still split.
    template <typename RestSplits>
    bool WalkListed(SplitWalk& walk, int nPart, u32 pattern, RestSplits restSplits) const;
    template <typename RestSplits>
    bool WalkPart(SplitWalk& walk, int nPart, u32 pattern, RestSplits restSplits) const;

    SplitMelds m_melds = SplitMelds::WithKongs;
    // Per part its pattern: for a suit the counts as base-5 digits, for an honour its count.
    u32 m_aPattern[PARTS] = {};
    u8 m_aSplits[PARTS] = {};
    Tally m_tally;
    i32 m_nTiles = 0;
    i32 m_nOddFaces = 0;
};
