#pragma once

#include "host/Types.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

// The frame's records are plain structures of little-endian words and fixed text fields, laid
// out as the server and the hall hold them; they are read and written as their bytes.
static_assert(std::endian::native == std::endian::little, "records are kept in wire byte order");

// The bytes of a record, to send it or to fill it from a reader.
template <typename Record>
[[nodiscard]] std::span<const u8> RecordBytes(const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<const u8*>(&record), sizeof(Record)};
}

template <typename Record>
[[nodiscard]] std::span<u8> RecordBytes(Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<u8*>(&record), sizeof(Record)};
}

// Writes the text into the field, cut to leave room for its terminator without splitting a
// character, the rest zero.
void SetTextField(std::span<char> field, std::string_view text);

template <std::size_t N>
void SetTextField(char (&field)[N], std::string_view text)
{
    SetTextField(std::span<char>(field, N), text);
}

// The text of a field: up to its first NUL or the field's end.
template <std::size_t N>
[[nodiscard]] std::string_view GetTextField(const char (&field)[N])
{
    return {field, ::strnlen(field, N)};
}

template <std::size_t N, std::size_t M>
void CopyTextField(char (&target)[N], const char (&source)[M])
{
    SetTextField(target, GetTextField(source));
}

// Word n of a record that came from outside; false, and nOut 0, when the record ends before it.
[[nodiscard]] bool ReadWordAt(std::span<const u8> record, std::size_t nWord, u32& nOut);

// Sums of words from the server wrap as the server's own 32-bit arithmetic does.
[[nodiscard]] constexpr i32 AddWrapping(i32 a, i32 b)
{
    return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b));
}

// A record from outside shorter than it announces: logged as refused; answers false.
bool RefuseShortRecord(const char* pszWhat, std::size_t nBytes);
