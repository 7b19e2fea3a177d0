#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "tests/mahjong/ScreenPictures.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The stage fixture of a mahjong game's application with the checks of what the screen shows of
// a mahjong view (ScreenPictures, on the back buffer).
template <class StageApp>
class MahjongScreenFixtureOf : public StageFixtureOf<StageApp>
{
protected:
    static constexpr u32 HALF_OPAQUE = ScreenPictures::HALF_OPAQUE;

    u32 PictureAt(const engine::ResourceRecord& picture, i32 dx, i32 dy, u32& nAlpha)
    {
        return Pictures().PictureAt(picture, dx, dy, nAlpha);
    }

    [[nodiscard]] static bool IsUncovered(const CMahjongView& view, const engine::EngineNode& node, double x,
                                          double y)
    {
        return ScreenPictures::IsUncovered(view, node, x, y);
    }

    bool ExpectShowsAt(const std::string& what, const CMahjongView& view, const engine::EngineNode& node,
                       double cx, double cy, const engine::ResourceRecord& picture)
    {
        return Pictures().ExpectShowsAt(what, view, node, cx, cy, picture);
    }

    // The same at the node's own centre.
    bool ExpectShows(const std::string& what, const CMahjongView& view, const engine::EngineNode& node,
                     const engine::ResourceRecord& picture)
    {
        return ExpectShowsAt(what, view, node, node.GetX(), node.GetY(), picture);
    }

    [[nodiscard]] engine::ResourceRecord TilePicture(const CMahjongTile& tile)
    {
        return this->GetRoot().FindResource(tile.GetPictureName(), tile.GetBodyImage()->GetFrame());
    }

    // Engine passes of the step until the condition holds, the table's notifications delivered
    // after each. No engine time runs while a request the client sent is still on its way to the
    // server (a pass or a claim is posted, the server takes it on its own thread), so that the
    // view's countdowns cannot run out however slowly the server's thread gets to it. Past that
    // much engine time the view may wait for what the window system brings it: the passes go on
    // as long as the wall clock allows.
    template <class Condition>
    bool PassDelivering(const TestMahjongTable& table, std::size_t& nDelivered, Condition condition,
                        u32 nWaitMs, u32 nStepMs)
    {
        const auto step = [&]
        {
            if (!AwaitServer())
                return false;
            this->Pass(nStepMs);
            return DeliverSentNotifications(table, this->owner, *this->app.GetNotifyHandler(), nDelivered);
        };
        const u32 nStart = this->Now();
        while (!condition())
        {
            if (this->Now() - nStart > nWaitMs)
                return PumpUntil([&] { return step() && condition(); });
            if (!step())
                return false;
        }
        return true;
    }

    // The server has taken every request the client sent.
    [[nodiscard]] bool AwaitServer()
    {
        return WaitUntil(
            [&] { return this->server.GetRequestCount() >= this->app.gameConnection.GetSentCount(); });
    }

private:
    // The pictures' canvases under the root, the screen read from the back buffer.
    ScreenPictures& Pictures()
    {
        if (!m_pPictures)
            m_pPictures = std::make_unique<ScreenPictures>(this->GetRoot(), [this](i32 x, i32 y)
                                                           { return this->ScreenPixel(x, y); });
        return *m_pPictures;
    }

    std::unique_ptr<ScreenPictures> m_pPictures;
};

// The stand-in game's.
using MahjongScreenFixture = MahjongScreenFixtureOf<StandInMahjongApp>;
