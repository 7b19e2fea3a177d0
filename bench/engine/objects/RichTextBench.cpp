#include "bench/Budgets.h"
#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/RichText.h"
#include "tests/support/engine/DiscardingPaintModule.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

using namespace engine;
using engine::test::DiscardingPaintModule;

constexpr i32 BOX_WIDTH = 640;
constexpr i32 BOX_HEIGHT = 320;
constexpr int CHAT_LINES = 20000;
constexpr int FILLED_LINES = 1000;

// An engine with the object module, and a chat-sized box registered in it.
class ChatBoxEngine
{
public:
    explicit ChatBoxEngine(u32 nOptions)
    {
        auto pOwned = std::make_unique<ObjectModule>();
        ObjectModule* pModule = pOwned.get();
        static_cast<void>(m_core.LoadModule(std::move(pOwned), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(m_core.LoadModule(std::make_unique<DiscardingPaintModule>(), ModuleStart::Active,
                                            ModuleGuard::Unguarded));
        pModule->SetViewCentre(400, 300);
        pModule->SetScreenSize(800, 600);
        m_pBox = static_cast<RichText*>(pModule->AddObject(std::make_unique<RichText>(), nullptr));
        m_pBox->Create(BOX_WIDTH, BOX_HEIGHT, nOptions, 0);
        m_pBox->MoveTo(400, 300);
        m_pBox->Show();
    }

    [[nodiscard]] RichText& Box() { return *m_pBox; }

private:
    GameCore m_core;
    RichText* m_pBox = nullptr;
};

// A chat line of 40 characters as the chat box receives it: a coloured name, then the message.
std::string ChatLine(int n)
{
    return "<c=16711680>玩家" + std::to_string(n % 10) +
           "号<>说：今天的牌打得真好，下一局再来 ok? abcdefghijklmno\r\n";
}

void BM_ChatLinesIntoAFullBox(benchmark::State& state)
{
    ChatBoxEngine engine(RTO_AUTOSCROLL);
    for (auto _ : state)
    {
        engine.Box().Clear();
        for (int i = 0; i < CHAT_LINES; ++i)
        {
            engine.Box().AddText(ChatLine(i));
        }
        benchmark::DoNotOptimize(engine.Box().GetLineCount());
    }
    state.SetItemsProcessed(state.iterations() * CHAT_LINES);
    state.counters["lines_kept"] = engine.Box().GetLineCount();
    // A box filled at once, as a chat's history arrives, between two frames.
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_ChatLinesIntoAFullBox)->Unit(benchmark::kMillisecond);

// A full box scrolled by one line and back, each scroll repainted at once: with the pixels of the
// frame before, or, as an input box does, drawing every glyph again.
void BM_OneLineScrollRepaint(benchmark::State& state)
{
    const bool bReuse = state.range(0) != 0;
    ChatBoxEngine engine(RTO_IMMEDIATE | (bReuse ? 0 : RTO_EDIT));
    RichText& box = engine.Box();
    for (int i = 0; i < FILLED_LINES; ++i)
    {
        box.AddText(ChatLine(i));
    }
    const i32 nLineHeight = box.GetElementAt(0)->GetLineHeight();
    const i32 nLine = nLineHeight + box.LineGap(nLineHeight);
    const i32 nMiddle = box.GetDocumentTop() + box.GetContentHeight() / 2;
    box.ScrollTo(nMiddle);
    bool bDown = true;
    for (auto _ : state)
    {
        box.ScrollTo(nMiddle + (bDown ? nLine : 0));
        bDown = !bDown;
    }
    state.SetLabel(bReuse ? "reusing pixels" : "drawing every glyph");
    // A turn of the mouse wheel.
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(BM_OneLineScrollRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
