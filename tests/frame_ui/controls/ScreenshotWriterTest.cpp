/*
 * Checks the way from screen bits to a JPEG file in rising steps: raw rows to packed RGB, RGB to a
 * file, a window to a file, and last the worker that saves a picture and reports back. Files go
 * into a scratch folder and are decoded again, so colours are compared within a tolerance, JPEG
 * being lossy. Rows stored bottom first join the steps: ConvertScreenBits puts them out and
 * JpegFile takes them in. The fixtures build on each other: one shows a coloured block to capture,
 * the next adds a list of outcomes that fills as the test's thread pumps its events.
 */
#include "frame_ui/controls/ScreenshotWriter.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/ScreenshotWorker.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/media/ImageDecoder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace frame::test
{
namespace
{

// Lays the words out low byte first and fills each finished row up to nStride with 0xEE, a value
// that would stand out if padding were read as pixels. Three words in a stride of 8 give 6 bytes
// and 2 of padding. nStride must be at least nRowWords * 2, since a smaller one would cut bytes
// off the row, and nRowWords must not be 0.
std::vector<u8> Words16(const std::vector<u16>& words, std::size_t nRowWords, std::size_t nStride)
{
    std::vector<u8> bits;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        bits.push_back(static_cast<u8>(words[i] & 0xFF));
        bits.push_back(static_cast<u8>(words[i] >> 8));
        if ((i + 1) % nRowWords == 0)
            bits.resize(bits.size() + nStride - nRowWords * 2, 0xEE);
    }
    return bits;
}

// Reads and decodes with EXPECT, so a failure is recorded but the caller goes on with whatever
// image came back. Callers therefore check the width and height before they read pixels.
host::DecodedImage Decode(const std::string& path)
{
    std::vector<u8> file;
    EXPECT_TRUE(host::ReadWholeFile(path, file));
    host::DecodedImage image;
    std::string error;
    EXPECT_EQ(host::DecodeImage(file, host::ImageFormat::Jpeg, image, error), host::DecodeStatus::Ok)
        << error;
    return image;
}

// 0xRRGGBB of a decoded 32-bit pixel.
u32 DecodedPixel(const host::DecodedImage& image, u32 x, u32 y)
{
    // Rows follow each other without padding, 4 bytes a pixel with blue first: pixel (10, 5) of a
    // 64-wide image starts at (5 * 64 + 10) * 4 = 1320. The position isn't checked against the
    // size.
    const u8* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[1]) << 8) | p[0];
}

// Compares the channels one by one, because a difference of the whole numbers would weigh red far
// above blue. With the default, 0xF00000 is close to 0xFF0000 (15 apart), while 0xE00000 is not
// (31 apart).
bool IsClose(u32 nRgb, u32 nExpected, int nTolerance = 24)
{
    for (int nShift : {0, 8, 16})
    {
        const int a = static_cast<int>((nRgb >> nShift) & 0xFF);
        const int b = static_cast<int>((nExpected >> nShift) & 0xFF);
        if (std::abs(a - b) > nTolerance)
            return false;
    }
    return true;
}

TEST(ScreenshotWriterTest, FiveBitChannelsSpreadOverEightBits)
{
    // The pairs fit (n + 1) * 8 except at the ends: 0 stays 0 so that black stays black, and 31
    // would give 256, which a byte can't hold, so it becomes 255.
    const std::vector<std::pair<u32, u8>> cases = {{0, 0}, {1, 16}, {2, 24}, {15, 128}, {30, 248}, {31, 255}};
    for (const auto& [nIn, nOut] : cases)
        EXPECT_EQ(Expand5To8(nIn), nOut) << nIn;
}

TEST(ScreenshotWriterTest, SixteenBitRowsWithPaddingBecomePackedRgb)
{
    // Two rows of three pixels in a stride of 8 bytes (2 bytes of padding each), bottom row first.
    const std::vector<u8> bits = Words16({0x7C00, 0x0421, 0x001F, 0xFFFF, 0x0000, 0x03E0}, 3, 8);
    ASSERT_EQ(bits.size(), 16u);
    const std::vector<u8> rgb = ConvertScreenBits(bits, 3, 2, 8, 16, SourceRows::BottomFirst);
    // Five bits a channel with red highest: 0x0421 is 1, 1, 1 and gives 16, 16, 16, and 0xFFFF
    // gives plain white, its top bit having no effect. BottomFirst keeps the order of the rows.
    const std::vector<u8> expected = {255, 0, 0, 16, 16, 16, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 0};
    EXPECT_EQ(rgb, expected);
    // Rows read top first come out bottom first.
    const std::vector<u8> flipped = ConvertScreenBits(bits, 3, 2, 8, 16, SourceRows::TopFirst);
    ASSERT_EQ(flipped.size(), 18u);
    EXPECT_EQ(std::vector<u8>(flipped.begin(), flipped.begin() + 9),
              std::vector<u8>(expected.begin() + 9, expected.end()));
}

