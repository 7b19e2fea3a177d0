#pragma once

#include "host/Types.h"
#include "tests/support/engine/TestPictures.h"
#include "tools/PackageBuilder.h"

#include <functional>
#include <string>
#include <vector>

// Pictures of the side panel's bars drawn by the test, so that a pixel tells which part of a
// picture lies there.
struct PanelPicture
{
    std::string name;
    u16 nWidth = 0;
    u16 nHeight = 0;
    u16 nFrames = 1;
    // 0xRRGGBB of a frame's pixel; opaque.
    std::function<u32(u32 nFrame, i32 x, i32 y)> rgb;
};

[[nodiscard]] inline std::vector<u8> PanelPicturePackage(const std::vector<PanelPicture>& pictures)
{
    std::vector<tools::PackageSource> sources;
    for (const PanelPicture& picture : pictures)
    {
        const auto opaque = [&picture](u32 nFrame, i32 x, i32 y)
        { return 0xFF000000u | picture.rgb(nFrame, x, y); };
        sources.push_back({picture.name + ".pps", engine::test::MakePps(picture.nWidth, picture.nHeight,
                                                                        picture.nFrames, 0, opaque)});
    }
    return tools::BuildPackageImage(sources);
}

// Bands across a picture's width: the colour of the first band whose end lies beyond x.
[[nodiscard]] inline std::function<u32(u32, i32, i32)> ColumnBands(std::vector<std::pair<i32, u32>> bands)
{
    return [bands = std::move(bands)](u32, i32 x, i32)
    {
        for (const auto& [nEnd, nRgb] : bands)
            if (x < nEnd)
                return nRgb;
        return bands.back().second;
    };
}
