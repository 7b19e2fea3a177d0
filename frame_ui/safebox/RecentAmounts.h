#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

// The number at the start of a typed or stored amount, as atoi reads it (leading spaces, a
// sign, digits), held within i32 instead of overflowing; 0 when there are no digits.
[[nodiscard]] i32 ReadAmountText(std::string_view text);

// A stored list "a|b|...": the first 1023 bytes, at most 100 fields, each read as an amount and
// kept when it is not 0.
[[nodiscard]] std::vector<i32> ParseRecentAmounts(std::string_view text);
// "%d|" for each amount, oldest first.
[[nodiscard]] std::string FormatRecentAmounts(const std::vector<i32>& amounts);

// The amounts recently moved in one direction, oldest first, kept in one key of the game's ini
// ([DEPOSIT] Save or Take). Loading keeps every stored amount; a new amount pushes the oldest
// out once there are six.
class CRecentAmounts
{
public:
    static constexpr const char* SECTION = "DEPOSIT";
    static constexpr std::size_t BUFFER_SIZE = 1024;
    static constexpr int MAX_FIELDS = 100;
    static constexpr std::size_t MAX_KEPT = 6;

    enum class AddResult
    {
        AlreadyListed, // nothing moved, nothing written
        Written,
        WriteFailed // the list changed, the file did not
    };

    void Load(std::string_view file, std::string_view key);
    [[nodiscard]] AddResult Add(i32 nAmount);

    [[nodiscard]] const std::vector<i32>& GetAmounts() const { return m_amounts; }

private:
    std::string m_file;
    std::string m_key;
    std::vector<i32> m_amounts;
};
