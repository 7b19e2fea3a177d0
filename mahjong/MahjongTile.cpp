/*
 * Turns a tile's public fields into what is drawn: a picture, its opacity, its size, a centre and
 * a depth. UpdateLayout drives it: it sets the margins for the screen height, clears the last
 * opacity and colour key, then branches on m_nState. In each branch that shows the tile,
 * UpdateImage runs before the position is asked for, because the position sums read the body's
 * current size. Place then moves and shows the tile, or hides it when no centre came back.
 * Changing a field does nothing on screen until the next layout, which CMD_MJ_TILE_RELAYOUT also
 * starts.
 */
#include "mahjong/MahjongTile.h"

#include "engine/core/DrawParams.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "rules/tiles/TileFunctions.h"

#include <array>
#include <string_view>

namespace
{

// The screen-width classes of the tile pictures, by their prefixes.
constexpr const char* CLASS_800 = "800_";
constexpr const char* CLASS_1024 = "1024_";
constexpr const char* CLASS_1366 = "1366_";
constexpr const char* CLASS_1600 = "1600_";
constexpr i32 WIDTH_1024 = 1024;
constexpr i32 WIDTH_1366 = 1366;
constexpr i32 WIDTH_1600 = 1600;
// The play area of the small class: narrower, or not taller.
constexpr i32 SMALL_AREA_WIDTH = 800;
constexpr i32 SMALL_AREA_HEIGHT = 600;
// The size classes of the side panel's screens.
constexpr i32 WIDTH_800 = 800;
constexpr double SCALE_800 = 0.75;
constexpr double SCALE_BELOW_1024 = 0.83;
// The body shrinks by the exact 5/6, while m_dScale is given the rounded 0.83.
constexpr double SHRINK_BELOW_1024 = 5.0 / 6.0;
constexpr i32 SHADOW_WIDER = 4;
constexpr i32 SHADOW_INSET = 3;
constexpr u32 TILE_RULE_FLAGS = 0;
// The picture a tile starts with, before its first layout chooses one.
constexpr std::string_view FIRST_PICTURE = "1366_largecard";

// The first frame of each face strip's shape: suits of 9 from 0, honours from 27, flowers from 34.
constexpr std::array<i32, 5> SHAPE_FRAME_BASE = {-1, 8, 17, 26, 33};
// The small face of a laid-down tile as the seat it lies towards sees it.
constexpr std::array<i32, 4> MIDDLE_OF_MELD_SIDE = {2, 3, 0, 1};

// 02 for the left and right sides, 13 for top and bottom.
[[nodiscard]] const char* PairOf(i32 nSide)
{
    return nSide % 2 == 0 ? "02" : "13";
}

} // namespace

// Without a body nothing else is built, and the methods that need one return at once while m_pBody
// is null. The shadow and the flight background are optional: each is tested before use.
void CMahjongTile::Create()
{
    m_pBody = CreateImage(FindResource(FIRST_PICTURE, 0));
    if (m_pBody == nullptr)
        return;
    SetBody(m_pBody, engine::LINK_STANDARD);
    // Recorded by hand because CreateImage bypasses ShowPicture; UpdateImage needs the name to
    // take the picture again when no new one is chosen.
    m_pictureName = FIRST_PICTURE;
    m_pShadow = CreateImage(FindResource("shadow", 0));
    if (m_pShadow != nullptr)
    {
        m_pShadow->SetColorKey(MAGENTA);
        // One below the body, so the shadow is drawn behind it.
        m_pShadow->SetZ(m_pBody->GetZ() - 1.0);
        // Sized and placed by hand at every picture, so it follows no resize of the body.
        static_cast<void>(m_pBody->AttachChild(m_pShadow, engine::LINK_STANDARD &
                                                              ~(engine::LINK_SCALE | engine::LINK_SIZE)));
    }
    m_pThrowBack = CreateImage(FindResource("throw_cardbk", 0));
    if (m_pThrowBack != nullptr)
    {
        m_pThrowBack->SetColorKey(MAGENTA);
        m_pThrowBack->SetZ(THROW_BACK_DEPTH);
        m_pThrowBack->Hide();
    }
    // The play area must already exist when the tile is created, otherwise the tile keeps its
    // pictures but gets no mouse bindings here.
    const engine::EngineNode* pView = FindObjectByName(FRAME_NAME_MAIN_GAME);
    if (pView == nullptr)
        return;
    const u32 nView = pView->GetId();
    const std::uintptr_t self = engine::PayloadOf(this);
    const CGameFrameApp* pApp = GetFrameApp();
    // An onlooker gets enter and leave commands of its own and no right-button commands; the early
    // return keeps the seated player's bindings off the same body.
    if (pApp != nullptr && pApp->IsLookOn())
    {
        m_pBody->BindEvent(engine::EV_MOUSE_ENTER, nView, CMD_MJ_TILE_ENTER, self, 0);
        m_pBody->BindEvent(engine::EV_MOUSE_LEAVE, nView, CMD_MJ_TILE_LEAVE, self, 0);
        return;
    }
    m_pBody->BindEvent(engine::EV_MOUSE_ENTER, nView, CMD_MJ_TILE2_ENTER, self, 0);
    m_pBody->BindEvent(engine::EV_MOUSE_LEAVE, nView, CMD_MJ_TILE2_LEAVE, self, 0);
    m_pBody->BindEvent(engine::EV_RBUTTON_DOWN, nView, CMD_MJ_TILE_RDOWN, self, 0);
    m_pBody->BindEvent(engine::EV_RBUTTON_UP, nView, CMD_MJ_TILE_RUP, self, 0);
    m_pBody->BindEvent(engine::EV_RBUTTON_DRAG, nView, CMD_MJ_TILE_RDRAG, self, 0);
}

