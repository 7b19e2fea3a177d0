/*
 * Tests the GDI paint module inside a real game core, next to a resource module and under a clock
 * that stands still until a test sets it. Image bytes go in as resources, come back as records
 * looked up by name, are put into a Picture and rendered through a FrameRecord onto a surface
 * whose bytes are then checked. The larger tests draw one scene in two ways, or repack its pixels
 * by hand, and want the same bytes from both. Such a comparison holds only when both sides start
 * from the same surface, so these tests clear or recreate it first.
 */
#include "engine/core/PaintModule.h"

#include "engine/core/DrawParams.h"
#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintFrame.h"
#include "engine/core/Picture.h"
#include "engine/core/QuarvelReturn.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/SurfaceConvert.h"
#include "host/media/PixelSection.h"
#include "tests/support/TestImageFiles.h"
#include "tests/support/engine/TestPictures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace engine
{
namespace
{

// A clock the test moves by hand.
class ManualTimer : public EngineTimer
{
public:
    // The time stands still between calls, so a test decides exactly how much time the modules see
    // pass.
    i64 GetTime() override { return nNow; }
    // In milliseconds: the tests below treat a step from 5000 to 6100 as more than one second.
    i64 nNow = 0;
};

// The core owns the timer and both modules; the fixture keeps raw pointers to them, which are
// valid while m_pCore lives. Each test gets a new core, so cached images, surfaces and the clock
// do not carry over from one test to the next.
class PaintModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pTimer = std::make_unique<ManualTimer>();
        // The raw pointer has to be taken before the move, after which pTimer is null. The same
        // holds for the two modules below.
        m_pTimer = pTimer.get();
        m_pCore = std::make_unique<GameCore>(std::move(pTimer));
        m_pCore->Init(nullptr);
        auto pResources = std::make_unique<ResourceModule>();
        m_pResources = pResources.get();
        // A failing ASSERT in SetUp returns at once, and GoogleTest then skips the test body, so
        // no test runs with a module that did not load.
        ASSERT_EQ(m_pCore->LoadModule(std::move(pResources), ModuleStart::Active, ModuleGuard::Guarded),
                  QUARVEL_RETURN_OK);
        auto pPaint = std::make_unique<GdiPaintModule>();
        m_pPaint = pPaint.get();
        ASSERT_EQ(m_pCore->LoadModule(std::move(pPaint), ModuleStart::Active, ModuleGuard::Guarded),
                  QUARVEL_RETURN_OK);
    }

    // Files are added with their extension but looked up without it: "dots.png" is later asked for
    // as "dots". The key is a default one, so the tests find their data by name.
    void AddResource(std::string_view name, const std::vector<u8>& data)
    {
        NameKey key;
        m_pResources->AddResource(key, name, data);
    }

    // Runs the paint module's update at engine time nTime.
    void TickAt(u32 nTime)
    {
        // The time is set, not advanced: TickAt(5000) followed by TickAt(5500) is a step of 500
        // ms.
        m_pTimer->nNow = nTime;
        m_pCore->RunFrame();
    }

    // A picture of w x h under the name, every colour byte another, its alpha bytes alphaOf(byte index).
    template <typename AlphaOf>
    ResourceRecord AddPicture(std::string_view name, u16 w, u16 h, u32 nFlags, AlphaOf alphaOf)
    {
        ImageRecord image;
        image.width = w;
        image.height = h;
        image.frameCount = 1;
        image.flags = nFlags;
        image.size = u32{w} * h * 4;
        // The flags do not change the layout here: the picture has four bytes a pixel even when
        // IMG_ALPHA is not given.
        image.pixels = std::make_unique<u8[]>(image.size);
        // The colour bytes wrap at 256 and depend on the width, so pictures of different widths
        // differ: with w = 6 the first pixel is 6, 13, 20. The alpha bytes are those at 3, 7, 11
        // and so on, and alphaOf gets that byte index, not the number of the pixel.
        for (u32 i = 0; i < image.size; ++i)
            image.pixels[i] = i % 4 == 3 ? alphaOf(i) : static_cast<u8>(i * 7 + w);
        m_pPaint->AddImageByName(image, name);
        ResourceRecord record;
        // The record is read back by name, so callers hold the same kind of record as for a
        // picture decoded from a resource.
        m_pPaint->GetResourceRecord(record, name, 0);
        return record;
    }

    // Renders one frame of the picture at (x, y) with these dirty rectangles.
    void RenderPicture(Picture& picture, double x, double y, const std::vector<Rect>& rects)
    {
        auto pFrame = std::make_unique<FrameRecord>();
        // The view centre is the middle of a 16 x 16 surface, so there an item's x and y are
        // surface coordinates. On other sizes the picture is merely shifted, by the same amount
        // for every frame of that size.
        pFrame->viewCentreX = 8;
        pFrame->viewCentreY = 8;
        pFrame->itemPool = &m_pool;
        pFrame->rectCount = static_cast<u32>(rects.size());
        // An empty list is allowed: the array then has no elements, rectCount is 0 and the frame
        // repaints nothing.
        pFrame->rects = std::make_unique<Rect[]>(rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i)
            pFrame->rects[i] = rects[i];
        // The item is built in place in a block of m_pool, the pool the frame names as its
        // itemPool. The picture is only pointed to, so the caller's Picture must live until
        // RenderFrame is done.
        auto* pItem = new (m_pool.Alloc(sizeof(DrawItem))) DrawItem();
        pItem->state.x = x;
        pItem->state.y = y;
        pItem->state.width = 8;
        pItem->state.height = 8;
        pItem->state.shown = 1;
        pItem->picture = &picture;
        pFrame->firstItem = pItem;
        // The module takes the frame over; pFrame is null after this call.
        m_pPaint->RenderFrame(std::move(pFrame));
    }

    // Declared before m_pCore and so destroyed after it: the pool is still there while the core
    // takes its modules down. Its blocks are exactly one DrawItem in size.
    MemoryPool m_pool{sizeof(DrawItem), 4};
    // Owned by the core, like the two modules below.
    ManualTimer* m_pTimer = nullptr;
    std::unique_ptr<GameCore> m_pCore;
    ResourceModule* m_pResources = nullptr;
    GdiPaintModule* m_pPaint = nullptr;
};

