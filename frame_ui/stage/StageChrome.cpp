/*
 * Builds the window's frame from objects handed to the stage and lays them out for the current
 * screen size. CreateParts comes first; the draw and place methods pass over parts that are still
 * null. Each of them looks up its pictures and measures anew, so calling it again after a size
 * change lays its part out afresh. DrawTitleStrip also leads to the frame buttons and the title
 * text, which take their places from the strip's height and position. Positions given to MoveTo
 * are centres, hence the halves throughout.
 */
#include "frame_ui/stage/StageChrome.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageButton.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>
#include <tuple>

namespace
{

// The title text follows the title strip in all but alpha, scale, rectangle and events.
constexpr u32 TITLE_TEXT_LINK = engine::LINK_OWNED | engine::LINK_ROTATE | engine::LINK_INVALIDATE |
                                engine::LINK_SIZE | engine::LINK_Z | engine::LINK_MOVE | engine::LINK_SHOW |
                                engine::LINK_HIDE;
// Pins the combined value, so a changed link flag stops the build instead of silently altering how
// the title text follows its strip.
static_assert(TITLE_TEXT_LINK == 0x1980a3);
constexpr i32 TITLE_ICON_LEFT = 10;
constexpr i32 TITLE_NAME_GAP = 15;
constexpr i32 TITLE_NAME_RISE = 7;
constexpr double BUTTON_MARGIN = 4.0;
constexpr i32 LEFT_EDGE_CENTRE = 1;

// The size a piece takes: the picture's, or the default when the picture has none.
[[nodiscard]] i32 SizeOr(i32 nSize, i32 nDefault)
{
    // Only 0 counts as no size: with a default of 25, a height of 0 gives 25 and a height of 30
    // stays 30.
    return nSize != 0 ? nSize : nDefault;
}

// The choice is made once, as CreateStrip makes the strip; later draws look the picture up again
// but leave this colour as it is.
[[nodiscard]] u32 StripBackColor(const engine::ResourceRecord& record)
{
    return record.image != nullptr ? engine::TextPrimitive::TRANSPARENT_COLOR
                                   : CGameFrameView::FALLBACK_STRIP_COLOR;
}

// A missing button counts as zero wide, so its neighbours close up in the row.
[[nodiscard]] double WidthOf(const engine::Button* pButton)
{
    return pButton != nullptr ? pButton->GetWidth() : 0.0;
}

} // namespace

// Adds the two sounds to what AddStageButton makes; body flags are 0 for all frame buttons.
engine::Button* CStageChrome::CreateFrameButton(std::string_view image, u32 nCommand, std::string_view name)
{
    engine::Button* pButton = AddStageButton(m_stage, image, nCommand, 0, name);
    if (pButton == nullptr)
        return nullptr;
    pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
    pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
    return pButton;
}

// Only makes and names the strip. Its pictures, depth and place come from the draw methods. Null
// when the stage gives no text object.
engine::TextPrimitive* CStageChrome::CreateStrip(i32 nWidth, i32 nHeight,
                                                 const engine::ResourceRecord& picture, std::string_view name)
{
    engine::TextPrimitive* pStrip = m_stage.CreateText(nWidth, nHeight, StripBackColor(picture));
    if (pStrip != nullptr)
        pStrip->SetName(name);
    return pStrip;
}

