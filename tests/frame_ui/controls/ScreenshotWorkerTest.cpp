/*
 * Checks that a screenshot shows the window as it was when Save was called, and that the result is
 * reported on the thread that asked. SetUp presents a red block; a test calls Save with a reaction
 * from Record, and PumpUntil runs this thread's work until the reaction has filled outcomes. The
 * written JPEG is then decoded and one pixel inside the block compared. Destroying the worker
 * finishes the files still waiting but drops their reactions.
 */
#include "frame_ui/controls/ScreenshotWorker.h"

#include "engine/objects/TextPrimitive.h"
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

// A picture that the worker's file must show: a red block inside the stage, over its chrome.
class ScreenshotWorkerTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        // Red here, because canvas colours keep red in the low byte; DecodedPixel returns the same
        // colour as 0xFF0000.
        engine::TextPrimitive* pCanvas = GetRoot().CreateText(200, 100, 0x0000FF);
        pCanvas->Clear();
        // Centred on this point, the block spans 200 to 400 across and 200 to 300 down, so the
        // pixel (250, 250) read by the tests lies well inside it.
        pCanvas->MoveTo(300, 250);
        pCanvas->SetZ(CGameFrameView::TITLE_STRIP_Z + 1);
        pCanvas->Show();
        pCanvas->Invalidate();
        Pass();
        static_cast<void>(Present());
    }

    // What the reactions heard, in order, and on which thread.
    struct Outcome
    {
        std::string path;
        JpegFileResult result;
        std::thread::id thread;
    };

    // The reaction keeps its own copy of the path but refers to the fixture, so it must not run
    // after the test has ended. The thread is noted when the reaction runs, not when it is made.
    CScreenshotWorker::Reaction Record(const std::string& path)
    {
        return [this, path](JpegFileResult result) {
            outcomes.push_back({path, result, std::this_thread::get_id()});
        };
    }

    u32 DecodedPixel(const std::string& path, u32 x, u32 y)
    {
        std::vector<u8> file;
        EXPECT_TRUE(host::ReadWholeFile(path, file));
        host::DecodedImage image;
        std::string error;
        EXPECT_EQ(host::DecodeImage(file, host::ImageFormat::Jpeg, image, error), host::DecodeStatus::Ok);
        EXPECT_EQ(image.width, static_cast<u32>(SCREEN_WIDTH));
        EXPECT_EQ(image.height, static_cast<u32>(SCREEN_HEIGHT));
        // A failed decoding is reported above but does not stop the helper; this check keeps it
        // from reading outside the pixels.
        if (x >= image.width || y >= image.height)
            return 0;
        const u8* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        // Each pixel takes four bytes, stored blue, green, red; they are put together as 0xRRGGBB
        // and the fourth is left out.
        return (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[1]) << 8) | p[0];
    }

    // JPEG is lossy, so each channel may be off by up to 24: 0xF00A05 still counts as 0xFF0000,
    // with differences of 15, 10 and 5.
    static bool IsClose(u32 nRgb, u32 nExpected)
    {
        for (int nShift : {0, 8, 16})
            if (std::abs(static_cast<int>((nRgb >> nShift) & 0xFF) -
                         static_cast<int>((nExpected >> nShift) & 0xFF)) > 24)
                return false;
        return true;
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
    engine::TextPrimitive* pCover = GetRoot().CreateText(200, 100, 0x00FF00);
    pCover->Clear();
    pCover->MoveTo(300, 250);
    // One above the red block, so the green covers it fully. A picture taken late would give a
    // green pixel and fail the test.
    pCover->SetZ(CGameFrameView::TITLE_STRIP_Z + 2);
    pCover->Show();
    pCover->Invalidate();
    Pass();
    static_cast<void>(Present());

    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, JpegFileResult::Written);
    EXPECT_EQ(outcomes[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(host::IsRegularFile(path));
    EXPECT_TRUE(IsClose(DecodedPixel(path, 250, 250), 0xFF0000));
}

TEST_F(ScreenshotWorkerTest, AFileThatCannotBeWrittenIsNamedOnTheUiThreadBeforeTheReaction)
{
    std::vector<std::pair<std::string, std::size_t>> boxes; // text, outcomes heard by then
    std::thread::id boxThread;
    // Takes the place of the real message box, which would wait for a user. It refers to local
    // variables, so the old presenter is put back before they go out of scope.
    const host::MessageBoxPresenter old = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            boxes.emplace_back(request.text, outcomes.size());
            boxThread = std::this_thread::get_id();
            return host::MessageBoxAnswer::Ok;
        });
    {
        CScreenshotWorker worker;
        // The subfolder does not exist, so the file cannot be opened.
        const std::string path = folder.GetPath() + "/missing/shot.jpg";
        ASSERT_TRUE(worker.Save(GetWindow().GetWindow(), path, SCREENSHOT_QUALITY, Record(path)));
        EXPECT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, JpegFileResult::NotOpened);
        ASSERT_EQ(boxes.size(), 1u);
        // The count of 0 shows that the box came up before the reaction had recorded anything.
        EXPECT_EQ(boxes[0], std::make_pair("JpegFile :\nCan't open " + path + "\n", std::size_t{0}));
        EXPECT_EQ(boxThread, std::this_thread::get_id());

        // No window: nothing starts, nobody is told.
        EXPECT_FALSE(
            worker.Save(nullptr, folder.GetPath() + "/none.jpg", SCREENSHOT_QUALITY, Record("none")));
        // Runs whatever the refused Save might have posted, so that a stray reaction would show in
        // the count below.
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
        // At least one reaction has been heard before the last picture is asked for, which the
        // check for a non-empty list relies on.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        paths.push_back(folder.GetPath() + "/last.jpg");
        ASSERT_TRUE(
            worker.Save(GetWindow().GetWindow(), paths.back(), SCREENSHOT_QUALITY, Record(paths.back())));
        // Gone at once: the last files are still written, their reactions never called.
    }
    for (const std::string& path : paths)
        EXPECT_TRUE(IsClose(DecodedPixel(path, 250, 250), 0xFF0000)) << path;
    // Reactions left behind by the worker would run now, and they must not.
    RunPosted();
    ASSERT_FALSE(outcomes.empty());
    // Nothing is pumped between the last Save and the end of the worker, so at least that reaction
    // is missing. Those that were heard must match the first paths in order.
    ASSERT_LT(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i)
    {
        EXPECT_EQ(outcomes[i].path, paths[i]);
        EXPECT_EQ(outcomes[i].result, JpegFileResult::Written);
    }
}

} // namespace
} // namespace frame::test