// Follows three files from resource to record: an indexed PNG with a transparent index, one
// without, and an animated GIF. One record object is reused for the three lookups, so each must
// overwrite what the previous one left.
TEST_F(PaintModuleTest, DecodedFormatsGiveTheirRecords)
{
    AddResource("dots.png", ::test::INDEXED_PNG);
    AddResource("plain.png", ::test::OPAQUE_INDEXED_PNG);
    AddResource("anim.gif", ::test::ANIMATED_GIF);
    ResourceRecord record;
    m_pPaint->GetResourceRecord(record, "dots", 0);
    ASSERT_NE(record.image, nullptr);
    EXPECT_EQ(record.kind, 2u); // the first cached image
    EXPECT_EQ(record.image->flags & (IMG_PALETTE | IMG_COLORKEY), IMG_PALETTE | IMG_COLORKEY);
    // The image's key is a palette index, here entry 0, while the record's own colorKey is a
    // separate value that stays at "no matte".
    EXPECT_EQ(record.image->colorKey, 0u);
    EXPECT_EQ(record.colorKey, RECORD_NO_MATTE);
    m_pPaint->GetResourceRecord(record, "plain", 0);
    ASSERT_NE(record.image, nullptr);
    EXPECT_EQ(record.image->colorKey, IMG_NO_TRANSPARENT_INDEX);
    EXPECT_EQ(record.image->flags & IMG_COLORKEY, 0u);
    // Frame 7 is beyond the end and wraps: the GIF has the three delays checked below, and 7 % 3 =
    // 1.
    m_pPaint->GetResourceRecord(record, "anim", 7);
    ASSERT_NE(record.image, nullptr);
    EXPECT_EQ(record.frame, 1);
    ASSERT_NE(record.image->flags & IMG_DELAYS, 0u);
    EXPECT_EQ(record.image->delays[0], 40u);
    EXPECT_EQ(record.image->delays[1], 50u);
    EXPECT_EQ(record.image->delays[2], 100u);
    // Three names looked up, three images held.
    EXPECT_EQ(m_pPaint->GetCachedImageCount(), 3u);
}

