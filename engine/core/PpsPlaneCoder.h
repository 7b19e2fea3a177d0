#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

namespace engine
{

// Run-length code of a plane of 1-byte units (index and alpha planes).
[[nodiscard]] std::vector<u8> RlePackBytes(std::span<const u8> plane);

// Run-length code of a plane of 3-byte units (the B, G, R plane of 32-bit frames).
[[nodiscard]] std::vector<u8> RlePackTriples(std::span<const u8> plane);

// Decodes a run-length coded plane of `unit`-byte units; false unless the records fill
// `out` exactly without passing the end of either buffer.
[[nodiscard]] bool RleUnpack(std::span<const u8> coded, std::span<u8> out, u32 unit);

// The plane as one zlib stream.
[[nodiscard]] std::vector<u8> ZlibPackPlane(std::span<const u8> plane);

// Inflates a zlib stream; false unless it gives exactly out.size() bytes.
[[nodiscard]] bool ZlibUnpackPlane(std::span<const u8> coded, std::span<u8> out);

// The smaller of the run-length and the zlib form (run-length on a tie), marked in
// `frameFlags` by PPS_FRAME_PLANE_RLE or PPS_FRAME_PLANE_ZLIB.
[[nodiscard]] std::vector<u8> PackPlaneBest(std::span<const u8> plane, u32 unit, u32& frameFlags);

// Reverses PackPlaneBest by the frame flags.
[[nodiscard]] bool UnpackPlaneBest(std::span<const u8> coded, std::span<u8> out, u32 frameFlags, u32 unit);

// Splits pixels (depth 32: B, G, R, A; depth 8: index, alpha) into the colour or index
// plane and the alpha plane; an empty alpha span leaves the alpha out.
void SplitPpsPlanes(const u8* pixels, std::span<u8> colour, std::span<u8> alpha, u32 pixelCount, u32 depth);

// Joins the planes again; without an alpha plane 32-bit pixels get alpha 255.
void MergePpsPlanes(u8* pixels, std::span<const u8> colour, std::span<const u8> alpha, u32 pixelCount,
                    u32 depth);

} // namespace engine
