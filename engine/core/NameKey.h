#pragma once

#include "host/Types.h"

#include <compare>
#include <string>
#include <string_view>

namespace engine
{

// The key every resource is found by: three hashes of its normalised name. Keys order by rs,
// then js, then bkdr, each unsigned.
struct NameKey
{
    u32 rs = 0;
    u32 js = 0;
    u32 bkdr = 0;

    auto operator<=>(const NameKey&) const = default;
};

// Hashes of the name's bytes up to its end or a 0 byte. RSHash and JSHash take the bytes as
// signed and keep 31 bits; BKDRHash takes them unsigned and keeps all 32.
[[nodiscard]] u32 RSHash(std::string_view text);
[[nodiscard]] u32 JSHash(std::string_view text);
[[nodiscard]] u32 BKDRHash(std::string_view text);

[[nodiscard]] NameKey MakeNameKey(std::string_view text);
[[nodiscard]] bool NameKeyLess(const NameKey& a, const NameKey& b);

// Appends the category suffix of the extension (lower-case, with its dot) to the base name
// and returns 1, or appends the extension itself and returns 0 when it has no category.
int NormaliseResourceName(std::string& name, std::string_view ext);

// RSHash of the lower-cased extension: the stored format of a resource.
[[nodiscard]] u32 MakeTypeCode(std::string_view ext);

// RSHash of the category suffix for the known media extensions, else the type code itself.
[[nodiscard]] u32 LookupCategoryHash(u32 nTypeCode);

struct ResourceName
{
    NameKey key;
    u32 nTypeCode = 0;
    u32 nCategory = 0;
};

// The key, type code and category of a file: its base name, or the given title, normalised by
// its extension.
[[nodiscard]] ResourceName MakeResourceName(std::string_view path, const char* pTitle = nullptr);

} // namespace engine