// Covers data that cannot be decoded, then a picture whose image and resource both go away and
// come back. The clock matters in the second half: a failed attempt at 5000 blocks new ones until
// a second has passed.
TEST_F(PaintModuleTest, UndecodableDataFailsAndIsRetriedOncePerSecond)
{
    AddResource("broken.png", std::vector<u8>(64, 0x33));
    // These bytes are a valid PNG, but under a .wmf name the lookup still gives no image.
    AddResource("odd.wmf", ::test::INDEXED_PNG);
    ResourceRecord record;
    m_pPaint->GetResourceRecord(record, "broken", 0);
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(record.kind, 0u);
    m_pPaint->GetResourceRecord(record, "odd", 0);
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(m_pPaint->GetCachedImageCount(), 0u); // nothing cached for good

    // A picture whose image left the cache finds it again, current, when it is back.
    AddResource("late.png", ::test::INDEXED_PNG);
    m_pPaint->GetResourceRecord(record, "late", 0);
    ASSERT_NE(record.image, nullptr);
    Picture picture;
    picture.SetRecord(record);
    // Both the cached image and its resource have to go. With the resource still there,
    // PrepareImage could decode the image again and the failure wanted below would not happen.
    m_pPaint->RemoveImage("late");
    m_pResources->RemoveResourceByName("late.png");
    TickAt(5000);
    EXPECT_EQ(m_pPaint->PrepareImage(picture), 0); // missing: tried and failed
    AddResource("late.png", ::test::INDEXED_PNG);
    TickAt(5500);
    EXPECT_EQ(m_pPaint->PrepareImage(picture), 0); // less than a second since the attempt
    // 6100 - 5000 = 1100 ms since the failed attempt. The refused call at 5500 must not count as
    // an attempt: measured from there only 600 ms have passed, and the picture would still be
    // refused.
    TickAt(6100);
    ASSERT_EQ(m_pPaint->PrepareImage(picture), 1);
    EXPECT_TRUE(picture.IsImageCurrent());
    EXPECT_EQ(picture.GetImage()->width, 8);
}

// Pixels are addressed as (y * 16 + x) * 4 + channel, with blue, green, red and alpha at 0 to 3.
// The 8 x 8 picture centred on (8, 8) covers columns and rows 4 to 11.
TEST_F(PaintModuleTest, RenderedFrameChangesOnlyDirtyAreasAndCommitsToTheScreenDepth)
{
    AddResource("dots.png", ::test::INDEXED_PNG);
    m_pPaint->CreateSurface(16, 16);
    // This pointer is used to the end of the test, which works because later calls do not change
    // the surface size.
    const u8* pWork = m_pPaint->GetWorkBuffer();
    m_pPaint->CreateSurface(16, 16);
    EXPECT_EQ(m_pPaint->GetWorkBuffer(), pWork); // the same size keeps the buffers
    ResourceRecord record;
    m_pPaint->GetResourceRecord(record, "dots", 0);
    Picture picture;
    picture.SetRecord(record);

    const auto frame = [&](const std::vector<Rect>& rects) { RenderPicture(picture, 8, 8, rects); };
    frame({});
    EXPECT_EQ(pWork[(8 * 16 + 8) * 4 + 2], 0); // nothing dirty: the screen is unchanged
    // Right and bottom are exclusive: rows 0 to 5 are repainted, so the picture's first row, 4, is
    // drawn and row 9 is not.
    frame({{0, 0, 16, 6}});
    EXPECT_EQ(pWork[(4 * 16 + 8) * 4 + 2], 255); // red row inside the dirty area
    EXPECT_EQ(pWork[(9 * 16 + 8) * 4 + 1], 0);   // green row outside it
    EXPECT_EQ(pWork[(4 * 16 + 4) * 4 + 3], 0);   // the transparent column

    m_pPaint->SetScreenDepth(16);
    // The whole surface is dirty this time, so the green row 9 is drawn and reaches the back
    // buffer through the 16-bit format.
    frame({{0, 0, 16, 16}});
    const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
    // Green keeps six bits in RGB565: 255 >> 2 = 63, and 63 << 2 = 252 = 0xFC when widened again.
    // The value shows that the commit went through 16 bits and did not copy the work buffer as it
    // is.
    EXPECT_EQ(pShown[(9 * 16 + 8) * 4 + 1], 0xFC); // green after RGB565
}

// After each frame the back buffer must equal the whole work buffer packed at the screen depth,
// not just inside the dirty areas. An area that was drawn but not committed, or cut wrongly at the
// surface's edge, shows up as a difference.
TEST_F(PaintModuleTest, CommittingOnlyTheDirtyAreasGivesTheWholeFramesBackBuffer)
{
    AddResource("dots.png", ::test::INDEXED_PNG);
    ResourceRecord record;
    m_pPaint->GetResourceRecord(record, "dots", 0);
    Picture picture;
    picture.SetRecord(record);
    constexpr u32 PIXELS = 16 * 16;
    for (const i32 nDepth : {32, 24, 16})
    {
        m_pPaint->CreateSurface(16, 16);
        m_pPaint->SetScreenDepth(nDepth);
        // Frames moving the picture, with areas partly off the surface and overlapping.
        const std::vector<std::vector<Rect>> frames = {
            {{0, 0, 16, 6}}, {{-4, 3, 5, 20}, {10, 10, 30, 12}}, {{2, 2, 9, 9}, {4, 4, 12, 12}}, {}};
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            // The centre moves from (5, 9) over (8, 8) and (11, 7) to (14, 6). The last frame has
            // no areas, so although the picture has moved the screen must stay as it was.
            RenderPicture(picture, 5.0 + 3.0 * static_cast<double>(k), 9.0 - static_cast<double>(k),
                          frames[k]);
            // A whole commit of the same work buffer.
            const u8* pWork = m_pPaint->GetWorkBuffer();
            // Sized for 32 bits; at 24 and 16 bits only the first 768 or 512 bytes are filled and
            // handed on.
            std::vector<u8> packed(PIXELS * 4);
            if (nDepth == 24)
                PackPixels24(pWork, packed.data(), PIXELS);
            else if (nDepth == 16)
                PackPixels16(pWork, packed.data(), PIXELS);
            else
                std::copy(pWork, pWork + PIXELS * 4, packed.begin());
            // A new section for every frame, so no pixel of an earlier frame can hide one that is
            // missing.
            host::PixelSection whole(16, 16);
            ASSERT_TRUE(whole.SetBits(packed.data(), PIXELS * static_cast<u32>(nDepth) / 8, nDepth));
            const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
            // GetPixels gives four bytes a pixel at any depth, so both sides are compared after
            // the same conversion from the packed format.
            EXPECT_TRUE(std::equal(pShown, pShown + PIXELS * 4, whole.GetPixels()))
                << nDepth << " bits, frame " << k;
        }
    }
}

