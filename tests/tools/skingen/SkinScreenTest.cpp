/*
 * Paints a whole table screen into a memory canvas from the generated pictures, then checks it by
 * reading pixels back. gtest builds a new fixture for each test, so SetUp redraws the screen and
 * refills the picture cache before every test body. The drawing helpers and the checks share the
 * same position functions and constants, so a sample lands where its picture was put. Pictures
 * come from the cache on first use, pass through the blitter to the canvas, and return to the
 * tests as blocks of pixels or as average colours.
 */
#include "host/Files.h"
#include "tests/tools/skingen/GeneratedSkins.h"
#include "tools/skingen/Canvas.h"
#include "tools/skingen/ImageFiles.h"
#include "tools/skingen/TilePainter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace skingen;

// The size of the canvas and the limit of the loops that tile the background.
constexpr i32 SCREEN_WIDTH = 1024;
constexpr i32 SCREEN_HEIGHT = 768;
// Tile rows start 84 pixels apart from y 290, so rows 0 to 4 stand at 290, 374, 458, 542 and 626.
constexpr i32 TILE_LEFT = 20;
constexpr i32 TILE_TOP = 290;
constexpr i32 TILE_STEP_X = 56;
constexpr i32 TILE_STEP_Y = 84;
// Covers x 20 to 399, so the strip between it and the buttons at x 430 is free for the felt sample
// of the info box test.
constexpr Box INFO_BOX{20, 40, 380, 210};
constexpr i32 BUTTON_TOP = 50;
constexpr i32 BUTTON_LEFT = 430;
constexpr i32 DIGIT_TOP = 200;

// Holds running sums while Average adds up pixels and mean values once it returns.
struct Channels
{
    double r = 0;
    double g = 0;
    double b = 0;
    [[nodiscard]] double Brightness() const { return (r + g + b) / 3; }
    // The distance between the strongest and weakest channel tells colour from grey whatever the
    // brightness: (120, 125, 122) gives 5, (200, 120, 40) gives 160.
    [[nodiscard]] double Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// A table screen drawn with the engine's blitter from the generated packages: felt, frame
// chrome, a framed box cut by its template's transparent middle, buttons in their four looks,
// clock digits and a hand of every tile face.
class SkinScreenTest : public ::testing::Test
{
protected:
    // The order is the stacking order, since each step paints over the one before: the background
    // has to come first or it would cover the rest. A fatal assertion in any of these helpers
    // makes gtest skip the test body.
    void SetUp() override
    {
        m_screen.Fill(0, MakeRgb(0));
        DrawBackground();
        DrawInfoBox();
        DrawControls();
        DrawTiles();
    }

    // Decodes a picture once and keeps it. The reference stays good while other pictures are
    // added, because std::map never moves its elements; DrawInfoBox and several tests rely on
    // that. An unknown name fails the expectation and leaves an empty record in the cache, which
    // Draw then reports as having no pixels.
    engine::ImageRecord& Image(std::string_view name)
    {
        auto it = m_images.find(std::string(name));
        if (it == m_images.end())
        {
            const SkinRow* pRow = GeneratedSkins::FindRow(name);
            EXPECT_NE(pRow, nullptr) << name;
            it = m_images
                     .emplace(name,
                              pRow != nullptr ? GeneratedSkins::Get().Decode(*pRow) : engine::ImageRecord{})
                     .first;
        }
        return it->second;
    }

    // A width or height of 0 means the picture's own size, each taken separately. The assertion
    // returns only from this call, so the remaining pictures are still drawn.
    void Draw(std::string_view name, u32 nFrame, double x, double y, double w = 0, double h = 0)
    {
        const engine::ImageRecord& image = Image(name);
        ASSERT_TRUE(image.pixels) << name;
        m_screen.Blit(0, image, nFrame, {x, y, w > 0 ? w : image.width, h > 0 ? h : image.height}, 0);
    }