TEST(ScreenshotWriterTest, ThirtyTwoBitPixelsDropTheirFourthByteAndTurnToRgb)
{
    // The last row ends without its padding, so the buffer has 10 + 8 = 18 bytes and not 20. That
    // is enough: only the pixels of the last row have to be there.
    const std::vector<u8> bits = {0x10, 0x20, 0x30, 0x99, 0x01, 0x02, 0x03, 0x99, 0xEE, 0xEE, // row 0, padded
                                  0x40, 0x50, 0x60, 0x99, 0x04, 0x05, 0x06, 0x99};
    EXPECT_EQ(ConvertScreenBits(bits, 2, 2, 10, 32, SourceRows::BottomFirst),
              (std::vector<u8>{0x30, 0x20, 0x10, 0x03, 0x02, 0x01, 0x60, 0x50, 0x40, 0x06, 0x05, 0x04}));
}

TEST(ScreenshotWriterTest, OtherDepthsShortBuffersAndNarrowStridesConvertNothing)
{
    // One buffer of 64 zero bytes serves all the calls. The last one succeeds with 4 rows of 16
    // bytes, which shows that the refusals come from the arguments and not from the buffer.
    const std::vector<u8> bits(64, 0);
    EXPECT_TRUE(ConvertScreenBits(bits, 4, 4, 12, 24, SourceRows::TopFirst).empty());
    EXPECT_TRUE(ConvertScreenBits(bits, 4, 4, 4, 8, SourceRows::TopFirst).empty());
    EXPECT_TRUE(ConvertScreenBits(bits, 4, 4, 8, 32, SourceRows::TopFirst).empty());  // stride < 16
    EXPECT_TRUE(ConvertScreenBits(bits, 4, 5, 16, 32, SourceRows::TopFirst).empty()); // 80 bytes needed
    EXPECT_TRUE(ConvertScreenBits(bits, 0, 4, 16, 32, SourceRows::TopFirst).empty());
    EXPECT_EQ(ConvertScreenBits(bits, 4, 4, 16, 32, SourceRows::TopFirst).size(), 48u);
}

TEST(ScreenshotWriterTest, TheFileShowsTheBufferUpsideDownSoItsTopIsThePicturesTop)
{
    ScratchFolder folder;
    constexpr i32 W = 64;
    constexpr i32 H = 48;
    // Bottom half red, top half blue, the buffer's first rows being the bottom ones.
    std::vector<u8> rgb;
    for (i32 y = 0; y < H; ++y)
        for (i32 x = 0; x < W; ++x)
            for (u8 c : y < H / 2 ? std::vector<u8>{255, 0, 0} : std::vector<u8>{0, 0, 255})
                rgb.push_back(c);
    const std::string path = folder.GetPath() + "/shot.jpg";
    ASSERT_EQ(JpegFile(path, rgb, W, H, SCREENSHOT_QUALITY), 1);
    const host::DecodedImage image = Decode(path);
    ASSERT_EQ(image.width, static_cast<u32>(W));
    ASSERT_EQ(image.height, static_cast<u32>(H));
    // Both samples lie 5 rows or so from an edge, far from the colour border at row 24 where
    // compression mixes red and blue. Picture row 5 is buffer row 47 - 5 = 42, in the blue half;
    // picture row 43 is buffer row 4, in the red half.
    EXPECT_TRUE(IsClose(DecodedPixel(image, 10, 5), 0x0000FF));
    EXPECT_TRUE(IsClose(DecodedPixel(image, 10, H - 5), 0xFF0000));
}

