#pragma once

#include "host/Types.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whole-file operations on the system's paths (see host::ToHostPath): '\\' or '/', relative to
// the program folder, names found whatever their case.
namespace host
{

struct FileCloser
{
    void operator()(std::FILE* pFile) const;
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// Only regular files are read: a folder, a FIFO or a device is refused without waiting on it. A
// file that holds more than nMaxBytes is refused too, with no more than that read.
[[nodiscard]] bool ReadWholeFile(std::string_view path, std::vector<u8>& out,
                                 std::size_t nMaxBytes = std::numeric_limits<std::size_t>::max());

// A regular file opened for binary reading; null for anything else or when it cannot be opened.
[[nodiscard]] FilePointer OpenFileForReading(std::string_view path);

// Replaces the file through a temporary beside it, so a failed write never leaves it half written.
[[nodiscard]] bool WriteWholeFile(std::string_view path, std::span<const u8> data);

[[nodiscard]] bool AppendToFile(std::string_view path, std::span<const u8> data);

[[nodiscard]] bool FileExists(std::string_view path);

[[nodiscard]] bool IsFolder(std::string_view path);

// A regular file (a link is followed), not a folder, FIFO, socket or device.
[[nodiscard]] bool IsRegularFile(std::string_view path);

// Creates the folder and every missing folder above it.
[[nodiscard]] bool MakeFolders(std::string_view path);

[[nodiscard]] bool RemoveFile(std::string_view path);

// Names of the entries of a folder (files and folders, without "." and ".."), sorted.
[[nodiscard]] std::vector<std::string> ListFolder(std::string_view path);

} // namespace host