    void DrawBackground()
    {
        // Steps of 64 give 16 columns and 12 rows, which cover 1024 by 768 exactly.
        for (int y = 0; y < SCREEN_HEIGHT; y += 64)
        {
            for (int x = 0; x < SCREEN_WIDTH; x += 64)
                Draw("TablePatten", 0, x, y);
        }
        Draw("TableHalo", 0, 262, 134, 500, 500);
        Draw("TableCornerLT", 0, 4, 29);
        Draw("TableCornerRB", 0, SCREEN_WIDTH - 68, SCREEN_HEIGHT - 68);
        for (int x = 0; x < SCREEN_WIDTH; x += 64)
            Draw("Frame_Top", 0, x, 0);
        Draw("FramePatternLeft", 0, 0, 0);
        Draw("FramePatternMiddle", 0, SCREEN_WIDTH / 2 - 100, 0);
        Draw("GameIcon", 0, 10, 2);
        // The title buttons are laid from right to left: x starts at 1020 and each button's width
        // is taken off before it is drawn, so neighbours touch without a gap whatever their
        // widths.
        double x = SCREEN_WIDTH - 4;
        for (const char* pButton :
             {"btnFrameClose", "btnFrameFit", "btnFrameMin", "btnShop2", "btnHelp2", "btnSet2"})
        {
            x -= Image(pButton).width;
            Draw(pButton, 0, x, 2);
        }
    }

    // The nine parts of the template: corners as they are, edges stretched, and the second
    // frame as the client background, as the engine's info box cuts them.
    void DrawInfoBox()
    {
        const engine::ImageRecord& frame = Image("系统信息框模板");
        ASSERT_TRUE(frame.pixels);
        const int w = frame.width;
        const int h = frame.height;
        // Byte 3 of each four-byte pixel is its alpha; any value other than 0 counts as opaque.
        const auto opaque = [&](int x, int y) { return frame.pixels[(y * w + x) * 4 + 3] != 0; };
        // The four scans find the transparent hole from the middle column and from the hole's
        // first row. They need that column to run opaque, transparent, opaque. The hole is columns
        // left to right - 1 and rows top to bottom - 1; in a template 100 wide with clear columns
        // 10 to 89, left is 10 and right is 90.
        int top = 0;
        while (top < h && opaque(w / 2, top))
            ++top;
        int left = w / 2;
        while (left > 0 && !opaque(left - 1, top))
            --left;
        int right = w / 2;
        while (right < w && !opaque(right, top))
            ++right;
        int bottom = top;
        while (bottom < h && !opaque(w / 2, bottom))
            ++bottom;
        // The right and lower bands are measured on their own, so the frame need not be
        // symmetrical.
        const int bandR = w - right;
        const int bandB = h - bottom;
        const Box& box = INFO_BOX;
        // Copies one source rectangle into a canvas of its own and blits that at the target size,
        // so that stretching takes no pixels from the neighbouring parts.
        const auto part = [&](int sx, int sy, int sw, int sh, double dx, double dy, double dw, double dh)
        {
            engine::ImageRecord piece;
            Canvas source(sw, sh);
            for (int y = 0; y < sh; ++y)
            {
                for (int x = 0; x < sw; ++x)
                {
                    const u8* p = &frame.pixels[((sy + y) * w + sx + x) * 4];
                    // The bytes lie as blue, green, red, alpha, so they are passed on in reverse.
                    source.Frame(0)[y * sw + x] = MakeArgb(p[3], p[2], p[1], p[0]);
                }
            }
            m_screen.Blit(0, source.ToImage(), 0, {dx, dy, dw, dh}, 0);
        };
        // The client takes what the bands leave: with left and right bands of 10, the box's 380
        // gives a cw of 360. Corners keep their source size, and only the edges and the client
        // stretch by cw and ch.
        const double cw = box.w - left - bandR;
        const double ch = box.h - top - bandB;
        part(0, 0, left, top, box.x, box.y, left, top);
        part(left, 0, right - left, top, box.x + left, box.y, cw, top);
        part(right, 0, bandR, top, box.x + left + cw, box.y, bandR, top);
        part(0, top, left, bottom - top, box.x, box.y + top, left, ch);
        part(right, top, bandR, bottom - top, box.x + left + cw, box.y + top, bandR, ch);
        part(0, bottom, left, bandB, box.x, box.y + top + ch, left, bandB);
        part(left, bottom, right - left, bandB, box.x + left, box.y + top + ch, cw, bandB);
        part(right, bottom, bandR, bandB, box.x + left + cw, box.y + top + ch, bandR, bandB);
        m_screen.Blit(0, frame, 1, {box.x + left, box.y + top, cw, ch}, 0);
        // Kept for the info box test, which can't work out the centre itself because the band
        // sizes are known only here.
        m_clientCentre = {box.x + left + cw / 2, box.y + top + ch / 2};
        Draw("qvf打牌", 0, box.x + left + 12, box.y + top + 12);
        Draw("系统信息框_确定", 0, box.CentreX() - 80, box.y + box.h - 44);
        Draw("系统信息框_取消", 0, box.CentreX() + 8, box.y + box.h - 44);
    }