// Mixes frames that cover the surface with frames that repaint parts of it, so a whole frame may
// not leave the work buffer or back buffer in a state the next partial frame cannot build on. The
// expected screen is put together here from full drawings, independently of the module's own
// partial repaints.
TEST_F(PaintModuleTest, FramesOfTheWholeSurfaceAndOfSomeAreasShowWhatEachAreaLastDrew)
{
    AddResource("dots.png", ::test::INDEXED_PNG);
    ResourceRecord record;
    m_pPaint->GetResourceRecord(record, "dots", 0);
    Picture picture;
    picture.SetRecord(record);
    constexpr i32 SIDE = 16;
    constexpr u32 PIXELS = SIDE * SIDE;
    // Whole frames (one given larger than the surface) between frames of some areas.
    const std::vector<std::vector<Rect>> frames = {{{0, 0, 16, 6}},
                                                   {{0, 0, 16, 16}},
                                                   {{-4, 3, 5, 20}, {10, 10, 30, 12}},
                                                   {{-2, -2, 20, 20}},
                                                   {{2, 2, 9, 9}, {4, 4, 12, 12}},
                                                   {},
                                                   {{0, 0, 16, 16}},
                                                   {{3, 0, 7, 16}}};
    // Each frame has its own place, from (4, 11) for k = 0 to (18, 4) for k = 7, so pixels left
    // over from another frame can be told apart.
    const auto place = [](std::size_t k) {
        return std::pair{4.0 + 2.0 * static_cast<double>(k), 11.0 - static_cast<double>(k)};
    };
    // Each frame's picture drawn over the whole surface, and what the screen must show: each pixel
    // from the last frame whose areas held it.
    std::vector<std::vector<u8>> full;
    m_pPaint->CreateSurface(SIDE, SIDE);
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        // Drawn before the depth is set, so these are the pixels that the loop below packs down to
        // each depth.
        RenderPicture(picture, place(k).first, place(k).second, {{0, 0, SIDE, SIDE}});
        const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
        full.emplace_back(pShown, pShown + PIXELS * 4);
    }
    for (const i32 nDepth : {32, 24, 16})
    {
        // A surface of the same size would keep its buffers. Going through size 0 forces new ones,
        // which is what lets expected start as zeros for each depth.
        m_pPaint->CreateSurface(0, 0);
        m_pPaint->CreateSurface(SIDE, SIDE);
        m_pPaint->SetScreenDepth(nDepth);
        std::vector<u8> expected(PIXELS * 4, 0);
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            RenderPicture(picture, place(k).first, place(k).second, frames[k]);
            // Cuts the area to the surface and takes its pixels from this frame's full drawing.
            // {-4, 3, 5, 20} becomes columns 0 to 4 and rows 3 to 15. Pixels in two areas are
            // copied twice with the same value, and the rest keep what an earlier frame put there.
            for (const Rect& rect : frames[k])
                for (i32 y = std::max(rect.top, 0); y < std::min(rect.bottom, SIDE); ++y)
                    for (i32 x = std::max(rect.left, 0); x < std::min(rect.right, SIDE); ++x)
                        std::copy_n(full[k].begin() + (y * SIDE + x) * 4, 4,
                                    expected.begin() + (y * SIDE + x) * 4);
            // expected itself stays at 32 bits and only this copy is packed, so rounding does not
            // pile up from frame to frame.
            std::vector<u8> packed(PIXELS * 4);
            if (nDepth == 24)
                PackPixels24(expected.data(), packed.data(), PIXELS);
            else if (nDepth == 16)
                PackPixels16(expected.data(), packed.data(), PIXELS);
            else
                packed = expected;
            host::PixelSection shown(SIDE, SIDE);
            ASSERT_TRUE(shown.SetBits(packed.data(), PIXELS * static_cast<u32>(nDepth) / 8, nDepth));
            const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
            EXPECT_TRUE(std::equal(pShown, pShown + PIXELS * 4, shown.GetPixels()))
                << nDepth << " bits, frame " << k;
        }
    }
}

