#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

// Starting other programs: the hall, this program again, the desktop's opener.
namespace host
{

using ProcessId = i32; // 0 = none

// Starts the program file at path (a path of this machine, never looked up or run through a
// shell) with argv[0] the path and the arguments after it. The child gets the environment, no
// descriptor but the standard three, an empty signal mask and default dispositions of the
// signals a parent may ignore; it is reaped when it ends. 0 when it could not be started.
[[nodiscard]] ProcessId StartProcess(std::string_view path, std::span<const std::string> arguments);

// Where a started program's standard input, output and error go.
enum class StandardStreams
{
    Inherited,
    NullDevice
};

// The same for a program found by its name on PATH (argv[0] the name), for the desktop's own
// tools; still never through a shell.
[[nodiscard]] ProcessId StartProgramOnPath(std::string_view name, std::span<const std::string> arguments,
                                           StandardStreams streams);

// Waits up to nTimeoutMs for a program StartProcess started to end; its exit code (128 + the
// signal when a signal ended it). Each child's code is told once.
[[nodiscard]] bool WaitProcessExit(ProcessId pid, u32 nTimeoutMs, int& nExitCode);

} // namespace host
