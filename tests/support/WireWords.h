#pragma once

#include "host/Types.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

// Words at fixed offsets of the frames and records a test builds, for checking them and for
// making faults. Both go through the bounded reader and writer: a word past the end reads as 0
// and is not written.
[[nodiscard]] u32 GetWordAt(std::span<const u8> bytes, std::size_t nOffset);
void SetWordAt(std::span<u8> bytes, std::size_t nOffset, u32 nValue);

// Little-endian words one after another.
[[nodiscard]] std::vector<u8> LittleWords(std::initializer_list<u32> words);
