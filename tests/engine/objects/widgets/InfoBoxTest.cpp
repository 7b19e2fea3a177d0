/*
 * Checks a box that is assembled from one frame picture cut into nine parts: fixed corners,
 * stretched edges and a centre that holds the client area. The frame pictures are generated with a
 * different colour for each part around a transparent hole, so that one pixel identifies the part
 * drawn there. Some tests use a bare InfoBox to check only its rectangles; others go through
 * MakeBox and read the drawn panel. The rest cover what lies on the panel, which is the content
 * and the title.
 */
#include "engine/objects/widgets/InfoBox.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::test
{
namespace
{

// Frame pictures: a border whose bands are coloured by part, around a transparent hole.
struct Bands
{
    // Thickness of the border on each side, in pixels. {5, 4, 12, 9} in a picture of 40 x 30
    // leaves a hole at columns 5 to 27 and rows 4 to 20.
    i32 left;
    i32 top;
    i32 right;
    i32 bottom;
};

// Canvas colours (0x00BBGGRR) of the border parts, in the order of their pictures' regions.
constexpr u32 TOP_LEFT = 0x0000FF;
constexpr u32 TOP = 0x00FF00;
constexpr u32 TOP_RIGHT = 0xFF0000;
constexpr u32 LEFT = 0x00FFFF;
constexpr u32 RIGHT = 0xFFFF00;
constexpr u32 BOTTOM_LEFT = 0x800080;
constexpr u32 BOTTOM = 0x008080;
constexpr u32 BOTTOM_RIGHT = 0x808000;
constexpr u32 BACKGROUND = 0x204060;

// The picture's 0xAARRGGBB at (x, y): the part's colour in the bands, transparent in the hole.
u32 FramePixel(i32 w, i32 h, const Bands& b, i32 x, i32 y)
{
    // 0, 1 and 2 stand for the left band, the middle and the right band, and the rows are split in
    // the same way. With w = 40 and b.right = 12 the right band begins at x = 28.
    const int nColumn = x < b.left ? 0 : (x < w - b.right ? 1 : 2);
    const int nRow = y < b.top ? 0 : (y < h - b.bottom ? 1 : 2);
    constexpr u32 PARTS[3][3] = {
        {TOP_LEFT, TOP, TOP_RIGHT}, {LEFT, 0, RIGHT}, {BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT}};
    const u32 nCanvas = PARTS[nRow][nColumn];
    // The hole must have alpha 0, as the box finds its centre by transparency; the table's 0 alone
    // would come out below as opaque black.
    if (nRow == 1 && nColumn == 1)
        return 0;
    // Swaps red and blue, because the constants have red in the low byte and the picture has it in
    // bits 16 to 23. TOP_LEFT, 0x0000FF, becomes 0xFFFF0000.
    return 0xFF000000 | ((nCanvas & 0xFF) << 16) | (nCanvas & 0xFF00) | ((nCanvas >> 16) & 0xFF);
}

// Supplies two frames with even and uneven bands, one picture without any transparency, and a
// small background picture.
class InfoBoxTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        LoadFrame("frame30", 30, 30, {10, 10, 10, 10});
        LoadFrame("frame40", 40, 30, {5, 4, 12, 9});
        LoadPixelPicture("solid20", 20, 20, 1, [](u32, i32, i32) { return 0xFF336699u; });
        LoadPictures({{"back", 8, 8, {0x604020}}});
    }

    void LoadFrame(const char* pName, u16 w, u16 h, const Bands& bands)
    {
        LoadPixelPicture(pName, w, h, 1, [=](u32, i32 x, i32 y) { return FramePixel(w, h, bands, x, y); });
    }

    // Returns a box that has been shown, invalidated and taken through a pass, so tests can read
    // its pixels straight away. cw and ch are the client size; the panel is larger by the frame's
    // bands. bBackground chooses between the background picture and a plain fill colour.
    InfoBox* MakeBox(const char* pFrame, i32 cw, i32 ch, bool bBackground)
    {
        InfoBox* pBox = Add(std::make_unique<InfoBox>());
        const ResourceRecord frame = Record(pFrame);
        const ResourceRecord back = Record("back");
        if (bBackground)
            pBox->Create(&frame, &back, cw, ch);
        else
            pBox->CreateWithColour(&frame, 0x112233, cw, ch);
        // The position is the middle of the box: one of 120 x 80 at (160, 120) has its top-left
        // corner at (100, 80).
        pBox->MoveTo(160, 120);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return pBox;
    }
};

