#pragma once

#include "host/Types.h"
#include "mahjong/MahjongTile.h"

#include <optional>
#include <string>

// The variant's tile sprite: the mahjong tile, except for the two kinds of tile only this game
// shows, which get their own pictures, sizes, depths and places: the hands laid flat by chairs
// that are out of the round, and the tiles a dancing player shows to the table.
class CVariantTile : public CMahjongTile
{
public:
    // m_nMeldKind of a tile of my shown hand.
    static constexpr i32 MELD_KIND_SHOWN = 4;

    void UpdateImage() override;
    std::optional<TilePoint> UpdatePosition() override;

private:
    [[nodiscard]] bool IsShownHandTile() const;
    // The picture of a laid-down or shown tile, empty where the previous one stays.
    [[nodiscard]] std::string ChooseOwnPicture();
    [[nodiscard]] std::optional<TilePoint> ShownHandPosition();
};