// Each part has its own null check, so a later call tries again just for those that could not be
// made and leaves the others, with their event bindings, untouched.
void CStageChrome::CreateParts()
{
    const engine::ResourceRecord top = m_stage.FindResource("Frame_Top", 0);
    const engine::ResourceRecord bottom = m_stage.FindResource("Frame_Bottom", 0);
    const engine::ResourceRecord left = m_stage.FindResource("Frame_Left", 0);
    const engine::ResourceRecord right = m_stage.FindResource("Frame_Right", 0);
    const i32 w = m_stage.GetScreenWidth();
    const i32 h = m_stage.GetScreenHeight();
    const i32 nTitleHeight = SizeOr(top.height, m_nDefaultTitleHeight);
    const i32 nBottomHeight = SizeOr(bottom.height, m_nDefaultBottomHeight);

    if (m_pTopStrip == nullptr)
    {
        m_pTopStrip = CreateStrip(w, nTitleHeight, top, FRAME_NAME_TOP_STRIP);
        // A press on the title strip drags the window, a double click switches its size.
        if (m_pTopStrip != nullptr)
        {
            // The bindings turn the strip's mouse events into commands for the stage, which is
            // addressed by its id.
            const u32 nStage = m_stage.GetId();
            m_pTopStrip->BindEvent(engine::EV_LBUTTON_DBLCLK, nStage, CGameFrameView::CMD_FRAME_MAXIMIZE, 0,
                                   0);
            m_pTopStrip->BindEvent(engine::EV_LBUTTON_DRAG, nStage, CGameFrameView::CMD_FRAME_DRAG, 0, 0);
            m_pTopStrip->BindEvent(engine::EV_LBUTTON_DOWN, nStage, CGameFrameView::CMD_FRAME_DRAG_BEGIN, 0,
                                   0);
            m_pTopStrip->BindEvent(engine::EV_LBUTTON_UP, nStage, CGameFrameView::CMD_FRAME_DRAG_END, 0, 0);
            // Losing the focus sends the same end command as the button coming up, so a drag can
            // end even if the strip gets no button-up.
            m_pTopStrip->BindEvent(engine::EV_FOCUS_LOST, nStage, CGameFrameView::CMD_FRAME_DRAG_END, 0, 0);
        }
    }
    if (m_pLeftStrip == nullptr)
        m_pLeftStrip = CreateStrip(SizeOr(left.width, m_nDefaultSideWidth), h, left, FRAME_NAME_LEFT_STRIP);
    if (m_pRightStrip == nullptr)
        m_pRightStrip =
            CreateStrip(SizeOr(right.width, m_nDefaultSideWidth), h, right, FRAME_NAME_RIGHT_STRIP);
    if (m_pBottomStrip == nullptr)
        m_pBottomStrip = CreateStrip(w, nBottomHeight, bottom, FRAME_NAME_BOTTOM_STRIP);

    if (m_pCloseButton == nullptr)
        m_pCloseButton =
            CreateFrameButton("btnFrameClose", CGameFrameView::CMD_FRAME_CLOSE, FRAME_NAME_CLOSE_BUTTON);
    // Sends the same command as a double click on the title strip.
    if (m_pFitButton == nullptr)
        m_pFitButton =
            CreateFrameButton("btnFrameFit", CGameFrameView::CMD_FRAME_MAXIMIZE, FRAME_NAME_FIT_BUTTON);
    if (m_pMinimizeButton == nullptr)
        m_pMinimizeButton =
            CreateFrameButton("btnFrameMin", CGameFrameView::CMD_FRAME_MINIMIZE, FRAME_NAME_MINIMIZE_BUTTON);
    if (m_pSettingsButton == nullptr)
        m_pSettingsButton =
            CreateFrameButton("btnSet2", CGameFrameView::CMD_FRAME_SETTINGS, FRAME_NAME_SETTINGS_BUTTON);
    if (m_pHelpButton == nullptr)
        m_pHelpButton = CreateFrameButton("btnHelp2", CGameFrameView::CMD_FRAME_HELP, FRAME_NAME_HELP_BUTTON);
    if (m_pShopButton == nullptr)
        m_pShopButton = CreateFrameButton("btnShop2", CGameFrameView::CMD_FRAME_SHOP, FRAME_NAME_SHOP_BUTTON);
    // The splitter gets its size and place in PlaceSplitter, not here.
    if (m_pSplitter == nullptr)
        m_pSplitter = m_stage.AddObject(std::make_unique<CSplitterBar>());
}