// Compares the module's own DrawImageTiled with the one of its base class, which the qualified
// call reaches past the override. Any shortcut the override takes must give the same bytes for
// each picture and area.
TEST_F(PaintModuleTest, ATiledPictureGivesThePixelsOfOneDrawAtEachPlace)
{
    constexpr i32 SIDE = 20;
    m_pPaint->CreateSurface(SIDE, SIDE);
    // Flags and size are the same throughout; the constant alpha alone decides whether the picture
    // is opaque (255) or translucent (128).
    const auto picture = [&](std::string_view name, u16 w, u16 h, u8 nAlpha)
    { return AddPicture(name, w, h, IMG_ALPHA, [nAlpha](u32) { return nAlpha; }); };
    AddResource("dots.png", ::test::INDEXED_PNG);
    ResourceRecord keyed;
    m_pPaint->GetResourceRecord(keyed, "dots", 0);
    // Opaque, opaque of odd size, translucent, and an indexed picture with transparent pixels.
    const std::vector<std::pair<const char*, ResourceRecord>> pictures = {
        {"opaque", picture("opaque", 6, 4, 255)},
        {"odd", picture("odd", 5, 3, 255)},
        {"translucent", picture("translucent", 6, 4, 128)},
        {"keyed", keyed}};
    // The whole surface, an area starting left of and above it, one reaching past its right and
    // bottom edge, and one of 1 x 2 pixels, smaller than any of the tiles. 20 is no multiple of 6,
    // so tiles are cut at the edge as well.
    const std::vector<Rect> areas = {{0, 0, SIDE, SIDE}, {-3, -5, 14, 13}, {5, 2, 30, 40}, {7, 7, 8, 9}};
    SurfaceInfo surface;
    m_pPaint->GetSurfaceInfo(surface);
    const std::size_t nBytes = std::size_t{SIDE} * SIDE * 4;
    for (const auto& [pszName, record] : pictures)
        for (const Rect& area : areas)
        {
            // A ground of one known colour, set again before the second draw. Without that the
            // translucent tiles would blend over the first result.
            m_pPaint->Clear(0x405060);
            m_pPaint->PaintModule::DrawImageTiled(record, area);
            // A copy, because surface.pixels is the live surface and the next Clear overwrites it.
            const std::vector<u8> drawn(surface.pixels, surface.pixels + nBytes);
            m_pPaint->Clear(0x405060);
            m_pPaint->DrawImageTiled(record, area);
            EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), surface.pixels))
                << pszName << " over " << area.left << "," << area.top << "," << area.right << ","
                << area.bottom;
        }
}

