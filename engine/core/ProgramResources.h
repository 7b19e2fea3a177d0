#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// The package of the program's own resources, beside the program: its cursors, its icon and its
// sounds, each entry named by its kind and number ("cursor291.cur", "icon128.png",
// "sound7.wav"), as a Windows program keeps them inside itself.
constexpr std::string_view PROGRAM_PACKAGE_PATH = "res/program.qvr";

enum class ProgramResource
{
    Cursor,
    Icon,
    Sound
};

// The bytes of the resource of that kind and number; false, with out empty, when the package
// cannot be read or holds no such entry. The package is read anew on every call.
[[nodiscard]] bool LoadProgramResource(ProgramResource kind, u32 nId, std::vector<u8>& out);

// The entry name of a resource: "cursor291.cur" for cursor 291.
[[nodiscard]] std::string ProgramResourceName(ProgramResource kind, u32 nId);

} // namespace engine
