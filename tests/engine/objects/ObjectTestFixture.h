#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintFrame.h"
#include "engine/core/Picture.h"
#include "engine/core/QuarvelReturn.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ObjectModule.h"
#include "tests/support/engine/ManualTimer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace engine::test
{

// One frame as the paint module received it.
struct PaintedFrame
{
    Point viewCentre;
    std::vector<Rect> rects;
    std::vector<Picture*> pictures;
    std::vector<NodeState> states;
};

// Stands in for the paint module: keeps what each MC_PAINT_FRAME carried and frees it.
class FakePaintModule : public EngineModule
{
public:
    int Load() override { return 1; }
    int Unload() override { return 1; }
    int Update() override
    {
        DispatchEvents();
        return 1;
    }
    [[nodiscard]] u32 GetModuleID() const override { return MODULE_ID_PAINT; }
    [[nodiscard]] const char* GetModuleName() const override { return "PaintModule"; }
    int OnEvent(u32 nCode, uintptr_t p1, uintptr_t /*p2*/) override
    {
        if (nCode != MC_PAINT_FRAME)
        {
            return 0;
        }
        std::unique_ptr<FrameRecord> pFrame(reinterpret_cast<FrameRecord*>(p1));
        PaintedFrame painted;
        painted.viewCentre = {pFrame->viewCentreX, pFrame->viewCentreY};
        painted.rects.assign(pFrame->rects.get(), pFrame->rects.get() + pFrame->rectCount);
        for (const DrawItem* pItem = pFrame->firstItem; pItem != nullptr; pItem = pItem->next)
        {
            painted.pictures.push_back(pItem->picture);
            painted.states.push_back(pItem->state);
        }
        frames.push_back(painted);
        FreeFrameRecord(std::move(pFrame));
        return QUARVEL_RETURN_OK;
    }

    std::vector<PaintedFrame> frames;
};

// A node that counts the events it receives and has a picture when asked to.
class RecordingNode : public EngineNode
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        received.push_back(event);
        return EngineNode::OnEvent(event);
    }
    [[nodiscard]] Picture* GetPicture() override { return bHasPicture ? &picture : nullptr; }

    std::vector<EngineEvent> received;
    bool bHasPicture = true;
    Picture picture;
};

// A core with an object module over a 200 x 100 screen and the fake paint module.
class ObjectModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pObjects = std::make_unique<ObjectModule>();
        pModule = pObjects.get();
        ASSERT_EQ(core.LoadModule(std::move(pObjects), ModuleStart::Active, ModuleGuard::Unguarded),
                  QUARVEL_RETURN_OK);
        auto pPaintModule = std::make_unique<FakePaintModule>();
        pPaint = pPaintModule.get();
        ASSERT_EQ(core.LoadModule(std::move(pPaintModule), ModuleStart::Active, ModuleGuard::Unguarded),
                  QUARVEL_RETURN_OK);
        pModule->SetViewCentre(100, 50);
        pModule->SetScreenSize(200, 100);
    }

    // A registered node placed at (x, y) with the given size, shown and invalidated.
    RecordingNode* MakeNode(double x, double y, double w, double h)
    {
        auto* pNode =
            static_cast<RecordingNode*>(pModule->AddObject(std::make_unique<RecordingNode>(), nullptr));
        pNode->MoveTo(x, y);
        pNode->SetSize(w, h);
        pNode->Show();
        pNode->Invalidate();
        return pNode;
    }

    // One engine frame, late enough for every module to update.
    void RunFrame()
    {
        nNow += 11;
        core.RunFrame();
    }

    // Drops whatever has been painted so far.
    void Settle()
    {
        pModule->Repaint();
        pPaint->frames.clear();
    }

    i64 nNow = 0;
    GameCore core{std::make_unique<ManualTimer>(nNow)};
    ObjectModule* pModule = nullptr;
    FakePaintModule* pPaint = nullptr;
};

} // namespace engine::test
