#pragma once

#include "engine/core/GameCore.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ResourceModule.h"
#include "tools/skingen/SkinRow.h"

#include <span>
#include <string>

// The packages the build generated beside the program, loaded once for the suite into a resource
// module in the order the table stage loads them.
class GeneratedSkins
{
public:
    [[nodiscard]] static GeneratedSkins& Get();

    // A file beside the program, given as the system names it (GBK, '/' or '\\').
    [[nodiscard]] static std::string GetPath(std::string_view relative);
    [[nodiscard]] static engine::NameKey GetKey(const skingen::SkinRow& row);

    [[nodiscard]] engine::ResourceModule& GetResources() { return *m_pResources; }
    // The stored bytes of a row; empty when its name does not resolve.
    [[nodiscard]] std::span<const u8> GetBytes(const skingen::SkinRow& row);
    // The row's picture decoded from its .pps bytes; an empty record when it does not decode.
    [[nodiscard]] engine::ImageRecord Decode(const skingen::SkinRow& row);
    // The table's row of that name, or null.
    [[nodiscard]] static const skingen::SkinRow* FindRow(std::string_view name);

private:
    GeneratedSkins();

    engine::GameCore m_core;
    engine::ResourceModule* m_pResources = nullptr;
};