TEST_F(InfoBoxTest, TheNineBandsAreFoundFromTheTransparentMiddle)
{
    struct Case
    {
        const char* pPicture;
        Rect centre;
    };
    // Right and bottom are exclusive, so a 30 x 30 picture with bands of 10 has its centre from 10
    // to 20. The uneven frame gives 40 - 12 = 28 and 30 - 9 = 21.
    const Case cases[] = {
        {"frame30", {10, 10, 20, 20}},
        {"frame40", {5, 4, 28, 21}},
        // Without a transparent middle the centre is a point at the middle row.
        {"solid20", {10, 10, 10, 10}},
    };
    for (const Case& c : cases)
    {
        InfoBox box;
        box.SetFramePicture(Record(c.pPicture));
        EXPECT_EQ(box.GetSourceRect(InfoBox::PART_CENTRE), c.centre) << c.pPicture;
        const Rect& whole = box.GetSourceRect(InfoBox::PART_WHOLE);
        // Corners share their inner edges with the centre and their outer edges with the picture,
        // leaving neither gap nor overlap.
        EXPECT_EQ(box.GetSourceRect(InfoBox::PART_TOP_LEFT), (Rect{0, 0, c.centre.left, c.centre.top}));
        EXPECT_EQ(box.GetSourceRect(InfoBox::PART_BOTTOM_RIGHT),
                  (Rect{c.centre.right, c.centre.bottom, whole.right, whole.bottom}));
    }
}

TEST_F(InfoBoxTest, PanelAndClientRectanglesFollowTheClientSize)
{
    struct Case
    {
        const char* pPicture;
        i32 cw;
        i32 ch;
        Rect whole;
        Rect client;
    };
    // The panel is the client size plus both bands: 260 + 10 + 10 = 280, and for the uneven frame
    // 100 + 5 + 12 = 117 by 50 + 4 + 9 = 63. A client size of 0 leaves just the bands and an empty
    // client rectangle.
    const Case cases[] = {
        {"frame30", 260, 270, {0, 0, 280, 290}, {10, 10, 270, 280}},
        {"frame30", 0, 0, {0, 0, 20, 20}, {10, 10, 10, 10}},
        {"frame40", 100, 50, {0, 0, 117, 63}, {5, 4, 105, 54}},
    };
    for (const Case& c : cases)
    {
        InfoBox box;
        box.SetFramePicture(Record(c.pPicture));
        box.SetClientSize(c.cw, c.ch); // before Create only the rectangles are computed
        EXPECT_EQ(box.GetDestRect(InfoBox::PART_WHOLE), c.whole) << c.pPicture << " " << c.cw;
        Rect client;
        box.GetClientRect(client);
        EXPECT_EQ(client, c.client) << c.pPicture << " " << c.cw;
    }
}

TEST_F(InfoBoxTest, TheRedrawnBoxHasUnscaledCornersStretchedEdgesAndItsClientArea)
{
    InfoBox* pBox = MakeBox("frame30", 100, 60, true);
    TextPrimitive* pPanel = pBox->GetPanel();
    ASSERT_NE(pPanel, nullptr);
    // 100 + 10 + 10 wide and 60 + 10 + 10 high.
    ASSERT_EQ(pPanel->GetCanvasWidth(), 120);
    ASSERT_EQ(pPanel->GetCanvasHeight(), 80);
    struct Probe
    {
        i32 x;
        i32 y;
        u32 colour;
    };
    // The points sit on both sides of the seams. Column 9 is the last of the left corner and 10
    // the first of the top edge, which is stretched from 10 source columns to 100 and ends at 109.
    const Probe probes[] = {
        {0, 0, TOP_LEFT},
        {9, 9, TOP_LEFT},
        {10, 0, TOP},
        {109, 9, TOP},
        {110, 0, TOP_RIGHT},
        {119, 9, TOP_RIGHT},
        {0, 10, LEFT},
        {9, 69, LEFT},
        {119, 40, RIGHT},
        {0, 70, BOTTOM_LEFT},
        {60, 79, BOTTOM},
        {119, 79, BOTTOM_RIGHT},
        {10, 10, CanvasColor(0x604020)},
        {109, 69, CanvasColor(0x604020)},
    };
    for (const Probe& p : probes)
    {
        EXPECT_EQ(pPanel->GetPixelColor(p.x, p.y), p.colour) << p.x << ", " << p.y;
        EXPECT_EQ(pPanel->GetPixelAlpha(p.x, p.y), 255u) << p.x << ", " << p.y;
    }
    // The box's picture reaches the screen: its top-left corner lies at (100, 80).
    EXPECT_EQ(ScreenPixel(101, 81), 0xFF0000u);

    InfoBox* pFilled = MakeBox("frame30", 40, 20, false);
    // (30, 20) lies inside the client area, which starts at (10, 10). The fill colour is read back
    // as it was passed, with no CanvasColor conversion, unlike a picture's colour.
    EXPECT_EQ(pFilled->GetPanel()->GetPixelColor(30, 20), 0x112233u);
    InfoBox* pClear = Add(std::make_unique<InfoBox>());
    const ResourceRecord frame = Record("frame30");
    pClear->Create(&frame, nullptr, 40, 20);
    EXPECT_EQ(pClear->GetPanel()->GetPixelAlpha(30, 20), 0u)
        << "no picture and the default fill: transparent";
}