    void DrawControls()
    {
        // Frame f is look f: normal, hover, pressed, disabled, the order
        // ButtonLooksFollowTheirState expects.
        for (u32 f = 0; f < 4; ++f)
            Draw("btn_StartGame", f, ButtonLeft(f), BUTTON_TOP);
        double x = BUTTON_LEFT;
        for (const char* pClaim :
             {"btn_Chi_big", "btn_Peng_big", "btn_Gang_big", "btn_Hu_big", "btn_Guo_big"})
        {
            Draw(pClaim, 0, x, 110);
            x += 82;
        }
        for (u32 d = 0; d < 10; ++d)
            Draw("digit_Clock_big", d, DigitLeft(d), DIGIT_TOP);
        Draw("clock_hand_big", 6, 880, 180);
        Draw("dice3_00", 7, 880, 100);
        Draw("dice5_01", 7, 940, 100);
    }

    void DrawTiles()
    {
        // Runs up to and including the back's frame. Frames without a place on the screen come
        // back from TilePlace with a negative x and are left out.
        for (u32 n = 0; n < TILE_BACK_FRAME + 1; ++n)
        {
            const auto [x, y] = TilePlace(n);
            if (x >= 0)
                Draw("1024_largecard", n, x, y);
        }
        for (u32 n = 0; n < 9; ++n)
        {
            Draw("1024_middle0", n, 880, 290 + n * 30.0);
            Draw("1024_middle1", 9 + n, 200 + n * 34.0, TILE_TOP + 4 * TILE_STEP_Y + 10);
        }
    }

    // The three suits in rows of nine, the honours and flowers on one row, then the joker face
    // and the back.
    static std::pair<double, double> TilePlace(u32 n)
    {
        // Frame 13 is column 13 % 9 = 4 of row 13 / 9 = 1, at x 20 + 4 * 56 = 244 and y 374.
        if (n < FIRST_HONOUR_FRAME)
            return {TILE_LEFT + (n % 9) * TILE_STEP_X, TILE_TOP + (n / 9) * TILE_STEP_Y};
        // Frame 30 is the fourth on the honours' row, at x 20 + 3 * 56 = 188 and y 542.
        if (n < TILE_FACE_COUNT)
            return {TILE_LEFT + (n - FIRST_HONOUR_FRAME) * TILE_STEP_X, TILE_TOP + 3 * TILE_STEP_Y};
        if (n == TILE_JOKER_FRAME || n == TILE_BACK_FRAME)
            return {TILE_LEFT + (n == TILE_BACK_FRAME ? TILE_STEP_X : 0), TILE_TOP + 4 * TILE_STEP_Y};
        return {-1, -1};
    }

    static double ButtonLeft(u32 nFrame) { return BUTTON_LEFT + nFrame * 124.0; }
    static double DigitLeft(u32 nDigit) { return BUTTON_LEFT + nDigit * 24.0; }

    // Reads pixels row by row, with the fractions of x and y cut off. Blocks of equal size can
    // therefore be compared index by index, as the tile and digit tests do.
    [[nodiscard]] std::vector<u32> Block(double x, double y, int w, int h) const
    {
        std::vector<u32> block;
        for (int dy = 0; dy < h; ++dy)
        {
            for (int dx = 0; dx < w; ++dx)
                block.push_back(m_screen.GetPixel(0, static_cast<i32>(x) + dx, static_cast<i32>(y) + dy));
        }
        return block;
    }

    [[nodiscard]] Channels Average(double x, double y, int w, int h) const
    {
        Channels sum;
        const std::vector<u32> block = Block(x, y, w, h);
        for (const u32 pixel : block)
        {
            sum.r += (pixel >> 16) & 0xFF;
            sum.g += (pixel >> 8) & 0xFF;
            sum.b += pixel & 0xFF;
        }
        // At least 1, so that an empty block gives zeros instead of a division by zero.
        const double n = std::max<std::size_t>(block.size(), 1);
        return {sum.r / n, sum.g / n, sum.b / n};
    }

    static constexpr u32 FIRST_HONOUR_FRAME = 27;

