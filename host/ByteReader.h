#pragma once

#include "host/Types.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace host
{

// Reads little-endian fields from bytes that came from outside (the server, the hall, a proxy,
// a file). Every read checks what remains before it moves; the first failure sticks, so a
// parser can chain its reads and look once at the end, and no read after a failure succeeds.
class ByteReader
{
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const u8> bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool IsOk() const { return m_bOk; }
    [[nodiscard]] std::size_t GetOffset() const { return m_nOffset; }
    [[nodiscard]] std::size_t GetSize() const { return m_bytes.size(); }
    [[nodiscard]] std::size_t GetRemaining() const { return m_bOk ? m_bytes.size() - m_nOffset : 0; }
    [[nodiscard]] bool IsAtEnd() const { return m_bOk && m_nOffset == m_bytes.size(); }
    [[nodiscard]] bool CanRead(std::size_t nBytes) const
    {
        return m_bOk && nBytes <= m_bytes.size() - m_nOffset;
    }

    // Marks the reader failed, for a parser that finds a value it refuses.
    bool Fail()
    {
        m_bOk = false;
        return false;
    }

    [[nodiscard]] bool ReadU8(u8& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadU16(u16& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadU32(u32& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadU64(u64& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadI8(i8& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadI16(i16& nOut) { return ReadLittle(nOut); }
    [[nodiscard]] bool ReadI32(i32& nOut) { return ReadLittle(nOut); }
    // Formats that store their words most significant byte first (MIDI, PNG).
    [[nodiscard]] bool ReadU16BigEndian(u16& nOut) { return ReadWord(nOut, ByteOrder::BigEndian); }
    [[nodiscard]] bool ReadU32BigEndian(u32& nOut) { return ReadWord(nOut, ByteOrder::BigEndian); }

    // A view of the next nBytes; it lives as long as the bytes the reader was made on.
    [[nodiscard]] bool ReadView(std::size_t nBytes, std::span<const u8>& out)
    {
        out = {};
        if (!Take(nBytes))
            return false;
        out = m_bytes.subspan(m_nOffset - nBytes, nBytes);
        return true;
    }

    [[nodiscard]] bool ReadBytes(std::span<u8> out)
    {
        std::span<const u8> view;
        if (!ReadView(out.size(), view))
        {
            std::fill(out.begin(), out.end(), u8{0});
            return false;
        }
        std::memcpy(out.data(), view.data(), view.size());
        return true;
    }

    // A fixed-size record laid out as the wire holds it (little-endian, no padding).
    template <typename Record>
    [[nodiscard]] bool ReadRecord(Record& out)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        static_assert(std::endian::native == std::endian::little, "records are copied as they lie");
        return ReadBytes(std::span<u8>(reinterpret_cast<u8*>(&out), sizeof(Record)));
    }

    // A text field of nFieldSize bytes: the text ends at its first NUL or at the field's end,
    // so a field without a terminator cannot run on into what follows.
    [[nodiscard]] bool ReadFixedText(std::size_t nFieldSize, std::string& out)
    {
        out.clear();
        std::span<const u8> view;
        if (!ReadView(nFieldSize, view))
            return false;
        const auto* pBegin = reinterpret_cast<const char*>(view.data());
        out.assign(pBegin, ::strnlen(pBegin, view.size()));
        return true;
    }

    [[nodiscard]] bool Skip(std::size_t nBytes) { return Take(nBytes); }

    // Moves to an absolute offset inside the bytes (records that name their own offsets).
    [[nodiscard]] bool Seek(std::size_t nOffset)
    {
        if (!m_bOk || nOffset > m_bytes.size())
            return Fail();
        m_nOffset = nOffset;
        return true;
    }

    // The bytes not yet read (empty after a failure).
    [[nodiscard]] std::span<const u8> GetRest() const
    {
        return m_bOk ? m_bytes.subspan(m_nOffset) : std::span<const u8>{};
    }

private:
    [[nodiscard]] bool Take(std::size_t nBytes)
    {
        if (!CanRead(nBytes))
            return Fail();
        m_nOffset += nBytes;
        return true;
    }

    enum class ByteOrder
    {
        LittleEndian,
        BigEndian
    };

    template <typename Word>
    [[nodiscard]] bool ReadLittle(Word& nOut)
    {
        return ReadWord(nOut, ByteOrder::LittleEndian);
    }

    template <typename Word>
    [[nodiscard]] bool ReadWord(Word& nOut, ByteOrder order)
    {
        nOut = 0;
        std::span<const u8> view;
        if (!ReadView(sizeof(Word), view))
            return false;
        using Unsigned = std::make_unsigned_t<Word>;
        Unsigned nValue = 0;
        for (std::size_t i = 0; i < sizeof(Word); ++i)
        {
            const std::size_t nByte = order == ByteOrder::LittleEndian ? i : sizeof(Word) - 1 - i;
            nValue = static_cast<Unsigned>(
                nValue | static_cast<Unsigned>(static_cast<Unsigned>(view[nByte]) << (8 * i)));
        }
        nOut = static_cast<Word>(nValue);
        return true;
    }

    std::span<const u8> m_bytes;
    std::size_t m_nOffset = 0;
    bool m_bOk = true;
};

} // namespace host
