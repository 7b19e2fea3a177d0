/*
 * Runs the engine window from creation to teardown and checks painting, input routing, resizing
 * and the hooks of the root object. The first test packs three pictures into a package in memory,
 * opens a window, places image and text nodes, and then injects mouse input while it pumps
 * messages. Input and painting take effect as messages are handled, so it waits for a condition
 * after most steps instead of checking at once. The later tests mostly call the window procedure
 * directly, which needs no waiting. A window is always created before it is initialised, and
 * initialising hands it the root object and the resource module.
 */
#include "engine/objects/QuarvelWnd.h"

#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PpsCodec.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Clock.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestImageFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/window/EngineWindowFixture.h"
#include "tools/PackageBuilder.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine
{
namespace
{

// These codes are handed to the event bindings and come back as the event's code, which is how the
// recorder tells a tile click from a png press. They have to differ from each other.
constexpr u32 CMD_TILE_CLICKED = 80000001;
constexpr u32 CMD_PNG_PRESSED = 80000002;

// Keeps every event its bindings deliver, with the input state's mouse position.
class RecordingNode : public EngineNode
{
public:
    // One delivered event. A position of -1, -1 means that the event came without an input state.
    struct Seen
    {
        u32 code;
        i32 mouseX;
        i32 mouseY;
    };

    int OnEvent(const EngineEvent& event) override
    {
        // The second parameter carries the address of the input state as a number. The position is
        // copied out here, so the record does not change when the mouse moves on.
        const auto* pState = reinterpret_cast<const InputState*>(event.p2);
        m_seen.push_back(
            {event.nCode, pState != nullptr ? pState->mouseX : -1, pState != nullptr ? pState->mouseY : -1});
        return 1;
    }

    // In order of delivery, which the test relies on when it compares the whole list of codes.
    std::vector<Seen> m_seen;
};

// A 10 x 10 .pps picture of one colour (B 0x20, G 0xC0, R 0xF0).
std::vector<u8> MakeTilePps()
{
    ImageRecord image;
    image.width = 10;
    image.height = 10;
    image.frameCount = 1;
    image.colorKey = 0x00FF00FF;
    image.size = 10 * 10 * 4;
    image.pixels = std::make_unique<u8[]>(image.size);
    // Pixels are four bytes in the order blue, green, red, alpha, so this colour reads back as
    // 0xF0C020.
    for (u32 i = 0; i < image.size; i += 4)
    {
        image.pixels[i] = 0x20;
        image.pixels[i + 1] = 0xC0;
        image.pixels[i + 2] = 0xF0;
        image.pixels[i + 3] = 0xFF;
    }
    constexpr std::array<u8, IMG_FORMAT_BLOCK_SIZE> NO_BLOCK{};
    return EncodePps(image, NO_BLOCK, 1);
}

// Runs the window's loop (input, engine frames, painting) until the condition holds.
template <typename Condition>
[[nodiscard]] bool PumpUntil(Condition condition)
{
    // The condition is tested after each round of messages, so it sees what that round changed. A
    // false result means that the condition never held, so callers have to check it.
    return WaitUntil(
        [&]
        {
            host::PumpMessages();
            return condition();
        });
}

// The back buffer's pixel as 0xRRGGBB.
u32 PixelAt(const host::PixelSection& shot, i32 x, i32 y)
{
    // Rows follow each other without padding, four bytes a pixel. The cast makes the offset a wide
    // product before it is added to the pointer. Nothing checks x and y, so they must lie inside
    // the buffer.
    const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

TEST(QuarvelWndTest, RealWindowDrawsPackagePicturesAndRoutesClicksToBoundObjects)
{
    const std::vector<u8> package = tools::BuildPackageImage({{"tile.pps", MakeTilePps()},
                                                              {"indexed.png", ::test::INDEXED_PNG},
                                                              {"anim.gif", ::test::ANIMATED_GIF}});
    ASSERT_FALSE(package.empty());
    // The package is loaded before the module is moved into the window, since the local pointer is
    // empty after that.
    auto pResources = std::make_unique<ResourceModule>();
    ASSERT_EQ(pResources->LoadPackageFromMemory(package), 3u);

    CQuarvelWnd window;
    ASSERT_TRUE(window.Create("引擎", host::WINDOW_CLASS_DBLCLKS, {0, 0, 160, 120}, true));
    window.Init(std::make_unique<EngineNode>(), std::move(pResources));
    GameCore& core = window.GetCore();
    // The lookup returns a common base type, so each cast is right only for the module that is
    // registered under that id.
    auto* pPaint = static_cast<GdiPaintModule*>(core.FindModule(MODULE_ID_PAINT));
    auto* pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
    ASSERT_NE(pPaint, nullptr);
    ASSERT_NE(pObjects, nullptr);
    ASSERT_NE(core.FindModule(MODULE_ID_INPUT), nullptr);
    EngineNode* pRoot = window.GetRootObject();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_GE(window.GetTimerId(), CQuarvelWnd::FIRST_ENGINE_TIMER_ID);

    ResourceRecord tile;
    ResourceRecord png;
    ResourceRecord gif;
    // Pictures are asked for by name without extension, whatever their format in the package. The
    // last argument is the frame.
    pPaint->GetResourceRecord(tile, "tile", 0);
    pPaint->GetResourceRecord(png, "indexed", 0);
    pPaint->GetResourceRecord(gif, "anim", 4); // 4 mod 3 frames: frame 1, green
    ASSERT_NE(tile.image, nullptr);
    ASSERT_NE(png.image, nullptr);
    ASSERT_NE(gif.image, nullptr);
    EXPECT_EQ(png.image->colorKey, 0u);
    EXPECT_NE(png.image->flags & IMG_PALETTE, 0u);
    EXPECT_EQ(gif.frame, 1);
    ASSERT_EQ(gif.image->frameCount, 3);
    // Frame 0 gets the module's default delay, while frames 1 and 2 have delays of their own.
    EXPECT_EQ(gif.image->delays[0], PaintModule::DEFAULT_FRAME_DELAY_MS);
    EXPECT_EQ(gif.image->delays[1], 50u);
    EXPECT_EQ(gif.image->delays[2], 100u);

    // The root takes ownership, so this pointer is good only as long as the root lives. The
    // recorder shows nothing and is reached by its id alone.
    auto* pRecorder = pRoot->AddObject(std::make_unique<RecordingNode>());
    ASSERT_NE(pRecorder, nullptr);
    ImagePrimitive* pTile = pObjects->CreateImage(&tile, pRoot);
    ImagePrimitive* pPng = pObjects->CreateImage(&png, pRoot);
    ImagePrimitive* pGif = pObjects->CreateImage(&gif, pRoot);
    TextPrimitive* pText = pObjects->CreateText(40, 20, 0xFFFFFF, pRoot);
    ASSERT_TRUE(pTile && pPng && pGif && pText);
    // A position is the centre of a node: 10 pixels around 25 reach from 20 to 29.
    pTile->MoveTo(25, 25); // covers 20..29
    pPng->MoveTo(64, 24);  // covers 60..67, 20..27
    pGif->MoveTo(102, 22); // covers 100..103, 20..23
    pText->MoveTo(40, 80); // covers 20..59, 70..89
    // Clearing fills the canvas with its white ground first. The text starts at (2, 2), which
    // leaves canvas pixel (1, 1) white for the check further down.
    pText->Clear();
    pText->DrawText(2, 2, "麻将");
    // The screen follows a node once it is invalidated.
    for (EngineNode* pNode : std::initializer_list<EngineNode*>{pTile, pPng, pGif, pText})
    {
        pNode->Show();
        pNode->Invalidate();
    }
    // The tile reports a full click, the png the press alone. That is why the png later yields an
    // event for each of two quick presses.
    pTile->BindEvent(EV_LBUTTON_CLICK, pRecorder->GetId(), CMD_TILE_CLICKED, 0, 0);
    pPng->BindEvent(EV_LBUTTON_DOWN, pRecorder->GetId(), CMD_PNG_PRESSED, 0, 0);

    // There may be no back buffer before the first paint, so null counts as not yet. Once the
    // tile's centre has its colour, the nodes have been drawn and can be clicked.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const host::PixelSection* pShown = pPaint->GetBackBuffer();
            return pShown != nullptr && PixelAt(*pShown, 25, 25) == 0xF0C020u;
        }));
    host::HostWindow& host = *window.GetWindow();
    const auto* pInput = static_cast<InputModule*>(core.FindModule(MODULE_ID_INPUT));
    // Asks the input module instead of the window, since the recorded events take their position
    // from the same state. Each press waits until the move has arrived there.
    const auto isMouseAt = [pInput](i32 x, i32 y)
    {
        InputState state;
        pInput->GetInputState(state);
        return state.mouseX == x && state.mouseY == y;
    };
    host::InjectMouseMove(host, 25, 25);
    ASSERT_TRUE(PumpUntil([&] { return isMouseAt(25, 25); }));
    host::InjectMouseButton(host, host::MouseButton::Left, true, 25, 25);
    // The press captures the mouse and the release gives it back. Both are waited for, so the
    // click is complete before the next input is injected.
    EXPECT_TRUE(PumpUntil([&] { return host.HasCapture(); }));
    host::InjectMouseButton(host, host::MouseButton::Left, false, 25, 25);
    EXPECT_TRUE(PumpUntil([&] { return !host.HasCapture(); }));
    // A press on the png and a quick second one, which captures nothing.
    host::InjectMouseMove(host, 63, 22);
    ASSERT_TRUE(PumpUntil([&] { return isMouseAt(63, 22); }));
    host::InjectMouseButton(host, host::MouseButton::Left, true, 63, 22);
    host::InjectMouseButton(host, host::MouseButton::Left, false, 63, 22);
    // The last argument makes this the second press of a double click, which the window class asks
    // for. It takes no capture but still counts as a press for the binding.
    host::InjectMouseButton(host, host::MouseButton::Left, true, 63, 22, 2);
    // One click on the tile and two presses on the png make three events.
    ASSERT_TRUE(PumpUntil([&] { return pRecorder->m_seen.size() >= 3; }));
    EXPECT_FALSE(host.HasCapture());
    // Lets go of the button and handles that message too, so that no press is pending when the
    // pixels are read.
    host::InjectMouseButton(host, host::MouseButton::Left, false, 63, 22);
    static_cast<void>(host::PumpMessages());

    std::vector<u32> codes;
    for (const RecordingNode::Seen& seen : pRecorder->m_seen)
        codes.push_back(seen.code);
    ASSERT_EQ(codes, (std::vector<u32>{CMD_TILE_CLICKED, CMD_PNG_PRESSED, CMD_PNG_PRESSED}));
    EXPECT_EQ(pRecorder->m_seen[0].mouseX, 25);
    EXPECT_EQ(pRecorder->m_seen[0].mouseY, 25);

    const host::PixelSection* pBack = pPaint->GetBackBuffer();
    ASSERT_NE(pBack, nullptr);
    ScratchFolder folder;
    const std::string shotPath = folder.GetPath() + "/screen.png";
    ASSERT_TRUE(pBack->SavePng(shotPath));
    // Setting the variable to a path keeps a copy of the picture beyond the scratch folder. Its
    // result is dropped, so a bad path does not fail the test.
    if (const char* pKeep = std::getenv("QV_SCREENSHOT"))
        static_cast<void>(pBack->SavePng(pKeep));
    EXPECT_EQ(PixelAt(*pBack, 25, 25), 0xF0C020u);  // the .pps tile
    EXPECT_EQ(PixelAt(*pBack, 60, 20), 0x000000u);  // the png's transparent column
    EXPECT_EQ(PixelAt(*pBack, 64, 21), 0xFF0000u);  // its red half
    EXPECT_EQ(PixelAt(*pBack, 64, 26), 0x00FF00u);  // its green half
    EXPECT_EQ(PixelAt(*pBack, 101, 21), 0x00FF00u); // the gif's frame 1
    EXPECT_EQ(PixelAt(*pBack, 21, 71), 0xFFFFFFu);  // the text canvas
    // Glyph shapes depend on the font, so the test asks only for some pixel in the canvas area, 20
    // to 59 by 70 to 89, that is not white.
    bool bInk = false;
    for (i32 y = 70; y < 90 && !bInk; ++y)
    {
        for (i32 x = 20; x < 60 && !bInk; ++x)
            bInk = PixelAt(*pBack, x, y) != 0xFFFFFFu;
    }
    EXPECT_TRUE(bInk) << "no text drawn";
    EXPECT_EQ(PixelAt(*pBack, 150, 110), 0x000000u); // nothing there
    // The back buffer is what the engine drew, this is what the window shows. The second can lag
    // behind the first, hence the wait.
    host::PixelSection shown;
    EXPECT_TRUE(PumpUntil([&] { return host.ReadPresented(shown) && PixelAt(shown, 25, 25) == 0xF0C020u; }));
}

