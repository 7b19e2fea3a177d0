/*
 * Checks how cursors are loaded, measured, shown and freed, through the handles the loaders
 * return. Most tests build a cursor or animation in memory, damage or resize it, and compare the
 * answers of the parser and the loader with values worked out by hand. The current cursor is state
 * shared by SetCursor, DestroyCursor and the wait calls, so those tests first set a cursor they
 * can recognise. The fixture starts the window system before each test, because loading needs it.
 */
#include "host/media/Cursor.h"

#include "host/BlockedWait.h"
#include "host/Files.h"
#include "host/media/HostWindow.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestImageFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace host
{
namespace
{

constexpr u32 RED = 0xFFFF0000;

// A copy of the file with the 32-bit word at the offset replaced: the damaged files below.
std::vector<u8> WithU32At(std::vector<u8> file, std::size_t nOffset, u32 nValue)
{
    // Writes the low byte first, the order RIFF files use: 0xFFFFFFF0 at offset 60 becomes F0 FF
    // FF FF in bytes 60 to 63. The length of the file does not change, and at() throws if the word
    // would run past the end.
    for (int i = 0; i < 4; ++i)
        file.at(nOffset + i) = static_cast<u8>(nValue >> (8 * i));
    return file;
}

class CursorTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a window
    // system.
    void SetUp() override { ASSERT_TRUE(StartWindowSystem()); }
};

TEST_F(CursorTest, SystemCursorsAndCursorsFromImages)
{
    // A cursor is its shape where the driver draws none (SDL's offscreen driver): both kinds load.
    EXPECT_NE(LoadSystemCursor(SystemCursor::Hand), nullptr);
    // Asking twice gives the same handle, so system cursors can be compared by handle, as the
    // tests below do.
    EXPECT_EQ(LoadSystemCursor(SystemCursor::Hand), LoadSystemCursor(SystemCursor::Hand));
    EXPECT_EQ(LoadCursorFromFile("missing.cur"), nullptr);
    EXPECT_EQ(LoadCursorFromMemory({}, "png"), nullptr);
    const CursorHandle png = LoadCursorFromMemory(test::INDEXED_PNG, "png");
    CursorShape shape;
    ASSERT_TRUE(GetCursorShape(png, shape));
    EXPECT_EQ(shape.nWidth, 8);
    EXPECT_EQ(shape.nHotX, 0);
    DestroyCursor(png);
    // ShowCursor answers a running count: hiding takes it from 0 to -1 and showing brings it back
    // to 0. The pair also leaves the count as it was for the tests that follow.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

TEST_F(CursorTest, TheWaitCursorShowsOnlyOnceAWaitOutlastsItsFirstSlice)
{
    // A cursor other than the wait cursor is current first, so the two handles tell which one is
    // showing.
    const CursorHandle before = LoadSystemCursor(SystemCursor::IBeam);
    const CursorHandle wait = LoadSystemCursor(SystemCursor::Wait);
    SetCursor(before);
    // A wait over within its first slice: no wait cursor, then or after.
    BeginWaitCursor();
    // The work reports that it is done on its first call, so the wait never reaches a second
    // slice.
    EXPECT_TRUE(WaitDoingWork(WAIT_FOREVER, [](u32) { return true; }));
    EXPECT_EQ(GetCurrentCursor(), before);
    EndWaitCursor();
    EXPECT_EQ(GetCurrentCursor(), before);
    // A longer one, inside another: the wait cursor from its second slice until the outer end.
    std::vector<CursorHandle> seen;
    // Two begins need two ends: the inner end must not take the wait cursor away from the outer
    // wait.
    BeginWaitCursor();
    BeginWaitCursor();
    EXPECT_TRUE(WaitDoingWork(WAIT_FOREVER,
                              [&](u32)
                              {
                                  seen.push_back(GetCurrentCursor());
                                  // The work is done on the third call, which gives three samples:
                                  // the first still sees the old cursor, the second and third see
                                  // the wait cursor.
                                  return seen.size() == 3;
                              }));
    EXPECT_EQ(seen, (std::vector<CursorHandle>{before, wait, wait}));
    EndWaitCursor();
    EXPECT_EQ(GetCurrentCursor(), wait);
    EndWaitCursor();
    EXPECT_EQ(GetCurrentCursor(), before);
    // An end without a beginning changes nothing.
    EndWaitCursor();
    EXPECT_EQ(GetCurrentCursor(), before);
}

TEST_F(CursorTest, SystemCursorNumbersAndNoOthers)
{
    const std::pair<u32, SystemCursor> known[] = {
        {32512, SystemCursor::Arrow},   {32513, SystemCursor::IBeam},  {32514, SystemCursor::Wait},
        {32515, SystemCursor::Cross},   {32644, SystemCursor::SizeWE}, {32645, SystemCursor::SizeNS},
        {32646, SystemCursor::SizeAll}, {32648, SystemCursor::No},     {32649, SystemCursor::Hand},
    };
    for (const auto& [nId, expected] : known)
    {
        SystemCursor cursor = SystemCursor::Arrow;
        EXPECT_TRUE(SystemCursorFromId(nId, cursor)) << nId;
        EXPECT_EQ(cursor, expected) << nId;
        EXPECT_EQ(LoadSystemCursorById(nId), LoadSystemCursor(expected)) << nId;
    }
    // The refused numbers lie just outside and between the known ones: 32511 is below the first,
    // 32516 and 32643 edge the gap in the middle, 32647 is the hole between 32646 and 32648, and
    // 32650 is past the last.
    for (const u32 nId : {0u, 32511u, 32516u, 32642u, 32643u, 32647u, 32650u, 0xFFFFFFFFu})
    {
        SystemCursor cursor = SystemCursor::Arrow;
        EXPECT_FALSE(SystemCursorFromId(nId, cursor)) << nId;
        EXPECT_EQ(LoadSystemCursorById(nId), nullptr) << nId;
    }
}

TEST_F(CursorTest, HotSpotComesFromTheFirstEntryOfACursorOrTheFirstFrameOfAnAnimation)
{
    // reserved, type, count, then the first entry: size, colours, reserved, hot spot x and y
    const std::vector<u8> cursor = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 5, 0, 7, 1};
    // Type 1 marks an icon. Its entry has the same bytes where a cursor keeps its hot spot, but
    // they must not be read as one.
    std::vector<u8> icon = cursor;
    icon[2] = 1;
    // One byte short: the hot spot's y takes bytes 12 and 13, and byte 13 is gone.
    const std::vector<u8> cut(cursor.begin(), cursor.end() - 1);
    // The second frame has a different hot spot, (1, 2), so an answer taken from the wrong frame
    // would show.
    const std::vector<u8> animation = test::MakeAniFile({cursor, test::MakeCursorFile(4, 4, 1, 2, RED)});
    const std::vector<u8> iconAnimation = test::MakeAniFile({icon});
    struct Case
    {
        const char* pName;
        std::vector<u8> file;
        int nX;
        int nY;
    };
    // The expected y of 263 is the bytes 7 and 1 read low byte first: 7 + 1 * 256. Cutting the
    // animation at 60 bytes leaves the "LIST" tag but not its length, so no frame can be reached.
    const Case cases[] = {
        {"cursor", cursor, 5, 263},
        {"icon", icon, 0, 0},
        {"cut cursor", cut, 0, 0},
        {"animation", animation, 5, 263},
        {"animation of icons", iconAnimation, 0, 0},
        {"animation cut in its frame", std::vector<u8>(animation.begin(), animation.begin() + 60), 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting from -1 shows that the function writes both values even when it finds no hot
        // spot, giving 0 and 0.
        int nX = -1;
        int nY = -1;
        ReadCursorHotSpot(c.file, nX, nY);
        EXPECT_EQ(nX, c.nX) << c.pName;
        EXPECT_EQ(nY, c.nY) << c.pName;
    }
}

TEST_F(CursorTest, CursorAndAnimatedCursorFilesLoadWithTheirHotSpots)
{
    const ScratchFolder folder;
    const std::vector<u8> first = test::MakeCursorFile(8, 6, 3, 2, RED);
    const std::vector<u8> second = test::MakeCursorFile(16, 16, 9, 9, RED);
    struct Case
    {
        const char* pName;
        std::vector<u8> file;
        CursorShape shape;
    };
    // The second frame of busy.ani is 16 x 16, so the expected 8 x 6 can only come from the first.
    // In outside.cur x is 8 where the columns run from 0 to 7; y is 1 and would fit, yet both go
    // back to 0.
    const Case cases[] = {
        {"arrow.cur", first, {8, 6, 3, 2}},
        {"busy.ani", test::MakeAniFile({first, second}), {8, 6, 3, 2}},
        {"icons.ani", test::MakeAniFile({test::MakeCursorFile(8, 8, 3, 2, RED, 1)}), {8, 8, 0, 0}},
        // A hot spot outside the picture points at its corner.
        {"outside.cur", test::MakeCursorFile(8, 8, 8, 1, RED), {8, 8, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.GetPath() + "/" + c.pName;
        ASSERT_TRUE(WriteWholeFile(path, c.file));
        const CursorHandle loaded = LoadCursorFromFile(path);
        CursorShape shape;
        ASSERT_TRUE(GetCursorShape(loaded, shape)) << c.pName;
        EXPECT_EQ(shape.nWidth, c.shape.nWidth) << c.pName;
        EXPECT_EQ(shape.nHeight, c.shape.nHeight) << c.pName;
        EXPECT_EQ(shape.nHotX, c.shape.nHotX) << c.pName;
        EXPECT_EQ(shape.nHotY, c.shape.nHotY) << c.pName;
        DestroyCursor(loaded);
    }
}

TEST_F(CursorTest, DamagedAnimatedCursorsAreRefusedWithinTheirBytes)
{
    const std::vector<u8> frame = test::MakeCursorFile(8, 8, 3, 2, RED);
    const std::vector<u8> good = test::MakeAniFile({frame});
    // The undamaged animation must load first, otherwise the refusals below would prove nothing
    // about the damage.
    const CursorHandle loaded = LoadCursorFromMemory(good, "ani");
    ASSERT_NE(loaded, nullptr);
    DestroyCursor(loaded);
    // RIFF header 12 bytes, "anih" chunk 8 + 36, then "LIST" at 56: its length at 60, "fram" at
    // 64, "icon" at 68 with its length at 72 and its body from 76.
    const std::size_t LIST_LENGTH = 60;
    const std::size_t ICON_LENGTH = 72;
    // Byte 8 begins the form type that follows the RIFF tag and length, so the file is still RIFF
    // but no longer an animated cursor.
    std::vector<u8> notAcon = good;
    notAcon[8] = 'X';
    std::vector<u8> noFrames = good;
    noFrames[64] = 'x';
    struct Case
    {
        const char* pName;
        std::vector<u8> file;
    };
    // The RIFF length does not count its own 8-byte header, so the full file size is 8 too many. A
    // list length of 0xFFFFFFF0 added to its body's offset 64 would wrap in 32 bits to 48 and look
    // small enough, so the check must not overflow.
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<u8>(good.begin(), good.begin() + 12)},
        {"RIFF longer than the file", WithU32At(good, 4, static_cast<u32>(good.size()))},
        {"list longer than the form", WithU32At(good, LIST_LENGTH, 0xFFFFFFF0)},
        {"frame longer than the list", WithU32At(good, ICON_LENGTH, static_cast<u32>(frame.size() + 2))},
        {"frame of no bytes", WithU32At(std::vector<u8>(good.begin(), good.begin() + 76), ICON_LENGTH, 0)},
        {"no animated cursor", notAcon},
        {"no frame list", noFrames},
        {"frame cut short", std::vector<u8>(good.begin(), good.end() - 4)},
    };
    for (const Case& c : cases)
    {
        std::span<const u8> found;
        EXPECT_FALSE(FindFirstAniFrame(c.file, found)) << c.pName;
        EXPECT_TRUE(found.empty()) << c.pName;
        EXPECT_EQ(LoadCursorFromMemory(c.file, "ani"), nullptr) << c.pName;
    }
}

TEST_F(CursorTest, AMadeCursorIsFreedOnceAndASystemCursorNever)
{
    const CursorHandle made = LoadCursorFromMemory(test::MakeCursorFile(8, 8, 0, 0, RED), "cur");
    ASSERT_NE(made, nullptr);
    SetCursor(made);
    EXPECT_EQ(GetCurrentCursor(), made);
    DestroyCursor(made);
    // Destroying the current cursor also clears it, so no freed handle stays current. The second
    // destroy of the same handle must do nothing.
    EXPECT_EQ(GetCurrentCursor(), nullptr);
    DestroyCursor(made);

    const CursorHandle arrow = LoadSystemCursor(SystemCursor::Arrow);
    SetCursor(arrow);
    // System cursors are shared by whoever loads them, so destroying one is ignored: it stays
    // current, and a new load gives the same handle.
    DestroyCursor(arrow);
    EXPECT_EQ(GetCurrentCursor(), arrow);
    EXPECT_EQ(LoadSystemCursor(SystemCursor::Arrow), arrow);
}

} // namespace
} // namespace host
