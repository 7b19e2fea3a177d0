#include "bench/Budgets.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/ScreenshotWorker.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "host/BlockedWait.h"
#include "host/Files.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int HELD_LINES = 2000;
constexpr i32 SHOT_WIDTH = 1280;
constexpr i32 SHOT_HEIGHT = 1000;
// What a screenshot's click may cost the UI thread.
constexpr double SCREENSHOT_UI_MS = 2.0;

// An engine window on SDL's offscreen driver with the game's skins, and a side-panel-sized chat box.
class ChatEngine
{
public:
    ChatEngine()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_pWindow = std::make_unique<engine::CQuarvelWnd>();
        if (!m_pWindow->Create("bench", 0, {0, 0, 800, 600}, false))
            return;
        m_pWindow->Init(std::make_unique<engine::Container>(), std::make_unique<engine::ResourceModule>());
        auto* pRoot = dynamic_cast<engine::EngineObject*>(m_pWindow->GetRootObject());
        const std::string folder = std::string(QV_GAME_PROGRAM_FOLDER) + "/skins";
        for (const std::string& name : host::ListFolder(folder))
            if (name.ends_with(".qvr"))
                static_cast<void>(pRoot->LoadPackageFile(folder + "/" + name));
        m_pBox = pRoot->AddObject(std::make_unique<CChatBox>());
        m_pBox->MoveTo(141, 300);
        m_pBox->Resize(282, 400);
        m_pBox->Layout();
    }

    [[nodiscard]] CChatBox* Box() const { return m_pBox; }

private:
    std::unique_ptr<engine::CQuarvelWnd> m_pWindow;
    CChatBox* m_pBox = nullptr;
};

std::string ChatLine(int n)
{
    return " <m=kv蓝钻><c=16711680>玩家" + std::to_string(n % 10) +
           "说: <c=255>今天打得真好 #微笑 下一局 #大笑 再来\r\n";
}

// One line with two emotes appended to a chat that holds 2000 such lines.
void BM_AppendLineToAFullChat(benchmark::State& state)
{
    const ChatEngine engine;
    CChatBox* pBox = engine.Box();
    if (pBox == nullptr)
    {
        state.SkipWithError("no window");
        return;
    }
    pBox->GetChatText()->SetMaxLines(HELD_LINES);
    for (int i = 0; i < HELD_LINES; ++i)
        pBox->AppendLine(ChatLine(i));
    // Characters drawn before come from the renderer's cache, not from the font.
    const engine::TextRenderer& renderer = pBox->GetObjectModule()->GetTextRenderer();
    const u64 nLoadsBefore = renderer.GetGlyphLoadCount();
    int n = 0;
    for (auto _ : state)
        pBox->AppendLine(ChatLine(n++));
    state.SetItemsProcessed(state.iterations());
    state.counters["lines_held"] = pBox->GetChatText()->GetLineCount();
    state.counters["glyph_loads"] = static_cast<double>(renderer.GetGlyphLoadCount() - nLoadsBefore) /
                                    static_cast<double>(state.iterations());
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(BM_AppendLineToAFullChat)->Unit(benchmark::kMicrosecond);

// A 1280 x 1000 window picture (32-bit, top row first) to the RGB rows and a JPEG file of quality 75.
void BM_ScreenshotOfAWindow(benchmark::State& state)
{
    std::vector<u8> bits(static_cast<std::size_t>(SHOT_WIDTH) * SHOT_HEIGHT * 4);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<u8>((i * 7) ^ (i >> 11));
    const std::string path = "/tmp/qv_chatbench_" + std::to_string(getpid()) + ".jpg";
    for (auto _ : state)
    {
        const std::vector<u8> rgb =
            ConvertScreenBits(bits, SHOT_WIDTH, SHOT_HEIGHT, SHOT_WIDTH * 4, 32, SourceRows::TopFirst);
        benchmark::DoNotOptimize(JpegFile(path, rgb, SHOT_WIDTH, SHOT_HEIGHT, SCREENSHOT_QUALITY));
    }
    static_cast<void>(host::RemoveFile(path));
    // The worker's share: the file is there about a frame after the click when this is near 1.
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_ScreenshotOfAWindow)->Unit(benchmark::kMillisecond);

// The UI thread's share of a screenshot of a 1280 x 1000 window, from the click until it is
// free again: the picture copied and handed to the worker. The file is waited for outside the
// timing, so that pictures do not pile up; its ratio is to the 2 ms a click may cost.
void BM_ScreenshotOnTheUiThread(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    host::WindowParams params;
    params.width = SHOT_WIDTH;
    params.height = SHOT_HEIGHT;
    const std::unique_ptr<host::HostWindow> pWindow =
        host::HostWindow::Create(params, [](u32, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
    if (!pWindow)
    {
        state.SkipWithError("no window");
        return;
    }
    host::PixelSection shown(SHOT_WIDTH, SHOT_HEIGHT);
    u8* pPixels = shown.GetPixels();
    for (u32 i = 0; i < shown.GetByteSize(); ++i)
        pPixels[i] = static_cast<u8>((i * 7) ^ (i >> 11));
    pWindow->Present(shown);
    const std::string path = "/tmp/qv_chatbench_ui_" + std::to_string(getpid()) + ".jpg";
    CScreenshotWorker worker;
    int nWritten = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(worker.Save(pWindow.get(), path, SCREENSHOT_QUALITY,
                                             [&nWritten](JpegFileResult) { ++nWritten; }));
        state.PauseTiming();
        const int nWanted = nWritten + 1;
        while (nWritten < nWanted && host::PumpMessages())
            host::Sleep(1);
        state.ResumeTiming();
    }
    static_cast<void>(host::RemoveFile(path));
    state.counters["of_2ms"] = bench::ShareOf(state, SCREENSHOT_UI_MS);
}
BENCHMARK(BM_ScreenshotOnTheUiThread)->Unit(benchmark::kMillisecond);

} // namespace