TEST(QuarvelWndTest, ResizesOnlyToNewNonZeroSizes)
{
    CQuarvelWnd window;
    ASSERT_TRUE(window.Create("w", 0, {0, 0, 100, 80}, false));
    window.Init(std::make_unique<EngineNode>(), std::make_unique<ResourceModule>());
    auto* pPaint = static_cast<GdiPaintModule*>(window.GetCore().FindModule(MODULE_ID_PAINT));
    ASSERT_NE(pPaint, nullptr);
    const u8* pBefore = pPaint->GetWorkBuffer();
    // A width of 0 and the size the window already has are both ignored. The work buffer keeping
    // its address shows that the surface was not built anew.
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(0, 50));
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(100, 80));
    EXPECT_EQ(pPaint->GetWorkBuffer(), pBefore);
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(120, 90));
    EXPECT_EQ(window.GetWidth(), 120);
    EXPECT_EQ(pPaint->GetSurfaceWidth(), 120);

    CQuarvelWnd second;
    ASSERT_TRUE(second.Create("w2", 0, {0, 0, 50, 50}, false));
    // A window can also be initialised without a resource module.
    second.Init(std::make_unique<EngineNode>(), nullptr);
    // Timer ids are handed out one after another, so two windows alive at once do not share one.
    EXPECT_EQ(second.GetTimerId(), window.GetTimerId() + 1);
    window.Destroy();
    // The window object can still be asked after its teardown: its core has no modules left and
    // the root is null.
    EXPECT_EQ(window.GetCore().GetModuleCount(), 0u);
    EXPECT_EQ(window.GetRootObject(), nullptr);
}

} // namespace
} // namespace engine

