#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The replay files the test game server saved anywhere below the folder, in name order.
[[nodiscard]] inline std::vector<std::filesystem::path> FindSavedReplays(const std::string& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".kvrep")
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The file's bytes; empty when it cannot be read.
[[nodiscard]] inline std::vector<unsigned char> ReadSavedReplay(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
