/*
 * Measures two costs that may grow with the number of objects: repainting after one of them moves,
 * and finding the object at a point. Each benchmark builds its own core and object module,
 * scatters 100 or 1000 nodes over an 800 x 600 screen, and times only the loop that follows. The
 * repaint case also loads a paint module and repaints once before timing; the lookup case does
 * neither.
 */
#include "bench/Budgets.h"
#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/Picture.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ObjectModule.h"
#include "tests/support/engine/DiscardingPaintModule.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

using namespace engine;
using engine::test::DiscardingPaintModule;

// Lends out a picture that lives inside the node, so the pointer is good only as long as the node
// is.
class DrawnNode : public EngineNode
{
public:
    [[nodiscard]] Picture* GetPicture() override { return &m_picture; }

private:
    Picture m_picture;
};

// A table screen's worth of objects, one of which moves every frame.
void BM_MoveOneOfManyAndRepaint(benchmark::State& state)
{
    GameCore core;
    auto pOwned = std::make_unique<ObjectModule>();
    // Taken before the move below, which leaves pOwned null.
    ObjectModule* pModule = pOwned.get();
    static_cast<void>(core.LoadModule(std::move(pOwned), ModuleStart::Active, ModuleGuard::Unguarded));
    static_cast<void>(core.LoadModule(std::make_unique<DiscardingPaintModule>(), ModuleStart::Active,
                                      ModuleGuard::Unguarded));
    pModule->SetViewCentre(400, 300);
    pModule->SetScreenSize(800, 600);
    std::vector<EngineNode*> nodes;
    for (int i = 0; i < state.range(0); ++i)
    {
        EngineNode* pNode = pModule->AddObject(std::make_unique<DrawnNode>(), nullptr);
        // Steps of 37 and 53 wrapped at 760 and 560 scatter the nodes the same way in every run:
        // node 21 lands at (37, 573).
        pNode->MoveTo(20 + (i * 37) % 760, 20 + (i * 53) % 560);
        pNode->SetSize(40, 40);
        pNode->Show();
        pNode->Invalidate();
        nodes.push_back(pNode);
    }
    pModule->Repaint();
    std::size_t n = 0;
    for (auto _ : state)
    {
        // Takes the nodes in turn and wraps at their count, which must not be zero: with 100
        // nodes, pass 100 is back at node 0.
        EngineNode* pNode = nodes[n++ % nodes.size()];
        pNode->MoveBy((n % 2) != 0 ? 3.0 : -3.0, 0.0);
        pNode->Invalidate();
        pModule->Repaint();
    }
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_MoveOneOfManyAndRepaint)->Arg(100)->Arg(1000);

// Finding the object under the mouse among many overlapping ones.
void BM_ObjectAtPoint(benchmark::State& state)
{
    GameCore core;
    auto pOwned = std::make_unique<ObjectModule>();
    ObjectModule* pModule = pOwned.get();
    static_cast<void>(core.LoadModule(std::move(pOwned), ModuleStart::Active, ModuleGuard::Unguarded));
    pModule->SetViewCentre(400, 300);
    pModule->SetScreenSize(800, 600);
    for (int i = 0; i < state.range(0); ++i)
    {
        EngineNode* pNode = pModule->AddObject(std::make_unique<EngineNode>(), nullptr);
        pNode->MoveTo(20 + (i * 37) % 760, 20 + (i * 53) % 560);
        pNode->SetSize(80, 60);
        pNode->SetInteractive(Toggle::On);
        pNode->Show();
        pNode->Invalidate();
    }
    i32 x = 0;
    for (auto _ : state)
    {
        // 17 shares no factor with 800, so x visits all 800 columns before it repeats: 17, 34, up
        // to 799, then 16.
        x = (x + 17) % 800;
        benchmark::DoNotOptimize(pModule->ObjectAtPoint(x, 300));
    }
    // Once per mouse move.
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(BM_ObjectAtPoint)->Arg(100)->Arg(1000);

} // namespace