// The old click binding goes first, so a second call replaces the command instead of sending two.
// If the play area is not found, the tile is left without a left click.
void CMahjongTile::BindViewEvents(u32 nCommand)
{
    if (m_pBody == nullptr)
        return;
    m_pBody->RemoveEventBindings(engine::EV_LBUTTON_CLICK);
    const engine::EngineNode* pView = FindObjectByName(FRAME_NAME_MAIN_GAME);
    if (pView != nullptr)
        m_pBody->BindEvent(engine::EV_LBUTTON_CLICK, pView->GetId(), nCommand, engine::PayloadOf(this), 0);
}

int CMahjongTile::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode != CMD_MJ_TILE_RELAYOUT)
        return EngineNode::OnEvent(event);
    // A relayout request also drops the picked mark; a direct call of UpdateLayout leaves it
    // alone.
    m_bPicked = 0;
    UpdateLayout();
    return 1;
}

// Only fields change here. The tile stays on screen as it was until the next UpdateLayout, where
// STATE_POOL falls into the default branch and hides it. Margins, m_dScale and the current picture
// are kept.
void CMahjongTile::Reset()
{
    m_nTileId = NO_TILE;
    m_bFaceUp = 0;
    m_nMeldSide = 0;
    m_bOccupied = 0;
    m_bRaisedB = 0;
    m_bPicked = 0;
    m_bShown = 0;
    m_bDimmed = 0;
    m_nMeldLayout = MELD_LAYOUT_PLAIN;
    m_bLaidDown = 0;
    m_nSide = -1;
    m_nViewFlag = 0;
    m_bAlpha07 = 0;
    m_nMeldKind = 0;
    m_nViewWord = 0;
    m_nIndex = -1;
    m_nRowCount = 0;
    m_nViewSlot = -1;
    m_bAlpha09 = 0;
    m_bRaisedA = 0;
    m_nZOrder = 0;
    m_nState = STATE_POOL;
}

// The bases are one less than each shape's first frame because values count from 1: value 1 of
// shape 1 gives 1 + 8 = 9, the first frame after the nine of shape 0. A shape outside the table
// gives frame 0, which is also the frame of the first real face.
i32 CMahjongTile::GetImageIndex(i32 nTileId)
{
    const TileShape nShape = GetTileShape(nTileId, TILE_RULE_FLAGS);
    if (nShape < 0 || nShape >= static_cast<TileShape>(SHAPE_FRAME_BASE.size()))
        return 0;
    return GetTileValue(nTileId, TILE_RULE_FLAGS) + SHAPE_FRAME_BASE[static_cast<std::size_t>(nShape)];
}