TEST(ScreenshotWriterTest, AFileThatCannotBeWrittenIsNamedInABoxAndNothingIsLeft)
{
    ScratchFolder folder;
    std::vector<host::MessageBoxRequest> boxes;
    const host::MessageBoxPresenter old = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            boxes.push_back(request);
            return host::MessageBoxAnswer::Ok;
        });
    const std::vector<u8> rgb(4 * 4 * 3, 128);
    const std::string path = folder.GetPath() + "/missing/shot.jpg";
    EXPECT_EQ(JpegFile(path, rgb, 4, 4, 75), 0);
    // Put back before the ASSERT below, which leaves the function when it fails: the presenter set
    // above holds a reference to the local list of boxes.
    host::SetMessageBoxPresenter(old);
    EXPECT_FALSE(host::FileExists(path));
    EXPECT_TRUE(host::ListFolder(folder.GetPath()).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "JpegFile :\nCan't open " + path + "\n");
    // No buffer, or one too short for the size: nothing, and no box.
    EXPECT_EQ(JpegFile(folder.GetPath() + "/a.jpg", {}, 4, 4, 75), 0);
    // The size needs 4 * 4 * 3 = 48 bytes, so 47 is the longest buffer that is still too short.
    EXPECT_EQ(JpegFile(folder.GetPath() + "/a.jpg", std::span<const u8>(rgb).first(47), 4, 4, 75), 0);
    EXPECT_TRUE(host::ListFolder(folder.GetPath()).empty());
}

class ScreenshotCaptureTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }

    // A block of the colour inside the stage's window frame and above its chrome, presented.
    const host::PixelSection& ShowBlock(u32 nColor, i32 nAboveChrome = 1)
    {
        engine::TextPrimitive* pCanvas = GetRoot().CreateText(200, 100, nColor);
        pCanvas->Clear();
        pCanvas->MoveTo(300, 250);
        pCanvas->SetZ(CGameFrameView::TITLE_STRIP_Z + nAboveChrome);
        pCanvas->Show();
        pCanvas->Invalidate();
        Pass();
        return Present();
    }
};

TEST_F(ScreenshotCaptureTest, TheGameWindowsPictureIsWrittenAtItsSize)
{
    ScratchFolder folder;
    const host::PixelSection& shown = ShowBlock(0x0000FF);
    ASSERT_EQ(shown.GetWidth(), SCREEN_WIDTH);
    const std::string path = folder.GetPath() + "/window.jpg";
    ASSERT_TRUE(CaptureScreenToJpeg(GetWindow().GetWindow(), path, SCREENSHOT_QUALITY));
    const host::DecodedImage image = Decode(path);
    ASSERT_EQ(image.width, static_cast<u32>(SCREEN_WIDTH));
    ASSERT_EQ(image.height, static_cast<u32>(SCREEN_HEIGHT));
    // The points are spread over the window and compared with what it presents there, so a flipped
    // or shifted picture would differ. The fixed red checked afterwards keeps two equally blank
    // pictures from passing.
    for (const auto& [x, y] : std::vector<std::pair<i32, i32>>{{20, 20}, {250, 250}, {400, 300}, {790, 590}})
        EXPECT_TRUE(IsClose(DecodedPixel(image, x, y), PresentedPixel(x, y))) << x << "," << y;
    EXPECT_TRUE(IsClose(DecodedPixel(image, 250, 250), 0xFF0000));

    EXPECT_FALSE(CaptureScreenToJpeg(GetWindow().GetWindow(), folder.GetPath() + "/none/window.jpg", 75));
    EXPECT_FALSE(CaptureScreenToJpeg(nullptr, folder.GetPath() + "/null.jpg", 75));
    // The listing proves that neither refused capture left a file, not even an empty one.
    EXPECT_EQ(host::ListFolder(folder.GetPath()), std::vector<std::string>{"window.jpg"});
}

// The worker's files and outcomes, with a red block shown before each picture is taken.
class ScreenshotWorkerTest : public ScreenshotCaptureTest
{
protected:
    void SetUp() override
    {
        ScreenshotCaptureTest::SetUp();
        static_cast<void>(ShowBlock(0x0000FF));
    }

    struct Outcome
    {
        std::string path;
        JpegFileResult result;
        std::thread::id thread;
    };

    // The reaction runs after Save has returned, so it keeps its own copy of the path. It appends
    // to outcomes without a lock, which relies on being called on the test's thread; the fixture
    // must outlive it.
    CScreenshotWorker::Reaction Record(const std::string& path)
    {
        return [this, path](JpegFileResult result) {
            outcomes.push_back({path, result, std::this_thread::get_id()});
        };
    }

