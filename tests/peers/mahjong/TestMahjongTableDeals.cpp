// Fixed deals of the test table: the wall that gives chosen hands and draws under the config's
// seed, found by dealing a wall whose tile ids are its positions.
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <algorithm>
#include <numeric>

namespace
{

constexpr i32 WALL_TILES = 108;
constexpr std::size_t DEALT_HAND = 13;

// The wall in position order, each tile its own position: a hand's tiles are its positions.
[[nodiscard]] TestMahjongTable::Config PositionWall(TestMahjongTable::Config config)
{
    config.wall.resize(WALL_TILES);
    std::iota(config.wall.begin(), config.wall.end(), 0);
    config.nClientChair = -1;
    config.bTianJiao = false;
    return config;
}

} // namespace

std::vector<i32> TestMahjongTable::DealingWall(const Config& config,
                                               const std::array<std::vector<TileId>, CHAIRS>& hands,
                                               const std::vector<TileId>& draws)
{
    TestMahjongTable probe(PositionWall(config));
    if (!probe.StartHand())
        return {};
    std::vector<i32> wall(WALL_TILES, -1);
    std::vector<bool> given(WALL_TILES, false);
    const auto place = [&](i32 nPosition, TileId tile)
    {
        if (nPosition < 0 || nPosition >= WALL_TILES || tile < 0 || tile >= WALL_TILES ||
            given[static_cast<std::size_t>(tile)])
            return false;
        wall[static_cast<std::size_t>(nPosition)] = tile;
        given[static_cast<std::size_t>(tile)] = true;
        return true;
    };
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        const std::vector<TileId> positions = probe.HeldTiles(nChair);
        const std::vector<TileId>& hand = hands[static_cast<std::size_t>(nChair)];
        for (std::size_t k = 0; k < std::min(hand.size(), positions.size()); ++k)
        {
            if (!place(positions[k], hand[k]))
                return {};
        }
    }
    for (TileId tile : draws)
    {
        if (!place(probe.Rules().DrawTileFromFront(probe.Rules().GetCurrentSeat()), tile))
            return {};
    }
    // The rest of the wall in id order.
    TileId next = 0;
    for (i32& slot : wall)
    {
        if (slot >= 0)
            continue;
        while (given[static_cast<std::size_t>(next)])
            ++next;
        slot = next;
        given[static_cast<std::size_t>(next)] = true;
    }
    return wall;
}

i32 TestMahjongTable::DealtBanker(const Config& config)
{
    TestMahjongTable probe(PositionWall(config));
    if (!probe.StartHand())
        return -1;
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        if (probe.HeldTiles(nChair).size() > DEALT_HAND)
            return nChair;
    }
    return -1;
}