// NO_TILE is 200, above FACE_ID_END, so a tile without an id counts as faceless even when
// m_bFaceUp is set.
bool CMahjongTile::IsFaceShown() const
{
    return m_bFaceUp != 0 && m_nTileId >= 0 && m_nTileId < FACE_ID_END;
}

// The stored id is tried first; when it finds nothing, the name is searched and the id renewed. A
// failed search stores 0, so a play area that appears later is still found.
CMahjongView* CMahjongTile::FindView()
{
    if (auto* pView = FindChild<CMahjongView>(m_nViewId))
        return pView;
    auto* pView = FindChildNamed<CMahjongView>(FRAME_NAME_MAIN_GAME);
    m_nViewId = pView != nullptr ? pView->GetId() : 0;
    return pView;
}

CSplitterBar* CMahjongTile::FindSplitter()
{
    if (auto* pSplitter = FindChild<CSplitterBar>(m_nSplitterId))
        return pSplitter;
    auto* pSplitter = FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    m_nSplitterId = pSplitter != nullptr ? pSplitter->GetId() : 0;
    return pSplitter;
}

bool CMahjongTile::IsSidePanelShown()
{
    // Without a splitter nothing hides the side panel.
    const CSplitterBar* pSplitter = FindSplitter();
    return pSplitter == nullptr || pSplitter->IsExpanded() != 0;
}

namespace
{

// The class of the large cards and hidden hands.
[[nodiscard]] const char* FullClass(i32 nScreenWidth, const engine::Rect& area)
{
    const i32 nAreaWidth = area.right - area.left;
    const i32 nAreaHeight = area.bottom - area.top;
    // The two limits differ at the edge: an area 800 wide still passes, one 600 high is already
    // small. A wide screen with a narrow play area therefore falls to the 800 class too.
    if (nScreenWidth < WIDTH_1024 || nAreaWidth < SMALL_AREA_WIDTH || nAreaHeight <= SMALL_AREA_HEIGHT)
        return CLASS_800;
    if (nScreenWidth < WIDTH_1366)
        return CLASS_1024;
    return nScreenWidth < WIDTH_1600 ? CLASS_1366 : CLASS_1600;
}

// Small faces of laid-down and shown tiles.
[[nodiscard]] const char* SmallClass(const char* pFullClass, i32 nScreenWidth)
{
    // This compares pointers, not text. It holds because FullClass returns the constants
    // themselves; a prefix built or copied elsewhere would not match.
    if (pFullClass == CLASS_800)
        return CLASS_800;
    // There are no small faces of the 1024 class in use: a screen of that class takes the 1366
    // ones.
    return nScreenWidth >= WIDTH_1600 ? CLASS_1600 : CLASS_1366;
}

// A face-down laid-down tile.
[[nodiscard]] std::string LaidDownBack(const char* pFullClass, i32 nScreenWidth, i32 nSide)
{
    if (pFullClass == CLASS_800)
        return std::string(CLASS_1366) + "deal" + PairOf(nSide);
    return std::string(nScreenWidth >= WIDTH_1600 ? CLASS_1600 : CLASS_1366) + "back" + PairOf(nSide);
}

[[nodiscard]] std::string Middle(const char* pClass, i32 nSide)
{
    return std::string(pClass) + "middle" + std::to_string(nSide);
}

} // namespace

// An empty name means that the body keeps its previous picture, not that the tile is hidden;
// hiding is decided by the position.
std::string CMahjongTile::ChoosePicture()
{
    if (!IsSideInRange(m_nSide))
        return {};
    const i32 S = GetScreenWidth();
    const char* pFull = FullClass(S, GetMainGameRect());
    const bool bFace = IsFaceShown();
    switch (m_nState)
    {
    case STATE_WALL:
        // The wall goes by screen width alone and ignores the play area's size, unlike the hands
        // and discards, which start from pFull.
        if (bFace)
            return Middle(S < WIDTH_1600 ? CLASS_800 : CLASS_1366, m_nSide);
        return std::string(CLASS_1366) + (S < WIDTH_1600 ? "deal" : "back") + PairOf(m_nSide);
    case STATE_HAND:
        // A standing tile on another side shows the same picture whether or not its face is known;
        // only the bottom hand uses the large card.
        if (m_bLaidDown == 0)
            return std::string(pFull) +
                   (m_nSide == SIDE_BOTTOM ? "largecard" : "side" + std::to_string(m_nSide));
        if (!bFace)
            return LaidDownBack(pFull, S, m_nSide);
        // A tile turned towards its own side has no picture of its own.
        if (!IsSideInRange(m_nMeldSide) || m_nMeldSide == m_nSide)
            return {};
        // The table gives the opposite side: a tile lying towards the left (0) takes middle2, one
        // towards the top (1) takes middle3.
        return Middle(SmallClass(pFull, S), MIDDLE_OF_MELD_SIDE[static_cast<std::size_t>(m_nMeldSide)]);
    case STATE_DISCARD:
    case STATE_SHOWN:
        return bFace ? Middle(SmallClass(pFull, S), m_nSide) : std::string();
    case STATE_FLIGHT:
        return std::string(pFull) + "largecard";
    default:
        return {};
    }
}

