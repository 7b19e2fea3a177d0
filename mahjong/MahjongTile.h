#pragma once

#include "engine/objects/Control.h"
#include "host/Types.h"

#include <array>
#include <optional>
#include <string>

namespace engine
{
class ImagePrimitive;
}

class CMahjongView;
class CSplitterBar;

// Where a tile's centre goes in the play area.
struct TilePoint
{
    i32 x = 0;
    i32 y = 0;

    friend bool operator==(const TilePoint&, const TilePoint&) = default;
};

// One mahjong tile on the table, wherever it lies: in the wall, standing in a hand, laid down in
// a meld, in a discard row, laid open at the end, or enlarged in flight. The view keeps a pool of
// them and moves one between places by setting its fields (public, as the view and the game's
// own tile class read and write them) and asking it to lay itself out again: the tile then picks
// its picture by place, side, face and screen class, takes its size, and places its centre and
// depth in the play area ("MainGame") from the view's tile metrics.
class CMahjongTile : public engine::Control
{
public:
    enum Command : u32
    {
        // To the tile itself: lay out again.
        CMD_MJ_TILE_RELAYOUT = 80001107,
        // To the play area, with p1 the tile: an onlooker's mouse, then a seated player's.
        CMD_MJ_TILE_ENTER = 80001108,
        CMD_MJ_TILE_LEAVE = 80001109,
        CMD_MJ_TILE2_ENTER = 80001110,
        CMD_MJ_TILE2_LEAVE = 80001111,
        CMD_MJ_TILE_RDOWN = 80001116,
        CMD_MJ_TILE_RDRAG = 80001117,
        CMD_MJ_TILE_RUP = 80001118
    };

    // Placement kinds (m_nState); any other value hides the tile.
    static constexpr i32 STATE_POOL = 0;
    static constexpr i32 STATE_WALL = 1;
    static constexpr i32 STATE_HAND = 2;
    static constexpr i32 STATE_DISCARD = 5;
    static constexpr i32 STATE_FLIGHT = 6;
    static constexpr i32 STATE_SHOWN = 7;
    // Screen sides (m_nSide, m_nMeldSide).
    static constexpr i32 SIDE_LEFT = 0;
    static constexpr i32 SIDE_TOP = 1;
    static constexpr i32 SIDE_RIGHT = 2;
    static constexpr i32 SIDE_BOTTOM = 3;
    // m_nMeldLayout: the claimed tile turned on the group's first place.
    static constexpr i32 MELD_LAYOUT_PLAIN = 0;

    static constexpr i32 NO_TILE = 200;
    // Only these ids ever show a face.
    static constexpr i32 FACE_ID_END = 144;
    // Frames of the large card: a hidden own tile, and the joker's face.
    static constexpr i32 FRAME_LARGE_HIDDEN = 47;
    static constexpr i32 FRAME_LARGE_JOKER = 42;

    static constexpr double ALPHA_09 = 0.9;
    static constexpr double ALPHA_DIMMED = 0.6;
    static constexpr double ALPHA_07 = 0.7;
    static constexpr u32 ALPHA_07_COLOR_KEY = 0x120AF5;
    static constexpr u32 MAGENTA = 0xFF00FF;
    static constexpr i32 SHADOW_HEIGHT = 20;
    static constexpr double FLIGHT_DEPTH = 3000.0;
    static constexpr double THROW_BACK_DEPTH = 2999.0;
    static constexpr i32 THROW_BACK_GROWTH = 28;

    // Builds the body, the shadow and the flight background, and binds the body's mouse to
    // the play area.
    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Margins for the screen's height, then picture, place and depth by placement kind.
    virtual void UpdateLayout();
    // Back to the pool.
    virtual void Reset();
    // The joker's face on the large card of the screen class.
    virtual void LoadLargeCard();
    // The body's picture, alpha, colour key, shadow and size class.
    virtual void UpdateImage();
    // Each gives the centre of the tile, none where its place has no rule (a side outside 0 to
    // 3, a laid-down index outside 0 to 3): such a tile is hidden. The hand, discard and shown
    // ones also set m_nZOrder.
    [[nodiscard]] virtual std::optional<TilePoint> GetWallPosition();
    virtual std::optional<TilePoint> UpdatePosition();
    [[nodiscard]] virtual std::optional<TilePoint> GetFlightPosition();
    virtual std::optional<TilePoint> GetDiscardPosition();
    virtual std::optional<TilePoint> GetShownPosition();
    // Where the laid-down groups of a side begin (x on top and bottom, y on the sides).
    [[nodiscard]] virtual i32 GetRowStart(i32 nSide);
    // The face's frame in a face strip: 0 to 8 each suit, then honours and flowers.
    [[nodiscard]] virtual i32 GetImageIndex(i32 nTileId);
    // The left click goes to the play area with that command and the tile as p1.
    virtual void BindViewEvents(u32 nCommand);

