#pragma once

#include "rules/tiles/TileTypes.h"

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

// Hands in bulk for the tests that hold a fast path against its reference, and for the
// benchmarks: every hand of one suit, and random hands of given suits (face bases 0, 10, 20).

inline constexpr i32 SUIT_SIZE = 9;
inline constexpr i32 FACE_COPIES = 4;

// The faces of a hand, for a failure message.
inline std::string FacesText(const TileCounts& counts)
{
    std::ostringstream text;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        for (i32 n = 0; n < counts[face]; ++n)
            text << ' ' << face;
    }
    return text.str();
}

// Calls visit(counts) for every hand of nTiles tiles of the suit whose faces start after base.
template <typename Visit>
void ForEachSuitHand(i32 nTiles, TileFace base, Visit visit)
{
    TileCounts counts{};
    const auto fill = [&](auto& self, i32 nValue, i32 nLeft) -> void
    {
        if (nValue > SUIT_SIZE)
        {
            if (nLeft == 0)
                visit(counts);
            return;
        }
        for (i32 n = 0; n <= FACE_COPIES && n <= nLeft; ++n)
        {
            counts[static_cast<std::size_t>(base + nValue)] = n;
            self(self, nValue + 1, nLeft - n);
        }
        counts[static_cast<std::size_t>(base + nValue)] = 0;
    };
    fill(fill, 1, nTiles);
}

// The faces of the suits that start after the bases, then the given honour faces.
inline std::vector<TileFace> FacesOf(std::span<const TileFace> bases, std::span<const TileFace> honours = {})
{
    std::vector<TileFace> faces;
    for (const TileFace base : bases)
    {
        for (i32 v = 1; v <= SUIT_SIZE; ++v)
            faces.push_back(base + v);
    }
    faces.insert(faces.end(), honours.begin(), honours.end());
    return faces;
}

class HandSampler
{
public:
    explicit HandSampler(u32 nSeed) : m_random(nSeed) {}

    // nTiles tiles drawn from the four copies of every face listed.
    TileCounts DrawHand(i32 nTiles, std::span<const TileFace> faces)
    {
        std::vector<TileFace> wall;
        for (const TileFace face : faces)
            wall.insert(wall.end(), FACE_COPIES, face);
        std::shuffle(wall.begin(), wall.end(), m_random);
        TileCounts counts{};
        for (i32 i = 0; i < nTiles && i < static_cast<i32>(wall.size()); ++i)
            ++counts[static_cast<std::size_t>(wall[static_cast<std::size_t>(i)])];
        return counts;
    }

    // A ready hand: four melds (runs and pungs) and a pair of the suits, no face held more than
    // four times, with one of its tiles taken out again: the hand and the tile it wins on.
    struct ReadyHand
    {
        TileCounts counts{};
        TileFace winning = FACE_NONE;
    };

    // nMelds melds below four stand for melds laid out: the hand is that much shorter. With
    // honour faces given, each meld and the pair may be a pung or the pair of one of them, as
    // often as of one suit.
    ReadyHand DrawReadyHand(std::span<const TileFace> bases, i32 nMelds = 4,
                            std::span<const TileFace> honours = {})
    {
        const i32 nGroups = static_cast<i32>(bases.size()) + (honours.empty() ? 0 : 1);
        for (;;)
        {
            ReadyHand ready;
            std::vector<TileFace> tiles;
            const auto add = [&](TileFace face, i32 n)
            {
                ready.counts[static_cast<std::size_t>(face)] += n;
                tiles.insert(tiles.end(), static_cast<std::size_t>(n), face);
            };
            // A face of a group: a value of a suit, or one of the honours.
            const auto pickFace = [&](i32 nGroup)
            {
                if (nGroup == static_cast<i32>(bases.size()))
                    return honours[static_cast<std::size_t>(Pick(static_cast<i32>(honours.size())))];
                return bases[static_cast<std::size_t>(nGroup)] + 1 + Pick(SUIT_SIZE);
            };
            for (i32 nMeld = 0; nMeld < nMelds; ++nMeld)
            {
                const i32 nGroup = Pick(nGroups);
                const bool bHonour = nGroup == static_cast<i32>(bases.size());
                if (bHonour || Pick(2) == 0)
                {
                    add(pickFace(nGroup), 3);
                }
                else
                {
                    const TileFace low = bases[static_cast<std::size_t>(nGroup)] + 1 + Pick(SUIT_SIZE - 2);
                    add(low, 1);
                    add(low + 1, 1);
                    add(low + 2, 1);
                }
            }
            add(pickFace(Pick(nGroups)), 2);
            if (std::any_of(ready.counts.begin(), ready.counts.end(), [](i32 n) { return n > FACE_COPIES; }))
                continue;
            ready.winning = tiles[static_cast<std::size_t>(Pick(static_cast<i32>(tiles.size())))];
            --ready.counts[static_cast<std::size_t>(ready.winning)];
            return ready;
        }
    }

    // Seven pairs of the faces listed (a face twice makes a four of a kind), one of its tiles
    // taken out again.
    ReadyHand DrawSevenPairsHand(std::span<const TileFace> faces)
    {
        constexpr i32 PAIRS = 7;
        for (;;)
        {
            ReadyHand ready;
            for (i32 nPair = 0; nPair < PAIRS; ++nPair)
                ready.counts[static_cast<std::size_t>(
                    faces[static_cast<std::size_t>(Pick(static_cast<i32>(faces.size())))])] += 2;
            if (std::any_of(ready.counts.begin(), ready.counts.end(), [](i32 n) { return n > FACE_COPIES; }))
                continue;
            std::vector<TileFace> held;
            for (const TileFace face : faces)
            {
                if (ready.counts[static_cast<std::size_t>(face)] > 0 &&
                    std::find(held.begin(), held.end(), face) == held.end())
                    held.push_back(face);
            }
            ready.winning = held[static_cast<std::size_t>(Pick(static_cast<i32>(held.size())))];
            --ready.counts[static_cast<std::size_t>(ready.winning)];
            return ready;
        }
    }

    // 0 .. n - 1.
    i32 Pick(i32 n) { return std::uniform_int_distribution<i32>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};
