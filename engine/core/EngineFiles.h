#pragma once

#include "host/Types.h"

#include <memory>
#include <string>
#include <string_view>

// Files beside the program and whole-file reads and writes, on the system's '\\' paths.
namespace engine
{

// The program's folder with a trailing backslash.
[[nodiscard]] std::string GetExeDir();
[[nodiscard]] std::string MakeExePath(std::string_view name);

// Files and folders alike.
[[nodiscard]] bool FileExists(std::string_view path);
[[nodiscard]] bool ExeFileExists(std::string_view name);

// The file's bytes followed by one 0 byte, or null. '/' in the caller's path become '\\'.
// A file that will not open is logged.
[[nodiscard]] std::unique_ptr<u8[]> ReadWholeFile(std::string& path, u32& nSize);

// Creates or replaces the file; true only when every byte was written.
[[nodiscard]] bool WriteWholeFile(std::string& path, const void* pData, u32 nSize);

enum class CreateFolders
{
    No,
    Yes,
};

// Checks, and with CreateFolders::Yes creates, every folder of the path after its first
// component (a drive on the system's paths, the root here). A path ending in '\\' names a
// folder; otherwise its last component is taken as a folder too. A failed creation is shown in
// a message box.
[[nodiscard]] bool CreateDirectoryTree(std::string_view path, CreateFolders create);

} // namespace engine