// The strip is drawn and moved before the rest because the title text reads its position and
// depth. The buttons need only the height, so they are placed even when there is no strip.
void CStageChrome::DrawTitleStrip(const CaptionButtonSpacing& spacing)
{
    const engine::ResourceRecord top = m_stage.FindResource("Frame_Top", 0);
    const engine::ResourceRecord patternLeft = m_stage.FindResource("FramePatternLeft", 0);
    const engine::ResourceRecord patternRight = m_stage.FindResource("FramePatternRight", 0);
    const engine::ResourceRecord patternMiddle = m_stage.FindResource("FramePatternMiddle", 0);
    const i32 T = SizeOr(top.height, m_nDefaultTitleHeight);
    const i32 w = m_stage.GetScreenWidth();
    if (m_pTopStrip != nullptr)
    {
        engine::TextPrimitive& strip = *m_pTopStrip;
        // Both the canvas and the object's own size have to follow the screen width, and the
        // tiling below runs up to the object's width.
        strip.ResizeCanvas(w, T);
        strip.Resize(w, T);
        strip.Clear();
        // Tiles the picture from the left. At a width of 1000 and a picture 300 wide the tiles
        // start at 0, 300, 600 and 900, the last running over the right end. A picture of width 0
        // must stay out, as x would never advance.
        if (strip.GetWidth() > 0 && top.width > 0)
            for (i32 x = 0; x < strip.GetWidth(); x += top.width)
                strip.DrawPicture(top, x, 0, top.width, T);
        // The patterns go on after the tiles so that they lie on top: one at each end and one in
        // the middle. For w = 1000 and a middle pattern 201 wide, it starts at 500 - 100 = 400.
        strip.DrawPicture(patternLeft, 0, 0, patternLeft.width, patternLeft.height);
        strip.DrawPicture(patternRight, w - patternRight.width, 0, patternRight.width, patternRight.height);
        strip.DrawPicture(patternMiddle, w / 2 - patternMiddle.width / 2, 0, patternMiddle.width,
                          patternMiddle.height);
        strip.SetZ(CGameFrameView::TITLE_STRIP_Z);
        // An odd height rounds the centre down the screen: 25 gives 13. PlaceFrameButtons and
        // CreateOrMoveTitleText round alike, which keeps all three on one line.
        strip.MoveTo(w / 2, (T + 1) / 2);
        strip.Show();
        strip.Invalidate();
    }
    PlaceFrameButtons(T, spacing);
    CreateOrMoveTitleText(T);
}

// Works from the right end of the strip to the left, using the buttons' present widths, so a
// button whose picture changed size shifts those left of it at the next call.
void CStageChrome::PlaceFrameButtons(i32 nTitleHeight, const CaptionButtonSpacing& spacing)
{
    const double w = m_stage.GetScreenWidth();
    // The division is done in integers before the result becomes a double: 25 gives 13.0, not 12.5
    // or 13.5.
    const double y = (nTitleHeight + 1) / 2;
    const auto place = [y](engine::Button* pButton, double x, i32 nDrop = 0)
    {
        if (pButton == nullptr)
            return;
        pButton->MoveTo(x, y + nDrop);
        pButton->Show();
        pButton->Invalidate();
    };
    const double fClose = WidthOf(m_pCloseButton);
    const double fFit = WidthOf(m_pFitButton);
    const double fMinimize = WidthOf(m_pMinimizeButton);
    // The three stand edge to edge, with the margin only at the far right. For w = 1000 and
    // buttons 20 wide the centres are 986, 966 and 946, and the row's left edge, taken as p below,
    // is 936.
    place(m_pCloseButton, w - fClose * 0.5 - BUTTON_MARGIN);
    place(m_pFitButton, w - fClose - fFit * 0.5 - BUTTON_MARGIN);
    place(m_pMinimizeButton, w - fClose - fFit - fMinimize * 0.5 - BUTTON_MARGIN);
    // The text buttons stand left of the three, each its gap apart from the one before.
    auto p = static_cast<i32>(w - fClose - fFit - fMinimize - BUTTON_MARGIN);
    for (auto [pButton, nGap, nDrop] : {std::tuple{m_pHelpButton, spacing.nHelpGap, spacing.nHelpDrop},
                                        std::tuple{m_pSettingsButton, spacing.nSettingsGap, 0},
                                        std::tuple{m_pShopButton, spacing.nShopGap, 0}})
    {
        // A missing button takes no room: p stays where it is for the next one.
        if (pButton == nullptr)
            continue;
        // p moves by the button's width alone, so a gap shifts its own button but not the ones
        // after it. From p = 936, a help button 40 wide with gap 5 has its centre at 911 and
        // leaves p at 896; a settings button 40 wide with gap 10 then has its centre at 866.
        place(pButton, p - pButton->GetWidth() * 0.5 - nGap, nDrop);
        p = static_cast<i32>(p - pButton->GetWidth());
    }
}

