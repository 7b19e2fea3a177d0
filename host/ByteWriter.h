#pragma once

#include "host/Types.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host
{

// The reader's twin: writes little-endian fields into a fixed buffer, checking the room before
// every write (the first failure sticks and nothing is written after it), or appends them to a
// growing byte array, which cannot fail.
class ByteWriter
{
public:
    explicit ByteWriter(std::span<u8> buffer) : m_buffer(buffer) {}
    explicit ByteWriter(std::vector<u8>& array) : m_pArray(&array) {}

    [[nodiscard]] bool IsOk() const { return m_bOk; }
    // Bytes written through this writer.
    [[nodiscard]] std::size_t GetOffset() const { return m_nOffset; }

    bool WriteU8(u8 nValue) { return WriteLittle(nValue); }
    bool WriteU16(u16 nValue) { return WriteLittle(nValue); }
    bool WriteU32(u32 nValue) { return WriteLittle(nValue); }
    bool WriteU64(u64 nValue) { return WriteLittle(nValue); }
    bool WriteI16(i16 nValue) { return WriteLittle(nValue); }
    bool WriteI32(i32 nValue) { return WriteLittle(nValue); }

    bool WriteBytes(std::span<const u8> bytes)
    {
        u8* pTarget = Take(bytes.size());
        if (pTarget == nullptr)
            return false;
        if (!bytes.empty())
            std::memcpy(pTarget, bytes.data(), bytes.size());
        return true;
    }

    template <typename Record>
    bool WriteRecord(const Record& record)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        static_assert(std::endian::native == std::endian::little, "records are copied as they lie");
        return WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>(&record), sizeof(Record)));
    }

    // A text into a field of nFieldSize bytes, cut to leave room for its terminator and padded
    // with zeros. The cut is by bytes; callers that hold GBK text cut it at a character first.
    bool WriteFixedText(std::string_view text, std::size_t nFieldSize)
    {
        u8* pTarget = Take(nFieldSize);
        if (pTarget == nullptr)
            return false;
        std::memset(pTarget, 0, nFieldSize);
        const std::size_t nCopied = nFieldSize == 0 ? 0 : std::min(text.size(), nFieldSize - 1);
        if (nCopied != 0)
            std::memcpy(pTarget, text.data(), nCopied);
        return true;
    }

    bool WriteZeros(std::size_t nBytes)
    {
        u8* pTarget = Take(nBytes);
        if (pTarget == nullptr)
            return false;
        if (nBytes != 0)
            std::memset(pTarget, 0, nBytes);
        return true;
    }

private:
    [[nodiscard]] u8* Take(std::size_t nBytes)
    {
        if (!m_bOk)
            return nullptr;
        if (m_pArray != nullptr)
        {
            const std::size_t nAt = m_pArray->size();
            m_pArray->resize(nAt + nBytes);
            m_nOffset += nBytes;
            return m_pArray->data() + nAt;
        }
        if (nBytes > m_buffer.size() - m_nOffset)
        {
            m_bOk = false;
            return nullptr;
        }
        u8* pTarget = m_buffer.data() + m_nOffset;
        m_nOffset += nBytes;
        return pTarget;
    }

    template <typename Word>
    bool WriteLittle(Word nValue)
    {
        u8* pTarget = Take(sizeof(Word));
        if (pTarget == nullptr)
            return false;
        const auto nBits = static_cast<std::make_unsigned_t<Word>>(nValue);
        for (std::size_t i = 0; i < sizeof(Word); ++i)
            pTarget[i] = static_cast<u8>(nBits >> (8 * i));
        return true;
    }

    std::span<u8> m_buffer;
    std::vector<u8>* m_pArray = nullptr;
    std::size_t m_nOffset = 0;
    bool m_bOk = true;
};

} // namespace host
