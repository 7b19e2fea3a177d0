#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What a screen shows of a mahjong view's pictures: a picture drawn where a node stands, where
// no tile of the view's pool lies over it. Each picture is drawn once on a canvas of its own,
// which the owner makes and its object module keeps; the screen is read through the function
// given, as 0xRRGGBB.
class ScreenPictures
{
public:
    using ScreenPixel = std::function<u32(i32 x, i32 y)>;

    // A picture's point is compared where it is more opaque than this.
    static constexpr u32 HALF_OPAQUE = 128;

    ScreenPictures(engine::EngineObject& owner, ScreenPixel screenPixel)
        : m_owner(owner), m_screenPixel(std::move(screenPixel))
    {
    }

    // The picture's pixel at an offset from its centre as 0xRRGGBB, and its alpha there.
    u32 PictureAt(const engine::ResourceRecord& picture, i32 dx, i32 dy, u32& nAlpha)
    {
        engine::TextPrimitive*& pCanvas = m_canvases[{picture.image, picture.frame}];
        if (pCanvas == nullptr)
        {
            pCanvas =
                m_owner.CreateText(picture.width, picture.height, engine::TextPrimitive::TRANSPARENT_COLOR);
            pCanvas->DrawPicture(picture, 0, 0, -1, -1);
        }
        const i32 x = pCanvas->GetCanvasWidth() / 2 + dx;
        const i32 y = pCanvas->GetCanvasHeight() / 2 + dy;
        nAlpha = pCanvas->GetPixelAlpha(x, y);
        // A canvas answers 0x00BBGGRR.
        const u32 nBgr = pCanvas->GetPixelColor(x, y);
        return ((nBgr >> 16) & 0xFF) | (nBgr & 0xFF00) | ((nBgr & 0xFF) << 16);
    }

    // No other shown tile of the view's pool, nor its shadow, lies over the point in front of the
    // node.
    [[nodiscard]] static bool IsUncovered(const CMahjongView& view, const engine::EngineNode& node, double x,
                                          double y)
    {
        const auto covers = [&](const engine::EngineNode& other)
        {
            return other.IsShown() && other.GetZ() >= node.GetZ() && x >= other.GetLeft() &&
                   x < other.GetRight() && y >= other.GetTop() && y < other.GetBottom();
        };
        return std::ranges::none_of(
            view.GetTilePool(),
            [&](const CMahjongTile* pTile)
            {
                return pTile != nullptr && pTile != &node && pTile->IsShown() &&
                       (covers(*pTile) || (pTile->GetShadow() != nullptr && covers(*pTile->GetShadow())));
            });
    }

    // The screen shows the picture centred at (cx, cy), drawn as the node: at its most opaque
    // point that no tile lies over, the one nearest the centre among equals, within the picture's
    // transparency there. False when it has no such point at least half opaque.
    bool ExpectShowsAt(const std::string& what, const CMahjongView& view, const engine::EngineNode& node,
                       double cx, double cy, const engine::ResourceRecord& picture)
    {
        struct Point
        {
            i32 dx;
            i32 dy;
            u32 nAlpha;
            u32 nColor;
        };
        std::vector<Point> points;
        for (i32 dy = -picture.height / 2 + 1; dy < picture.height / 2; ++dy)
            for (i32 dx = -picture.width / 2 + 1; dx < picture.width / 2; ++dx)
            {
                Point point{dx, dy, 0, 0};
                point.nColor = PictureAt(picture, dx, dy, point.nAlpha);
                if (point.nAlpha > HALF_OPAQUE)
                    points.push_back(point);
            }
        std::ranges::stable_sort(points,
                                 [](const Point& a, const Point& b)
                                 {
                                     if (a.nAlpha != b.nAlpha)
                                         return a.nAlpha > b.nAlpha;
                                     return std::abs(a.dx) + std::abs(a.dy) < std::abs(b.dx) + std::abs(b.dy);
                                 });
        for (const Point& point : points)
        {
            const double x = cx + point.dx;
            const double y = cy + point.dy;
            if (!IsUncovered(view, node, x, y))
                continue;
            const u32 nSeen = m_screenPixel(static_cast<i32>(x), static_cast<i32>(y));
            EXPECT_TRUE(IsNearWithin(nSeen, point.nColor, static_cast<int>(255 - point.nAlpha) + 3))
                << what << " at " << x << "," << y << ": " << std::hex << nSeen << " instead of "
                << point.nColor;
            return true;
        }
        return false;
    }

private:
    engine::EngineObject& m_owner;
    ScreenPixel m_screenPixel;
    std::map<std::pair<const void*, i32>, engine::TextPrimitive*> m_canvases; // owned by the object module
};