// FromRecord puts the body back to the picture's own size, undoing any earlier shrink. The body
// must exist; both callers test it first.
void CMahjongTile::ShowPicture(const std::string& name, i32 nFrame)
{
    m_pBody->SetPicture(FindResource(name, nFrame), engine::ImagePrimitive::SizeMode::FromRecord);
    m_pictureName = name;
}

void CMahjongTile::UpdateImage()
{
    if (m_pBody == nullptr)
        return;
    const std::string name = ChoosePicture();
    if (!name.empty())
    {
        // A large card without a face shows its hidden frame; the small faces exist only with one.
        i32 nFrame = 0;
        // Only large cards and small faces hold a frame per tile. The backs and the standing side
        // pictures stay at frame 0.
        if (name.ends_with("largecard"))
            nFrame = IsFaceShown() ? GetImageIndex(m_nTileId) : FRAME_LARGE_HIDDEN;
        else if (name.find("middle") != std::string::npos)
            nFrame = GetImageIndex(m_nTileId);
        ShowPicture(name, nFrame);
    }
    else if (!m_pictureName.empty())
    {
        // A kept picture is taken again at its own size, so that the shrink below does not
        // compound at every relayout.
        ShowPicture(m_pictureName, m_pBody->GetFrame());
    }
    ApplyOwnTileAlpha();
    // The shadow is cut to the picture's own size; only the body shrinks beside the side panel.
    PlaceShadow();
    ApplySizeClass();
    m_pBody->AddFlags(engine::DRAW_SMOOTH_STRETCH);
    m_pBody->Invalidate();
}

// Applies to the standing bottom hand only. It only sets lowered values, so it relies on
// UpdateLayout having put the opacity back to 1.0.
void CMahjongTile::ApplyOwnTileAlpha()
{
    if (m_nState != STATE_HAND || m_nSide != SIDE_BOTTOM || m_bLaidDown != 0)
        return;
    if (IsFaceShown())
    {
        // The tests are not exclusive and the last one that holds wins: a tile both dimmed and
        // marked m_bAlpha07 ends at 0.7, not 0.6.
        if (m_bAlpha09 != 0)
            SetAlpha(ALPHA_09);
        if (m_bDimmed != 0)
            SetAlpha(ALPHA_DIMMED);
        if (m_bAlpha07 != 0)
            SetAlpha(ALPHA_07);
    }
    // Done with or without a face. The changed key lasts until the next UpdateLayout sets magenta
    // again.
    if (m_bAlpha07 != 0)
        m_pBody->SetColorKey(ALPHA_07_COLOR_KEY);
}

void CMahjongTile::ApplySizeClass()
{
    const i32 S = GetScreenWidth();
    if (S >= WIDTH_1024)
        return;
    if (!IsSidePanelShown())
    {
        m_dScale = 1.0;
        return;
    }
    const bool bSmallest = S <= WIDTH_800;
    const double fShrink = bSmallest ? SCALE_800 : SHRINK_BELOW_1024;
    // Multiplies the current size, so it must follow ShowPicture in the same pass. A body 60 wide
    // becomes 45 on a screen of 800 and 50 on one of 900.
    m_pBody->Resize(m_pBody->GetWidth() * fShrink, m_pBody->GetHeight() * fShrink);
    m_dScale = bSmallest ? SCALE_800 : SCALE_BELOW_1024;
}