namespace engine::test
{
namespace
{

// A root that notes its layouts and the copy-data records it is handed.
class RootRecorder : public Container
{
public:
    // The counter and the list stay with the test, because the root itself moves into the engine
    // and the test keeps no pointer to it.
    RootRecorder(int& nLayouts, std::vector<std::string>& records) : m_nLayouts(nLayouts), m_records(records)
    {
    }
    void Layout() override { ++m_nLayouts; }
    void OnCopyData(const host::CopyDataRecord& record) override
    {
        // The data is taken by its length and needs no terminating NUL. Kind 1 with the five bytes
        // of "enter" becomes "1:enter".
        m_records.push_back(std::to_string(record.kind) + ":" +
                            std::string(reinterpret_cast<const char*>(record.data), record.size));
    }

private:
    int& m_nLayouts;
    std::vector<std::string>& m_records;
};

using EngineWindowHooksTest = EngineWindowFixture;

TEST_F(EngineWindowHooksTest, RootContainerIsLaidOutAfterInitAndEveryResize)
{
    int nLayouts = 0;
    std::vector<std::string> records;
    StartEngine(std::make_unique<RootRecorder>(nLayouts, records));
    // Initialising lays out the root once, before any size message.
    EXPECT_EQ(nLayouts, 1);
    CQuarvelWnd& window = GetWindow();
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(400, 300));
    EXPECT_EQ(nLayouts, 2);
    // The size is 400 x 300 already, so this repeats it. The minimised message carries a usable
    // 200 x 100, which shows that it is refused for its kind and not for its size.
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(400, 300));
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(0, 300));
    window.WindowProc(host::WM_SIZE, host::SIZE_MINIMIZED, host::MakePointParam(200, 100));
    EXPECT_EQ(nLayouts, 2) << "the same size, a zero size or a minimised window change nothing";
    window.WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(500, 300));
    EXPECT_EQ(nLayouts, 3);
    // The object module's screen rectangle follows the last accepted size.
    EXPECT_EQ(GetObjects().GetScreenRect(), (Rect{0, 0, 500, 300}));
}