// A background handed over in one go is kept as its draws and drawn by each frame where it
// repaints; every frame, and the background when it is asked for or drawn into again, shows what
// the draws made one after another show. Small surfaces and one larger than the caches (drawn in
// bands) alike.
TEST_F(PaintModuleTest, AKeptBackgroundShowsWhatItsDrawsMadeOneAfterAnother)
{
    // Alpha of every kind, some pixels clear.
    const auto picture = [&](std::string_view name, u16 w, u16 h, u32 nFlags)
    {
        // Alpha bytes lie at 3, 7, 11 and so on; those whose index is also a multiple of 9 are 27,
        // 63, 99, so every ninth pixel from pixel 6 on is clear. The others vary and wrap at 256:
        // byte 3 gets 40 + 39 = 79.
        return AddPicture(name, w, h, nFlags,
                          [](u32 i) { return static_cast<u8>(i % 9 == 0 ? 0 : 40 + i * 13); });
    };
    AddResource("dots.png", ::test::INDEXED_PNG);
    ResourceRecord keyed;
    m_pPaint->GetResourceRecord(keyed, "dots", 0);
    Picture item;
    item.SetRecord(keyed);
    // A tile without alpha, and one with a full alpha channel, which the blend copies onto a clear
    // pixel and mixes a shade darker into an opaque one: on a new surface its first draw differs
    // from one over an opaque ground.
    const ResourceRecord tiles[] = {picture("tile", 6, 4, 0), AddPicture("full-alpha tile", 6, 4, IMG_ALPHA,
                                                                         [](u32) { return u8{255}; })};
    const ResourceRecord halo = picture("halo", 9, 7, IMG_ALPHA);
    const ResourceRecord corner = picture("corner", 5, 5, IMG_ALPHA);
    struct Size
    {
        i32 w;
        i32 h;
    };
    for (const ResourceRecord& tile : tiles)
    {
        for (const Size size : {Size{40, 30}, Size{1600, 1400}})
        {
            // Compares addresses, which works because the loop takes the tiles by reference. It is
            // used for the failure message only.
            const bool bFullAlpha = &tile != &tiles[0];
            const i32 w = size.w;
            const i32 h = size.h;
            // The tile comes first and fills the surface; the later draws lie over it, some past
            // the edges. With 40 x 30 the halos go to {10, 2, 36, 28} and {-3, 15, 20, 22}, the
            // corner to {37, -2, 42, 3}. The last tile covers 13 x 9 pixels, no multiple of 6 x 4,
            // and starts away from the surface's corner.
            const std::vector<BackgroundDraw> first = {{tile, {0, 0, w, h}, true},
                                                       {halo, {w / 4, 2, w / 4 + h - 4, h - 2}},
                                                       {halo, {-3, h / 2, w / 2, h / 2 + 7}},
                                                       {corner, {w - 3, -2, w + 2, 3}},
                                                       {keyed, {7, 9, 7 + keyed.width, 9 + keyed.height}},
                                                       {tile, {w / 2, h / 3, w / 2 + 13, h / 3 + 9}, true}};
            const std::vector<BackgroundDraw> second = {
                {tile, {0, 0, w, h}, true}, {halo, {1, 1, w - 1, h - 1}}, {corner, {2, h - 4, 7, h + 1}}};
            const std::vector<std::vector<Rect>> frames = {{{0, 0, w, h}},
                                                           {{3, 2, 17, 11}, {w - 9, h - 6, w + 4, h + 8}},
                                                           {{0, 5, w, 9}},
                                                           {{-2, -2, 6, h}},
                                                           {{0, 1, w, h - 2}}};
            // Each mode's frames and backgrounds as the screen and the background show them.
            const auto run = [&](bool bKept)
            {
                // One entry for each picture to compare, 13 in all: 0 to 4 are the frames over the
                // first background, 5 to 10 those over the second, 11 the background itself and 12
                // the last frame. A failure names this number.
                std::vector<std::vector<u8>> shown;
                const std::size_t nBytes = static_cast<std::size_t>(w) * h * 4;
                const auto background = [&](const std::vector<BackgroundDraw>& draws)
                {
                    // The module's own version may keep the draws for later; the qualified call
                    // runs the base class's, which serves as the reference.
                    if (bKept)
                        m_pPaint->DrawBackground(draws);
                    else
                        m_pPaint->PaintModule::DrawBackground(draws);
                };
                const auto show = [&](std::size_t nFrame)
                {
                    RenderPicture(item, 4.0 + static_cast<double>(nFrame), 6.0, frames[nFrame]);
                    const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
                    shown.emplace_back(pShown, pShown + nBytes);
                };
                // Through size 0, so that both runs begin with new buffers and nothing is left
                // from the run before.
                m_pPaint->CreateSurface(0, 0);
                m_pPaint->CreateSurface(w, h);
                background(first);
                for (std::size_t k = 0; k < frames.size(); ++k)
                    show(k);
                background(second);
                // The partial frame comes before the whole one: the new background may then show
                // inside frame 1's areas, while the rest of the screen must still show the first.
                show(1);
                show(0);
                // Frames of large areas, until the background's pixels are made from its draws.
                for (std::size_t k = 0; k < 3; ++k)
                    show(4);
                // Drawn into again, the background is its own pixels from there on.
                m_pPaint->DrawImageScaled(corner, 3, 3, 11, 4, 0.0);
                show(1);
                // The background has pixels of its own by now, so this also checks the change back
                // to one handed over in one go.
                background(first);
                SurfaceInfo surface;
                // Asks for the background's pixels directly, without a frame. The frame after it
                // checks that handing them out did not spoil the background.
                m_pPaint->GetSurfaceInfo(surface);
                shown.emplace_back(surface.pixels, surface.pixels + nBytes);
                show(0);
                return shown;
            };
            const std::vector<std::vector<u8>> reference = run(false);
            const std::vector<std::vector<u8>> kept = run(true);
            // The loop below indexes both lists with one counter. At 1600 x 1400 each entry takes
            // 8,960,000 bytes, and both runs keep all of theirs until here.
            ASSERT_EQ(kept.size(), reference.size());
            for (std::size_t k = 0; k < kept.size(); ++k)
                EXPECT_TRUE(kept[k] == reference[k])
                    << (bFullAlpha ? "full-alpha tile, " : "") << w << "x" << h << ", picture " << k;
        }
    }
}

