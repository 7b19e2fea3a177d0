#pragma once

#include "frame_ui/replay/ReplayBase.h"
#include "host/Types.h"

#include <cstddef>
#include <vector>

// A file a replay reader must refuse, and the notice the refusal gives.
struct RefusedReplayFile
{
    const char* name;
    std::vector<u8> file;
    const char* text;
};

// What becomes of a good file that a reader must refuse: another game's code in the header, the
// body cut short by nCut bytes, and only the first nHeader bytes of the header.
[[nodiscard]] inline std::vector<RefusedReplayFile> SpoiltReplayFiles(const std::vector<u8>& good,
                                                                      std::size_t nCut, std::size_t nHeader)
{
    std::vector<u8> otherGame = good;
    otherGame[6] = 'x';
    std::vector<u8> cut = good;
    cut.resize(cut.size() - nCut);
    return {
        {"other game", otherGame, CReplayBase::OTHER_GAME_TEXT},
        {"cut body", cut, CReplayBase::DAMAGED_TEXT},
        {"short header", std::vector<u8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nHeader)),
         CReplayBase::DAMAGED_TEXT},
    };
}
