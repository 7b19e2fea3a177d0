#pragma once

#include "host/Types.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 with the alphabet of RFC 4648 whose every text ends with '=': a complete last group
// (or an empty input) is followed by one '=' of its own.
class CBase64Coder
{
public:
    static constexpr u32 LINE_LENGTH = 72;

    virtual ~CBase64Coder() = default;

    void InitDecodeTable();
    // Tabs, line ends and spaces are skipped. True when a '=' ends the text; false (and nothing)
    // on an invalid character or a group cut short; false with the bytes so far when the input
    // ends at a whole group without '='.
    [[nodiscard]] bool DecodeText(std::string_view text, std::vector<u8>& bytes);
    [[nodiscard]] bool Decode(std::span<const u8> in, std::vector<u8>& bytes);
    // One CR LF after the first 72 characters, none elsewhere.
    [[nodiscard]] bool EncodeText(std::span<const u8> bytes, std::string& text) const;
    // No line breaks.
    [[nodiscard]] bool EncodeBytes(std::span<const u8> bytes, std::vector<u8>& out) const;

    [[nodiscard]] static std::string Encode(std::span<const u8> bytes);

private:
    static constexpr u8 INVALID = 0xFF;
    static constexpr u8 SKIPPED = 0xFE;

    std::array<u8, 256> m_decode{};
    bool m_bReady = false;
};
