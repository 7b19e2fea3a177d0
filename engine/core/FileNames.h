#pragma once

#include <string>
#include <string_view>

// Names of files on the system's paths: folders separated by '\\' or '/', GBK texts.
namespace engine
{

// A byte above 0x80 starts a two-byte GBK character.
[[nodiscard]] constexpr bool IsGbkLeadByte(char ch)
{
    return static_cast<unsigned char>(ch) > 0x80;
}

// A-Z become a-z in place; the two bytes of a GBK character stay as they are.
void LowerCaseAscii(std::string& text);

// The extension with its dot, lower-cased; empty when the name has none.
[[nodiscard]] std::string GetFileExtLower(std::string_view path);

// The file name without its folder and extension.
[[nodiscard]] std::string GetFileBaseName(std::string_view path);

// The file name with its extension lower-cased.
[[nodiscard]] std::string GetFileNameLowerExt(std::string_view path);

} // namespace engine
