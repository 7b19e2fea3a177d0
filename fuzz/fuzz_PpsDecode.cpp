// Decodes arbitrary bytes as a .pps image; whatever decodes is drawn, plain and turned,
// and encoded again, so that every record the decoder accepts is one the rest of the
// engine can use safely.
#include "engine/core/Blitter.h"
#include "engine/core/PpsCodec.h"
#include "host/Paths.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

void DrawDecoded(const engine::ImageRecord& image)
{
    std::vector<u8> pixels(32 * 32 * 4, 0x40);
    const engine::SurfaceInfo surface{pixels.data(), 32, 32, 4, engine::DRAW_NO_MATTE};
    const double angles[] = {0.0, 33.0};
    for (const double angle : angles)
    {
        engine::DrawParams params;
        params.angle = angle;
        params.centerX = 16;
        params.centerY = 16;
        params.width = image.width > 40 ? 40 : image.width;
        params.height = image.height > 40 ? 40 : image.height;
        params.drawFlags = angle == 0.0 ? engine::DRAW_SMOOTH_STRETCH : engine::DRAW_SMOOTH_ROTATION;
        engine::DrawImage(surface, params, image, 0, 0, image.width, image.height, 0.75,
                          engine::DRAW_NO_MATTE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refusals are logged; a folder that does not exist drops the lines.
    static const bool initialised = []
    {
        host::SetProgramFolder("/nonexistent-fuzz-program-folder");
        return true;
    }();
    (void)initialised;
    // The same bytes as a resource hands them over, decoded when the picture is first drawn: a
    // frame damaged past its checked structure draws nothing.
    auto pFile = std::make_unique_for_overwrite<u8[]>(size);
    std::memcpy(pFile.get(), data, size);
    engine::ImageRecord deferred;
    const u32 nDeferred =
        engine::DecodePpsDeferred(std::shared_ptr<const u8[]>(std::move(pFile)), size, deferred);
    if (nDeferred != 0)
    {
        DrawDecoded(deferred);
    }
    engine::ImageRecord image;
    if (engine::DecodePps(std::span<const u8>(data, size), image) == 0)
    {
        return 0;
    }
    // What decodes at once decodes alike on first use.
    if (nDeferred != image.size || deferred.pixels == nullptr ||
        std::memcmp(deferred.pixels.get(), image.pixels.get(), image.size) != 0)
    {
        __builtin_trap();
    }
    DrawDecoded(image);
    // Re-encoding is checked on small images only, to keep each run short.
    if (image.size > (1u << 20))
    {
        return 0;
    }
    constexpr std::array<u8, engine::IMG_FORMAT_BLOCK_SIZE> block{};
    const std::vector<u8> again = engine::EncodePps(image, block, engine::PPS_BEST);
    engine::ImageRecord back;
    if (!again.empty() && engine::DecodePps(again, back) != image.size)
    {
        __builtin_trap();
    }
    return 0;
}