    // The pixel of the file, which has the window's size.
    static u32 FilePixel(const std::string& path, u32 x, u32 y)
    {
        const host::DecodedImage image = Decode(path);
        EXPECT_EQ(image.width, static_cast<u32>(SCREEN_WIDTH));
        EXPECT_EQ(image.height, static_cast<u32>(SCREEN_HEIGHT));
        // The size checks above don't stop the function, so a file of the wrong size yields black
        // here instead of a read past the pixels.
        return x < image.width && y < image.height ? DecodedPixel(image, x, y) : 0;
    }

    ScratchFolder folder;
    std::vector<Outcome> outcomes;
};

TEST_F(ScreenshotWorkerTest, TheFileShowsThePictureOfTheClickAndTheUiThreadHearsOfIt)
{
    CScreenshotWorker worker;
    const std::string path = folder.GetPath() + "/shot.jpg";
    ASSERT_TRUE(worker.Save(GetWindow().GetWindow(), path, SCREENSHOT_QUALITY, Record(path)));
    // What is drawn after the click is not in the file: the picture was taken at once.
    static_cast<void>(ShowBlock(0x00FF00, 2));

    // Pumping lets the reaction arrive on this thread; the thread id recorded with it is compared
    // below.
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, JpegFileResult::Written);
    EXPECT_EQ(outcomes[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(host::IsRegularFile(path));
    EXPECT_TRUE(IsClose(FilePixel(path, 250, 250), 0xFF0000));
}

TEST_F(ScreenshotWorkerTest, AFileThatCannotBeWrittenIsNamedOnTheUiThreadBeforeTheReaction)
{
    // The box notes how many outcomes exist when it opens: a count of 0 proves that it came before
    // the reaction.
    std::vector<std::pair<std::string, std::size_t>> boxes; // text, outcomes heard by then
    std::thread::id boxThread;
    const host::MessageBoxPresenter old = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            boxes.emplace_back(request.text, outcomes.size());
            boxThread = std::this_thread::get_id();
            return host::MessageBoxAnswer::Ok;
        });
    {
        // The inner block ends the worker while the presenter and the lists it refers to are still
        // in place.
        CScreenshotWorker worker;
        const std::string path = folder.GetPath() + "/missing/shot.jpg";
        ASSERT_TRUE(worker.Save(GetWindow().GetWindow(), path, SCREENSHOT_QUALITY, Record(path)));
        EXPECT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, JpegFileResult::NotOpened);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::make_pair("JpegFile :\nCan't open " + path + "\n", std::size_t{0}));
        EXPECT_EQ(boxThread, std::this_thread::get_id());

        // No window: nothing starts, nobody is told.
        EXPECT_FALSE(
            worker.Save(nullptr, folder.GetPath() + "/none.jpg", SCREENSHOT_QUALITY, Record("none")));
        // Gives a wrongly queued reaction its chance to run, so that the count of 1 checked below
        // means something.
        RunPosted();
    }
    host::SetMessageBoxPresenter(old);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(host::ListFolder(folder.GetPath()).empty());
}

TEST_F(ScreenshotWorkerTest, PicturesAskedForBeforeTheWorkerGoesAreAllWrittenInTheirOrder)
{
    std::vector<std::string> paths;
    {
        CScreenshotWorker worker;
        for (int i = 0; i < 3; ++i)
        {
            paths.push_back(folder.GetPath() + "/shot" + std::to_string(i) + ".jpg");
            ASSERT_TRUE(
                worker.Save(GetWindow().GetWindow(), paths.back(), SCREENSHOT_QUALITY, Record(paths.back())));
        }
        // Waits for the first outcome so that at least one reaction is known to have run before
        // the worker goes.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        paths.push_back(folder.GetPath() + "/last.jpg");
        ASSERT_TRUE(
            worker.Save(GetWindow().GetWindow(), paths.back(), SCREENSHOT_QUALITY, Record(paths.back())));
        // Gone at once: the last files are still written, their reactions never called.
    }
    // The files are read with no further wait, so the worker's destructor has to finish the queued
    // pictures before it returns.
    for (const std::string& path : paths)
        EXPECT_TRUE(IsClose(FilePixel(path, 250, 250), 0xFF0000)) << path;
    RunPosted();
    ASSERT_FALSE(outcomes.empty());
    // Four pictures were asked for, but no events are pumped between the last Save and the
    // worker's end, so between one and three reactions can have run. Those that did must match the
    // first paths in order.
    ASSERT_LT(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i)
    {
        EXPECT_EQ(outcomes[i].path, paths[i]);
        EXPECT_EQ(outcomes[i].result, JpegFileResult::Written);
    }
}

} // namespace
} // namespace frame::test