    [[nodiscard]] engine::ImagePrimitive* GetBodyImage() const { return m_pBody; }
    [[nodiscard]] engine::ImagePrimitive* GetShadow() const { return m_pShadow; }
    [[nodiscard]] engine::ImagePrimitive* GetThrowBack() const { return m_pThrowBack; }
    // The name of the picture the body shows (empty before the first).
    [[nodiscard]] const std::string& GetPictureName() const { return m_pictureName; }

    i32 m_nTileId = NO_TILE;
    i32 m_bFaceUp = 0;
    i32 m_nMeldSide = 0;
    i32 m_bOccupied = 0;
    i32 m_bRaisedB = 0;
    i32 m_bPicked = 0;
    i32 m_bShown = 0;
    i32 m_bDimmed = 0;
    i32 m_nMeldLayout = MELD_LAYOUT_PLAIN;
    i32 m_bLaidDown = 0;
    i32 m_nSide = -1;
    // Kept for the view.
    i32 m_nViewFlag = 0;
    i32 m_bAlpha07 = 0;
    // The view's meld kind of the tile (0 loose, 1 peng, 2 kong, 3 chi), and a word of its own.
    i32 m_nMeldKind = 0;
    i32 m_nViewWord = 0;
    i32 m_nIndex = -1;
    // The row's length, or the group number of a laid-down tile.
    i32 m_nRowCount = 0;
    i32 m_nViewSlot = -1;
    i32 m_bAlpha09 = 0;
    i32 m_bRaisedA = 0;
    i32 m_nZOrder = 2400;
    i32 m_nState = STATE_POOL;
    i32 m_nMarginA = 15;
    i32 m_nMarginB = 0;
    i32 m_nMarginC = 3;
    i32 m_nMarginD = 3;
    i32 m_nMarginE = 50;
    double m_dScale = 1.0;

protected:
    // The steps a game's own tile builds its pictures and places from.

    // The play area's edges and size, the body's size, the view's metrics and hand length and the
    // tile's margins, for one placement (M[k] below is metric k).
    struct Frame
    {
        i32 L = 0;
        i32 T = 0;
        i32 R = 0;
        i32 B = 0;
        i32 W = 0;
        i32 H = 0;
        double w = 0.0;
        double h = 0.0;
        std::array<i32, 28> M{};
        i32 N = 0;
        // The margins A to E (Bm, to tell it from the bottom edge).
        i32 A = 0;
        i32 Bm = 0;
        i32 C = 0;
        i32 D = 0;
        i32 E = 0;
    };

    [[nodiscard]] static bool IsSideInRange(i32 nSide) { return nSide >= SIDE_LEFT && nSide <= SIDE_BOTTOM; }
    [[nodiscard]] Frame MakeFrame();
    // The play area ("MainGame") and the splitter, found by name once and then by id.
    [[nodiscard]] CMahjongView* FindView();
    [[nodiscard]] CSplitterBar* FindSplitter();
    // The picture's name for the body, empty where the previous picture stays.
    [[nodiscard]] std::string ChoosePicture();
    void ShowPicture(const std::string& name, i32 nFrame);
    void ApplyOwnTileAlpha();
    void PlaceShadow();
    void ApplySizeClass();
    [[nodiscard]] bool IsFaceShown() const;
    [[nodiscard]] bool IsSidePanelShown();

private:
    void PlaceFlight();
    void Place(std::optional<TilePoint> centre);

    engine::ImagePrimitive* m_pBody = nullptr; // owned by the object module, as the parts below
    engine::ImagePrimitive* m_pShadow = nullptr;
    engine::ImagePrimitive* m_pThrowBack = nullptr;
    std::string m_pictureName;
    u32 m_nViewId = 0;
    u32 m_nSplitterId = 0;
};
