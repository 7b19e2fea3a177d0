#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

// A chunk list is [u32 n][n bytes]...; every chunk but the last holds exactly the chunk size.

// Cuts source into chunks of nChunkSize bytes (the last holds the rest) and returns their
// number; source is consumed. An empty source gives no chunks.
[[nodiscard]] u32 ComposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nChunkSize);
// The same over a source that stays as it is, into out, which keeps its room for the next
// message.
[[nodiscard]] u32 ComposePacket(std::span<const u8> source, std::vector<u8>& out, u32 nChunkSize);

// Joins the chunks of source into out and returns their number, 0 on failure (a chunk above
// nMaxChunk, a negative length, a chunk that announces more than is there, or a total above
// the largest message); source is consumed.
[[nodiscard]] u32 DecomposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nMaxChunk);

// The same over a source that stays as it is, into out, which keeps its room for the next
// message.
[[nodiscard]] u32 DecomposePacket(std::span<const u8> source, std::vector<u8>& out, u32 nMaxChunk);