// The reference is rendered in a way that does not count as one whole-surface area, then the same
// items are rendered as one such area with 1, 2 and 4 threads. The bytes must agree for scaled,
// rotated, smoothed, inverted and clipped draws alike.
TEST_F(PaintModuleTest, AWholeFrameDrawnInBandsOnThreadsShowsWhatItsDrawsMadeOneAfterAnother)
{
    AddResource("dots.png", ::test::INDEXED_PNG);
    // Pictures decoded only when first read, which the threads must not decode twice.
    const auto argb = [](u32 nShift)
    {
        // For the sizes used below the shifted sum stays under 24 bits: at most 3532 for the first
        // picture and 1624 << 5 = 51968 for the second. The top byte is therefore 0x80 in every
        // pixel.
        return [nShift](u32, i32 x, i32 y)
        { return static_cast<u32>((x * 37 + y * 11) << nShift) | 0x80000000U; };
    };
    AddResource("late.pps", test::MakePps(70, 90, 1, 0, argb(0)));
    AddResource("later.pps", test::MakePps(33, 41, 1, 0, argb(5)));
    const ResourceRecord halo = AddPicture(
        "halo", 40, 30, IMG_ALPHA, [](u32 i) { return static_cast<u8>(i % 9 == 0 ? 0 : 40 + i * 13); });
    const ResourceRecord tile = AddPicture("tile", 7, 5, 0, [](u32) { return u8{255}; });
    // Looking a name up twice, as for "late" below, gives two draws that share one cached image.
    const auto record = [&](std::string_view name)
    {
        ResourceRecord found;
        m_pPaint->GetResourceRecord(found, name, 0);
        return found;
    };
    // Position, size, angle and alpha go into the item's state unchanged. The clip is copied for
    // every draw, but one draw alone sets DRAW_OWN_CLIP.
    struct Draw
    {
        ResourceRecord record;
        double x, y, w, h, angle, alpha;
        u32 nFlags;
        Rect clip;
    };
    // At 256 pixels a row, bands of 256 rows: every draw but the last crosses a band's edge (two by
    // their first or last row alone), one leaves the surface above and one below.
    constexpr i32 W = 256;
    constexpr i32 H = 700;
    // The bands are rows 0 to 255, 256 to 511 and 512 to 699. The first draw, 30 high around 250,
    // covers rows 235 to 264. The halo at 247 covers 237 to 256 and so enters the second band with
    // its last row; the one at 521 covers 511 to 530 and touches that band with its first.
    const std::vector<Draw> draws = {{record("dots"), 128, 250, 40, 30, 0, 1, 0, {}},
                                     {halo, 100, 510, 60, 50, 30, 1, 0, {}},
                                     {halo, 200, 260, 90, 70, 45, 0.6, DRAW_SMOOTH_ROTATION, {}},
                                     {record("late"), 60, 300, 70, 90, 0, 1, 0, {}},
                                     {record("later"), 180, 520, 120, 80, 0, 0.5, DRAW_SMOOTH_STRETCH, {}},
                                     {record("late"), 40, 3, 70, 90, 10, 1, 0, {}},
                                     {halo, 150, 690, 80, 60, 0, 1, 0, {}},
                                     {halo, 120, 500, 100, 100, 0, 1, DRAW_OWN_CLIP, {90, 480, 160, 530}},
                                     {record("dots"), 50, 400, 30, 300, 0, 1, DRAW_INVERT, {}},
                                     {halo, 220, 247, 30, 20, 0, 1, 0, {}},
                                     {halo, 240, 521, 30, 20, 0, 1, 0, {}},
                                     {halo, 30, 100, 20, 20, 0, 1, 0, {}}};
    const auto render = [&](const std::vector<Rect>& rects)
    {
        // Sized once and never grown, because the items keep pointers to its elements. Like the
        // pool, it is local and has to live until RenderFrame is done.
        std::vector<Picture> pictures(draws.size());
        MemoryPool pool{sizeof(DrawItem), 16};
        auto pFrame = std::make_unique<FrameRecord>();
        // Half the surface, so an item's x and y are surface coordinates.
        pFrame->viewCentreX = W / 2;
        pFrame->viewCentreY = H / 2;
        pFrame->itemPool = &pool;
        pFrame->rectCount = static_cast<u32>(rects.size());
        pFrame->rects = std::make_unique<Rect[]>(rects.size());
        std::ranges::copy(rects, pFrame->rects.get());
        // Points at the link to fill next: first the frame's firstItem, then each item's next. The
        // list so keeps the order of draws, which matters because they overlap and blend.
        DrawItem** ppNext = &pFrame->firstItem;
        for (std::size_t i = 0; i < draws.size(); ++i)
        {
            const Draw& draw = draws[i];
            pictures[i].SetRecord(draw.record);
            auto* pItem = new (pool.Alloc(sizeof(DrawItem))) DrawItem();
            pItem->state.x = draw.x;
            pItem->state.y = draw.y;
            pItem->state.width = draw.w;
            pItem->state.height = draw.h;
            pItem->state.angle = draw.angle;
            pItem->state.alpha = draw.alpha;
            pItem->state.flags = draw.nFlags;
            pItem->state.rect = draw.clip;
            pItem->state.shown = 1;
            pItem->picture = &pictures[i];
            *ppNext = pItem;
            ppNext = &pItem->next;
        }
        m_pPaint->RenderFrame(std::move(pFrame));
        const u8* pShown = m_pPaint->GetBackBuffer()->GetPixels();
        return std::vector<u8>(pShown, pShown + static_cast<std::size_t>(W) * H * 4);
    };
    // Over a kept background of tiles and over one of its own pixels.
    for (const bool bKept : {true, false})
    {
        const std::vector<BackgroundDraw> background = {{tile, {0, 0, W, H}, true},
                                                        {halo, {20, 200, 230, 560}}};
        // Each rendering needs the background made anew on new buffers; otherwise it would start
        // from what the previous one left, and a difference could not be blamed on the thread
        // count.
        const auto fresh = [&]
        {
            m_pPaint->CreateSurface(0, 0);
            m_pPaint->CreateSurface(W, H);
            if (bKept)
                m_pPaint->DrawBackground(background);
            else
                m_pPaint->PaintModule::DrawBackground(background);
        };
        // Two areas that together are the whole surface draw each draw over it all in turn.
        fresh();
        // The areas are rows 0 to 698 and row 699. Neither is the whole surface, so the thread
        // count still set from the round before, 4, does not turn the reference into a banded
        // frame.
        const std::vector<u8> reference = render({{0, 0, W, H - 1}, {0, H - 1, W, H}});
        // One thread is included so that a fault of the bands can be told from one of the
        // threading.
        for (const u32 nThreads : {1U, 2U, 4U})
        {
            fresh();
            m_pPaint->SetFrameThreads(nThreads);
            EXPECT_TRUE(render({{0, 0, W, H}}) == reference) << nThreads << " threads, kept " << bKept;
        }
    }
}

