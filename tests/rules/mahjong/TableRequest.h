#pragma once

#include "host/Types.h"
#include "rules/mahjong/MahjongTableFlags.h"

#include <array>
#include <initializer_list>

// A request record of claim size: head words 0-2, then the words from word 3 on, -1 where
// none is given.
inline std::array<i32, REQ_CLAIM_WORDS> Request(std::initializer_list<i32> words)
{
    std::array<i32, REQ_CLAIM_WORDS> request{};
    request.fill(-1);
    std::size_t i = 3;
    for (i32 word : words)
    {
        if (i < request.size())
            request[i++] = word;
    }
    return request;
}
