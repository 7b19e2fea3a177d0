#pragma once

#include "rules/tiles/HuResult.h"

#include <array>
#include <bit>
#include <ostream>

// A meld entry of a result, comparable in expectations.
struct MeldEntry
{
    u32 kind = 0;
    std::array<TileFace, 4> faces{};

    bool operator==(const MeldEntry&) const = default;
};

inline void PrintTo(const MeldEntry& entry, std::ostream* os)
{
    *os << "{" << entry.kind << ": " << entry.faces[0] << " " << entry.faces[1] << " " << entry.faces[2]
        << " " << entry.faces[3] << "}";
}

inline MeldEntry LastEntry(const HuResult& result)
{
    if (result.nMeldCount <= 0 || result.nMeldCount > HU_MAX_MELDS)
    {
        return {};
    }
    const HuMeld& meld = result.melds[result.nMeldCount - 1];
    return {meld.dwKind, {meld.nFace[0], meld.nFace[1], meld.nFace[2], meld.nFace[3]}};
}

// A result as its 129 words, for comparing two records word for word.
using HuResultWords = std::array<u32, sizeof(HuResult) / sizeof(u32)>;

inline HuResultWords WordsOf(const HuResult& result)
{
    return std::bit_cast<HuResultWords>(result);
}