// Blue is the first byte of a pixel. 0x40 >> 3 = 8, 0x80 >> 2 = 32 moved up five bits = 0x400, and
// 0xFF >> 3 = 31 moved up eleven = 0xF800, together 0xFC08.
TEST(SurfaceConvertTest, PixelsPackForSixteenAndTwentyFourBitDisplays)
{
    EXPECT_EQ(ToRgb565(0x40, 0x80, 0xFF), 0xFC08);
    const u8 pixels[8] = {0x40, 0x80, 0xFF, 0x00, 0x01, 0x02, 0x03, 0xFF};
    u8 packed24[6] = {};
    PackPixels24(pixels, packed24, 2);
    // The fourth byte of each pixel is dropped, whether it is 0x00 or 0xFF.
    EXPECT_EQ(std::vector<u8>(packed24, packed24 + 6), (std::vector<u8>{0x40, 0x80, 0xFF, 0x01, 0x02, 0x03}));
    u8 packed16[4] = {};
    PackPixels16(pixels, packed16, 2);
    // The low byte comes first. The second pixel's values 1, 2 and 3 are too small to survive the
    // shifts, so it packs to 0.
    EXPECT_EQ(packed16[0], 0x08);
    EXPECT_EQ(packed16[1], 0xFC);
    EXPECT_EQ(packed16[2], 0x00);
    EXPECT_EQ(packed16[3], 0x00);
}

// Ticks come 20 ms apart, so each sample is 1000 / 20 = 50. The clock starts at 0, which makes the
// first tick a full sample too.
TEST_F(PaintModuleTest, FpsAveragesItsSamples)
{
    TickAt(20); // 1000 / 20
    TickAt(40);
    EXPECT_DOUBLE_EQ(m_pPaint->GetFPS(), 50.0);
    u32 nTime = 40;
    for (int i = 0; i < 200; ++i)
        TickAt(nTime += 20);
    // After 200 more ticks the average may carry rounding from adding and removing samples, hence
    // the tolerance instead of the exact comparison above.
    EXPECT_NEAR(m_pPaint->GetFPS(), 50.0, 0.5);
}

} // namespace
} // namespace engine