// The first call makes the text, draws the icon and name and links it to the strip; later calls
// only move it. The name, colour, icon and canvas height therefore stay as they were at the first
// successful call.
void CStageChrome::CreateOrMoveTitleText(i32 nTitleHeight)
{
    if (m_pTopStrip == nullptr)
        return;
    if (m_pTitleText == nullptr)
    {
        m_pTitleText = m_stage.CreateText(CGameFrameView::TITLE_TEXT_WIDTH, nTitleHeight,
                                          engine::TextPrimitive::TRANSPARENT_COLOR);
        if (m_pTitleText == nullptr)
            return;
        m_pTitleText->SetName(FRAME_NAME_TITLE_TEXT);
        const CGameFrameApp* pApp = GetFrameApp();
        const engine::ResourceRecord icon = m_stage.FindResource("GameIcon", 0);
        const i32 nMiddle = (nTitleHeight + 1) / 2;
        m_pTitleText->SetFont(12, 400, engine::DEFAULT_FONT_FACE);
        // Without a frame app the pen colour is 0 and the name drawn below is empty; the icon is
        // drawn all the same.
        m_pTitleText->SetPenColor(pApp != nullptr ? pApp->GetTitleTextColor() : 0, 1.0);
        // The icon is centred on the strip's middle line: with a middle of 13 and an icon 16 high
        // its top is at 5. The name starts 15 past the icon's width, which is 5 past its right
        // edge, since the icon itself begins at 10.
        m_pTitleText->DrawPicture(icon, TITLE_ICON_LEFT, nMiddle - icon.height / 2, icon.width, icon.height);
        // The game's name comes from the hall: drawn as it is written.
        m_pTitleText->DrawText(icon.width + TITLE_NAME_GAP, nMiddle - TITLE_NAME_RISE,
                               pApp != nullptr ? pApp->GetGameName() : std::string(),
                               engine::TextPrimitive::Markup::Plain);
        // Half the text's width is added so that its left edge falls on the strip's left edge.
        m_pTitleText->MoveTo(m_pTopStrip->GetLeft() + m_pTitleText->GetWidth() / 2, m_pTopStrip->GetY());
        m_pTitleText->Show();
        // Reads the strip's depth, so DrawTitleStrip has to set that before it calls here.
        m_pTitleText->SetZ(m_pTopStrip->GetZ() + CGameFrameView::TITLE_TEXT_Z_OFFSET);
        static_cast<void>(m_pTopStrip->AttachChild(m_pTitleText, TITLE_TEXT_LINK));
        return;
    }
    // Measured from the strip's left edge again: when the screen width changes, the strip's centre
    // moves while its left edge stays at the screen's.
    m_pTitleText->MoveTo(m_pTopStrip->GetLeft() + m_pTitleText->GetWidth() / 2, m_pTopStrip->GetY());
    m_pTitleText->Invalidate();
}

void CStageChrome::DrawLeftStrip()
{
    DrawSideStrip(m_pLeftStrip, "Frame_Left", Side::Left);
}

// Works on the same strip and picture as DrawLeftStrip, so whichever of the two ran last decides
// where the left border stands.
void CStageChrome::DrawLeftStripOnEdge()
{
    DrawSideStrip(m_pLeftStrip, "Frame_Left", Side::LeftEdge);
}

void CStageChrome::DrawRightStrip()
{
    DrawSideStrip(m_pRightStrip, "Frame_Right", Side::Right);
}