TEST_F(InfoBoxTest, ANewFramePictureKeepsTheOuterSize)
{
    InfoBox* pBox = MakeBox("frame30", 100, 80, true);
    ASSERT_EQ(pBox->GetDestRect(InfoBox::PART_WHOLE), (Rect{0, 0, 120, 100}));
    // The outer size of 120 x 100 stays, so the client area has to change with the new bands: its
    // right edge is 120 - 12 = 108 and its bottom edge 100 - 9 = 91.
    pBox->SetFramePicture(Record("frame40"));
    EXPECT_EQ(pBox->GetDestRect(InfoBox::PART_WHOLE), (Rect{0, 0, 120, 100}));
    Rect client;
    pBox->GetClientRect(client);
    EXPECT_EQ(client, (Rect{5, 4, 108, 91}));
    // No pass runs in between, so SetFramePicture has redrawn the panel by the time it returns.
    // (4, 3) is the last pixel of the new top-left corner and (108, 3) lies in the first column of
    // the top-right one.
    EXPECT_EQ(pBox->GetPanel()->GetPixelColor(4, 3), TOP_LEFT);
    EXPECT_EQ(pBox->GetPanel()->GetPixelColor(108, 3), TOP_RIGHT);
}

TEST_F(InfoBoxTest, TheContentCoversTheClientAreaAndIsReplaced)
{
    InfoBox* pBox = MakeBox("frame30", 100, 60, true);
    TextPrimitive* pText = pBox->GetContentText();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pBox->GetContentText(), pText) << "asked twice, the same canvas";
    EXPECT_EQ(pText->GetCanvasWidth(), 100);
    EXPECT_DOUBLE_EQ(pText->GetLeft(), pBox->GetPanel()->GetLeft() + 10);
    EXPECT_DOUBLE_EQ(pText->GetTop(), pBox->GetPanel()->GetTop() + 10);
    EXPECT_TRUE(pText->IsShown());
    // The content needs the higher z to lie in front of the panel.
    EXPECT_GT(pText->GetZ(), pBox->GetPanel()->GetZ());

    // A new client size resizes and moves the content with it.
    pBox->SetClientSize(50, 30);
    EXPECT_EQ(pText->GetCanvasWidth(), 50);
    EXPECT_DOUBLE_EQ(pText->GetLeft(), pBox->GetPanel()->GetLeft() + 10);

    EngineNode* pImage = GetRoot().CreateImage(Record("back"));
    // The id is kept because pText can no longer be used once the object has been removed.
    const u32 nOldId = pText->GetId();
    pBox->SetContent(pImage);
    EXPECT_EQ(pBox->GetContent(), pImage);
    EXPECT_EQ(pBox->GetContentText(), nullptr) << "the content is no canvas";
    // Replaced content is hidden at once but removed later, so this check has to come before the
    // passes below.
    EXPECT_FALSE(pText->IsShown());
    for (int i = 0; i < 4; ++i)
        Pass();
    EXPECT_EQ(GetObjects().FindObjectById(nOldId), nullptr) << "the old content was removed";
    // The new content moves with the box.
    const double fLeft = pImage->GetLeft();
    pBox->MoveBy(7, 0);
    EXPECT_DOUBLE_EQ(pImage->GetLeft(), fLeft + 7);
}

TEST_F(InfoBoxTest, TheTitleIsDrawnAndClearedByAnEmptyText)
{
    InfoBox* pBox = MakeBox("frame30", 200, 60, true);
    TextPrimitive* pTitle = pBox->GetTitleCanvas();
    ASSERT_NE(pTitle, nullptr);
    // The title is as wide as the client area and as high as the top band.
    EXPECT_EQ(pTitle->GetCanvasWidth(), 200);
    EXPECT_EQ(pTitle->GetCanvasHeight(), 10);
    // Counts the opaque pixels, so the test depends on whether something is drawn and not on the
    // shapes of the font.
    const auto opaquePixels = [&]
    {
        int n = 0;
        for (i32 y = 0; y < pTitle->GetCanvasHeight(); ++y)
            for (i32 x = 0; x < pTitle->GetCanvasWidth(); ++x)
                n += pTitle->GetPixelAlpha(x, y) != 0 ? 1 : 0;
        return n;
    };
    pBox->SetText("Title");
    EXPECT_GT(opaquePixels(), 0);
    pBox->SetText("");
    EXPECT_EQ(opaquePixels(), 0);
}

} // namespace
} // namespace engine::test
