// Drawing a line of text with the system's fonts: one glyph section per character.
#include "bench/Budgets.h"
#include "engine/core/DefaultFont.h"
#include "engine/core/TextRenderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

void DrawLine(benchmark::State& state)
{
    // The glyph size in this run, 12 or 24 from the Arg calls below; it also sets the advance.
    const int nSize = static_cast<int>(state.range(0));
    engine::TextRenderer renderer;
    static_cast<void>(renderer.Create());
    engine::FontStyle style;
    std::snprintf(style.m_szFaceName, sizeof(style.m_szFaceName), "%s", engine::DEFAULT_FONT_FACE);
    style.m_nColour = 0xFFFFFF;
    style.m_nSize = nSize;
    style.m_nAdvance = nSize;
    style.m_nWeight = 400;
    style.m_nAlpha = 255;
    style.m_nWrap = 1;
    renderer.SetFontStyle(style);
    // Allocated once and not cleared between passes, so each pass draws over the line before it
    // and the timing holds no fill.
    std::vector<u32> pixels(640 * 120);
    const char* pText = "东南西北 Mahjong 胡了 <c=255>自摸</color>";
    for (auto _ : state)
    {
        renderer.DrawText(pixels.data(), 640, 120, 0, 0, pText, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    // A line typed or received is drawn in the reaction to it.
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(DrawLine)->Arg(12)->Arg(24);

// Times the height measurement alone: no pixel buffer is involved, and the result goes to
// DoNotOptimize so the call cannot be dropped as unused.
void MeasureParagraph(benchmark::State& state)
{
    engine::TextRenderer renderer;
    static_cast<void>(renderer.Create());
    engine::FontStyle style;
    style.m_nSize = 12;
    style.m_nAdvance = 12;
    style.m_nWrap = 1;
    renderer.SetFontStyle(style);
    std::string text;
    // 40 lines, each with a size change from 12 to 14 and back, joined before the loop so that
    // building the string is not timed.
    for (int nIndex = 0; nIndex < 40; ++nIndex)
        text += "一二三四五 abc <size=14>六七</size>\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.MeasureTextHeight(200, text));
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(MeasureParagraph);

} // namespace