// Shared by both side borders; the side only chooses the horizontal centre, all else is the same.
void CStageChrome::DrawSideStrip(engine::TextPrimitive* pStrip, std::string_view pictureName, Side side)
{
    if (pStrip == nullptr)
        return;
    const engine::ResourceRecord picture = m_stage.FindResource(pictureName, 0);
    const i32 B = SizeOr(picture.width, m_nDefaultSideWidth);
    const i32 h = m_stage.GetScreenHeight();
    pStrip->ResizeCanvas(B, h);
    pStrip->Resize(B, h);
    pStrip->Clear();
    pStrip->DrawPicture(picture, 0, 0, 0, 0);
    pStrip->SetZ(CGameFrameView::SIDE_BORDER_Z);
    // Starts from the right border's place and replaces it for the other two. With w = 1000 and a
    // strip 10 wide the centres are 995 for the right, 5 for the left and 1 for the left on the
    // edge, which then reaches from -4 to 6.
    i32 x = m_stage.GetScreenWidth() - B / 2;
    if (side == Side::Left)
        x = B / 2;
    else if (side == Side::LeftEdge)
        x = LEFT_EDGE_CENTRE;
    pStrip->MoveTo(x, h / 2);
    pStrip->Show();
    pStrip->Invalidate();
}

void CStageChrome::DrawBottomStrip()
{
    if (m_pBottomStrip == nullptr)
        return;
    const engine::ResourceRecord bottom = m_stage.FindResource("Frame_Bottom", 0);
    const i32 B = SizeOr(bottom.height, m_nDefaultBottomHeight);
    const i32 w = m_stage.GetScreenWidth();
    const i32 h = m_stage.GetScreenHeight();
    m_pBottomStrip->ResizeCanvas(w, B);
    m_pBottomStrip->Resize(w, B);
    m_pBottomStrip->Clear();
    m_pBottomStrip->DrawPicture(bottom, 0, 0, 0, 0);
    // The bottom strip carries both side borders into its ends.
    const engine::ResourceRecord left = m_stage.FindResource("Frame_Left", 0);
    // The side pictures are drawn over the bottom picture but one row shorter than it, so its last
    // row stays unbroken from end to end. A side without a picture is left out.
    if (left.width > 0)
        m_pBottomStrip->DrawPicture(left, 0, 0, left.width, bottom.height - 1);
    const engine::ResourceRecord right = m_stage.FindResource("Frame_Right", 0);
    if (right.width > 0)
        m_pBottomStrip->DrawPicture(right, w - right.width, 0, right.width, bottom.height - 1);
    m_pBottomStrip->SetZ(CGameFrameView::BOTTOM_BORDER_Z);
    // For h = 600 and a strip 3 high the centre is 599, as half of 3 is cut to 1.
    m_pBottomStrip->MoveTo(w / 2, h - B / 2);
    m_pBottomStrip->Show();
    m_pBottomStrip->Invalidate();
}

// Uses the play area as the stage reports it now, so it has to be called again whenever that area
// changes.
void CStageChrome::PlaceSplitter()
{
    if (m_pSplitter == nullptr)
        return;
    // The width comes from the picture alone; there is no default as for the strips.
    const i32 w = m_stage.FindResource("左右分隔条_bg", 0).width;
    const engine::Rect r = m_stage.GetPlayAreaRect();
    const i32 nHeight = r.bottom - r.top;
    m_pSplitter->Resize(w, nHeight);
    // Half the width is added so that the bar begins where the play area ends: a right edge of 800
    // and a width of 8 give a centre of 804.
    m_pSplitter->MoveTo(r.right + w / 2, r.top + (nHeight + 1) / 2);
    m_pSplitter->Show();
    m_pSplitter->Invalidate();
    // Comes last, when the bar already has its new size and place.
    m_pSplitter->Layout();
}

// Only swaps the picture. The button row is not laid out again here; that happens at the next
// DrawTitleStrip.
void CStageChrome::SetFitPicture(std::string_view pictureName)
{
    if (m_pFitButton != nullptr)
        m_pFitButton->SetPicture(m_stage.FindResource(pictureName, 0),
                                 engine::ImagePrimitive::SizeMode::FromRecord);
}
