/*
 * Copies text into the result rows' fixed-size fields and reads it back up to the first NUL.
 */
#include "variant/ResultLines.h"

#include "engine/core/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

void CopyCellText(std::span<char> field, std::string_view text)
{
    if (field.empty())
        return;
    // One byte is kept for the NUL, so a 32-byte name field takes at most 31 bytes of text.
    const std::string cut = engine::TruncateMbcs(text, static_cast<int>(field.size() - 1));
    const std::size_t nBytes = std::min(cut.size(), field.size() - 1);
    std::memcpy(field.data(), cut.data(), nBytes);
    // The whole tail is cleared, so nothing of a longer earlier text stays behind.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(nBytes), field.end(), '\0');
}

std::string_view CellText(std::span<const char> field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}
