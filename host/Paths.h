#pragma once

#include <string>
#include <string_view>

namespace host
{

// The folder that holds the program, without a trailing separator. Files the system keeps
// "beside the program" (ini files, logs, skins, replays) live here.
[[nodiscard]] const std::string& GetProgramFolder();

// Points the program folder elsewhere; tests use it to work in a scratch folder.
void SetProgramFolder(std::string_view folder);

// The program file to start when the program starts itself again: "/proc/self/exe", the file
// this process runs, unless pointed elsewhere (tests start a program of theirs).
[[nodiscard]] std::string GetOwnProgramPath();
void SetOwnProgramPath(std::string_view path);

// The platform's per-user configuration folder: ${XDG_CONFIG_HOME:-~/.config}/lanvoro.
[[nodiscard]] std::string GetSystemFolder();

// Turns one of the system's paths into a path of this machine. '\\' separates folders as '/'
// does, a relative path lies under the program folder, and an existing file or folder is
// found whatever the case of its name; components that do not exist keep the case given.
[[nodiscard]] std::string ToHostPath(std::string_view path);

// Where the last '/' or '\\' of one of the system's paths stands, npos without one; a byte that
// is the second of a GBK character (it may be 0x5C) is not a separator.
[[nodiscard]] std::size_t FindLastPathSeparator(std::string_view path);

// A name on disk as the system's GBK text when it is UTF-8 that GBK can hold whole, so that
// ToHostPath finds it again; any other name keeps its bytes.
[[nodiscard]] std::string ToSystemName(std::string_view name);
// A path of this machine as one of the system's: each component as ToSystemName gives it, the
// separators '\\'.
[[nodiscard]] std::string ToSystemPath(std::string_view path);

// ASCII case-insensitive comparison that leaves the two bytes of a GBK character alone.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);
// The text with A-Z made a-z and every other byte as it was (for addresses and host names).
[[nodiscard]] std::string LowerAscii(std::string_view text);

} // namespace host
