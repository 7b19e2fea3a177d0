#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintFrame.h"
#include "engine/core/QuarvelReturn.h"

#include <cstdint>
#include <memory>

namespace engine::test
{

// A paint module that takes each frame and gives its items back, as the real one does, without
// drawing: for engines that run without a window (benchmarks, fuzz targets).
class DiscardingPaintModule final : public EngineModule
{
public:
    [[nodiscard]] u32 GetModuleID() const override { return MODULE_ID_PAINT; }
    [[nodiscard]] const char* GetModuleName() const override { return "PaintModule"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t) override
    {
        if (nCode == MC_PAINT_FRAME)
        {
            FreeFrameRecord(std::unique_ptr<FrameRecord>(reinterpret_cast<FrameRecord*>(p1)));
        }
        return QUARVEL_RETURN_OK;
    }
};

} // namespace engine::test