void CMahjongTile::PlaceShadow()
{
    if (m_pShadow == nullptr)
        return;
    // The centre lands 20 / 2 - 3 = 7 below the body's lower edge, so the shadow reaches from 3
    // above that edge to 17 below it.
    m_pShadow->Resize(m_pBody->GetWidth() + SHADOW_WIDER, SHADOW_HEIGHT);
    // Under the body's lower edge, reaching a little into it.
    m_pShadow->MoveTo(m_pBody->GetX(), m_pBody->GetBottom() + SHADOW_HEIGHT / 2 - SHADOW_INSET);
}

// Sets the picture directly, without opacity, shadow or shrink. A later UpdateLayout chooses by
// m_nState again and may replace it.
void CMahjongTile::LoadLargeCard()
{
    if (m_pBody == nullptr)
        return;
    ShowPicture(std::string(FullClass(GetScreenWidth(), GetMainGameRect())) + "largecard", FRAME_LARGE_JOKER);
}

void CMahjongTile::UpdateLayout()
{
    if (m_pBody == nullptr)
        return;
    const i32 nScreenHeight = GetScreenHeight();
    m_nMarginA = 15;
    m_nMarginD = 3;
    m_nMarginC = 3;
    if (nScreenHeight <= 600)
    {
        m_nMarginB = 0;
        m_nMarginE = 50;
    }
    else
    {
        // Heights of 720, 768 and 900 give 5, 7 and 9.
        m_nMarginB = nScreenHeight < 768 ? 5 : (nScreenHeight < 900 ? 7 : 9);
        m_nMarginE = 65;
    }
    // Clears what ApplyOwnTileAlpha left from an earlier place, since a tile is reused between the
    // hand, the wall and the discards.
    SetAlpha(1.0);
    m_pBody->SetColorKey(MAGENTA);
    switch (m_nState)
    {
    case STATE_WALL:
        UpdateImage();
        // GetWallPosition sets no depth, so a wall tile is drawn at whatever m_nZOrder already
        // holds.
        Place(GetWallPosition());
        break;
    case STATE_HAND:
        if (m_bShown == 0)
        {
            Place(std::nullopt);
            break;
        }
        UpdateImage();
        Place(UpdatePosition());
        break;
    case STATE_DISCARD:
        UpdateImage();
        Place(GetDiscardPosition());
        break;
    case STATE_SHOWN:
        UpdateImage();
        Place(GetShownPosition());
        break;
    case STATE_FLIGHT:
        PlaceFlight();
        break;
    default:
        Place(std::nullopt);
        break;
    }
    // The background belongs to flight alone; a tile leaving flight for another place must take it
    // off the screen here.
    if (m_pThrowBack != nullptr && m_nState != STATE_FLIGHT)
    {
        m_pThrowBack->Hide();
        m_pThrowBack->Invalidate();
    }
}

// The centre's sum has already run as the argument, so a depth it wrote to m_nZOrder is ready to
// be copied to the body.
void CMahjongTile::Place(std::optional<TilePoint> centre)
{
    if (!centre)
    {
        Hide();
        Invalidate();
        return;
    }
    MoveTo(centre->x, centre->y);
    // The body's own depth, which the shadow follows: the control's is not the one drawn.
    m_pBody->SetZ(m_nZOrder);
    Show();
    Invalidate();
}

void CMahjongTile::PlaceFlight()
{
    std::optional<TilePoint> centre;
    if (m_bShown != 0)
    {
        UpdateImage();
        centre = GetFlightPosition();
    }
    // Must precede Place, which copies m_nZOrder to the body. At 3000 the tile lies just in front
    // of its background at 2999.
    if (centre)
        m_nZOrder = static_cast<i32>(FLIGHT_DEPTH);
    Place(centre);
    if (m_pThrowBack == nullptr)
        return;
    if (!centre)
    {
        m_pThrowBack->Hide();
        m_pThrowBack->Invalidate();
        return;
    }
    // Measured after UpdateImage, so it fits the enlarged picture. With the same centre, 28 more
    // in each direction leaves a border of 14 on every side.
    m_pThrowBack->Resize(m_pBody->GetWidth() + THROW_BACK_GROWTH, m_pBody->GetHeight() + THROW_BACK_GROWTH);
    m_pThrowBack->MoveTo(centre->x, centre->y);
    m_pThrowBack->Show();
    m_pThrowBack->Invalidate();
}
