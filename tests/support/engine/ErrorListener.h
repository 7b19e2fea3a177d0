#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineModule.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"

#include <string>
#include <vector>

namespace engine::test
{

// Stands at MODULE_ID_ERROR and keeps the texts of the crash reports posted to it, freeing them
// as the error target does.
class ErrorListener : public EngineModule
{
public:
    explicit ErrorListener(std::vector<std::string>& reports) : m_reports(reports) {}
    int Update() override
    {
        DispatchEvents();
        return 1;
    }
    [[nodiscard]] u32 GetModuleID() const override { return MODULE_ID_ERROR; }
    [[nodiscard]] const char* GetModuleName() const override { return "ErrorListener"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t) override
    {
        if (nCode == MC_ERR_MODULE_CRASH)
        {
            m_reports.emplace_back(reinterpret_cast<const char*>(p1));
            FreeHeapText(p1);
        }
        return QUARVEL_RETURN_OK;
    }

private:
    std::vector<std::string>& m_reports;
};

} // namespace engine::test