    Canvas m_screen{SCREEN_WIDTH, SCREEN_HEIGHT};
    std::map<std::string, engine::ImageRecord> m_images;
    Point m_clientCentre;
};

TEST_F(SkinScreenTest, EveryTileFaceLooksDifferent)
{
    const engine::ImageRecord& tiles = Image("1024_largecard");
    std::vector<std::vector<u32>> faces;
    for (u32 n = 0; n < TILE_FACE_COUNT; ++n)
    {
        const auto [x, y] = TilePlace(n);
        faces.push_back(Block(x, y, tiles.width, tiles.height));
    }
    // Any two faces differ in a good part of their pixels, not in a stray one.
    const std::size_t nEnough = faces[0].size() / 50;
    for (std::size_t a = 0; a < faces.size(); ++a)
    {
        // Starting at a + 1 compares each pair once and no face with itself.
        for (std::size_t b = a + 1; b < faces.size(); ++b)
        {
            std::size_t nDiffering = 0;
            for (std::size_t i = 0; i < faces[a].size(); ++i)
                nDiffering += faces[a][i] != faces[b][i] ? 1 : 0;
            EXPECT_GT(nDiffering, nEnough) << "faces " << a << " and " << b;
        }
    }
}

TEST_F(SkinScreenTest, ButtonLooksFollowTheirState)
{
    const engine::ImageRecord& button = Image("btn_StartGame");
    // Sampled along the top of the face, above the caption.
    const auto face = [&](u32 f)
    { return Average(ButtonLeft(f) + 10, BUTTON_TOP + 3, button.width - 20, 3); };
    EXPECT_GT(face(1).Brightness(), face(0).Brightness() + 10) << "hover is lighter";
    EXPECT_LT(face(2).Brightness(), face(0).Brightness() - 10) << "pressed is darker";
    EXPECT_LT(face(3).Spread(), 25) << "disabled is grey";
    EXPECT_GT(face(0).Spread(), 60) << "normal has its colour";
    // The visible edge: the rim is darker than the face beside it.
    const Channels rim = Average(ButtonLeft(0), BUTTON_TOP + button.height / 2.0, 1, 1);
    const Channels inside = Average(ButtonLeft(0) + 3, BUTTON_TOP + button.height / 2.0, 1, 1);
    EXPECT_LT(rim.Brightness(), inside.Brightness() - 30);
}

TEST_F(SkinScreenTest, InfoBoxShowsItsClientInsideItsFrame)
{
    const Channels client = Average(m_clientCentre.x + 40, m_clientCentre.y, 8, 8);
    const Channels band = Average(INFO_BOX.CentreX(), INFO_BOX.y + 10, 8, 8);
    const Channels felt = Average(INFO_BOX.x + INFO_BOX.w + 12, INFO_BOX.y + 40, 8, 8);
    EXPECT_GT(client.Brightness(), 200) << "the cream client background";
    EXPECT_LT(band.Brightness(), client.Brightness() - 60) << "the coloured title band";
    EXPECT_GT(band.g, band.r) << "the template's green";
    EXPECT_LT(felt.Brightness(), 120) << "the felt beside the box";
    // The corners keep their size: the same rim pixel at both top corners.
    EXPECT_EQ(m_screen.GetPixel(0, static_cast<i32>(INFO_BOX.x) + 3, static_cast<i32>(INFO_BOX.y) + 14),
              m_screen.GetPixel(0, static_cast<i32>(INFO_BOX.x + INFO_BOX.w) - 4,
                                static_cast<i32>(INFO_BOX.y) + 14));
}

TEST_F(SkinScreenTest, DigitsAreTenDifferentGlyphs)
{
    const engine::ImageRecord& digits = Image("digit_Clock_big");
    std::set<std::vector<u32>> seen;
    // The set refuses a block it already holds, so a digit that looks like an earlier one makes
    // second false and is named in the message.
    for (u32 d = 0; d < 10; ++d)
        EXPECT_TRUE(seen.insert(Block(DigitLeft(d), DIGIT_TOP, digits.width, digits.height)).second) << d;
    const Channels glyph = Average(DigitLeft(8), DIGIT_TOP, digits.width, digits.height);
    // Taken from the same columns, 20 pixels below the digit, so that only the glyph makes the
    // difference in red.
    const Channels felt = Average(DigitLeft(8), DIGIT_TOP + digits.height + 20, digits.width, 4);
    EXPECT_GT(glyph.r, felt.r + 30) << "yellow digits on the felt";
}

// One picture of the screen for a person to look at, written into the build folder.
TEST_F(SkinScreenTest, ScreenIsSavedForALook)
{
    const std::vector<u8> png = EncodePng(m_screen);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(host::WriteWholeFile(std::string(QV_BUILD_FOLDER) + "/skin-test-screen.png", png));
}

} // namespace
