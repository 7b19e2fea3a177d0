#pragma once

#include "host/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The table targets read their input as steps: one byte that picks the request's kind, then the
// request's ten words.
inline constexpr std::size_t REQUEST_STEP_WORDS = 10;
inline constexpr std::size_t REQUEST_STEP_SIZE = 1 + 4 * REQUEST_STEP_WORDS;

// The words of the step at pStep (REQUEST_STEP_SIZE bytes).
inline std::array<i32, REQUEST_STEP_WORDS> ReadRequestStep(const std::uint8_t* pStep)
{
    std::array<i32, REQUEST_STEP_WORDS> request{};
    for (std::size_t i = 0; i < request.size(); ++i)
    {
        i32 nValue = 0;
        std::memcpy(&nValue, pStep + 1 + 4 * i, 4);
        // Mostly small values, so that seats and tiles are often real ones.
        request[i] = (nValue & 0x100) != 0 ? nValue : nValue % 128;
    }
    return request;
}