TEST_F(EngineWindowHooksTest, CopyDataRecordsGoToTheRootContainer)
{
    int nLayouts = 0;
    std::vector<std::string> records;
    StartEngine(std::make_unique<RootRecorder>(nLayouts, records));
    const u8 payload[] = {'e', 'n', 't', 'e', 'r'};
    const host::CopyDataRecord record{1, sizeof payload, payload};
    const host::MessageHandle hWindow = GetWindow().GetWindow()->GetHandle();
    // This goes through the window's handle instead of the procedure. Sending returns only after
    // the message is handled, so record and payload may live on the stack.
    EXPECT_EQ(host::SendMessage(hWindow, host::WM_COPYDATA, 4711, reinterpret_cast<std::intptr_t>(&record)),
              0);
    host::SendMessage(hWindow, host::WM_COPYDATA, 4711, 0); // no record: nothing to hand on
    EXPECT_EQ(records, std::vector<std::string>{"1:enter"});
}

TEST_F(EngineWindowHooksTest, OnlyTheLeftAndRightPressesCaptureTheMouse)
{
    StartEngine();
    struct Case
    {
        const char* name;
        u32 message;
        bool bCaptures;
    };
    const Case cases[] = {
        {"left press", host::WM_LBUTTONDOWN, true},
        {"right press", host::WM_RBUTTONDOWN, true},
        {"middle press", host::WM_MBUTTONDOWN, false},
        {"quick second left press", host::WM_LBUTTONDBLCLK, false},
    };
    host::HostWindow& host = *GetWindow().GetWindow();
    for (const Case& c : cases)
    {
        // Frees what the case before has captured. Otherwise the middle press would seem to
        // capture after the right one.
        host.ReleaseCapture();
        GetWindow().WindowProc(c.message, 0, host::MakePointParam(10, 10));
        EXPECT_EQ(host.HasCapture(), c.bCaptures) << c.name;
    }
    host.ReleaseCapture();
}

TEST_F(EngineWindowHooksTest, RootThatIsNoContainerGetsNeitherLayoutNorRecords)
{
    StartEngine(std::make_unique<EngineNode>());
    // An empty record with a null data pointer is enough here, as nobody is there to read it.
    const host::CopyDataRecord record{2, 0, nullptr};
    GetWindow().WindowProc(host::WM_SIZE, host::SIZE_RESTORED, host::MakePointParam(400, 300));
    // The message still gets its normal answer of 0, though the root has no hook to take the
    // record.
    EXPECT_EQ(GetWindow().WindowProc(host::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&record)), 0);
    // Only the root is counted, so neither message created an object.
    EXPECT_EQ(GetObjects().GetObjectCount(), 1u);
}

} // namespace
} // namespace engine::test
