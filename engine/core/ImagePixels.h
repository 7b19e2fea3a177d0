#pragma once

#include "host/Types.h"

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <system_error>

namespace engine
{

// An image's pixel bytes, owned as a std::unique_ptr<u8[]> would own them, which may be
// decoded only when first read: a stage creates many pictures it shows later or never, and
// their sizes are all it needs until then. Reading (get, [], a test against null) decodes a
// deferred image once; a decoding that fails leaves no pixels, and the image draws nothing.
class ImagePixels
{
public:
    using Decoder = std::function<std::unique_ptr<u8[]>()>;

    ImagePixels() = default;
    ImagePixels(std::unique_ptr<u8[]> pBytes) : m_pBytes(std::move(pBytes)) {}
    ImagePixels(std::nullptr_t) {}

    ImagePixels& operator=(std::unique_ptr<u8[]> pBytes)
    {
        m_ahead = {};
        m_pBytes = std::move(pBytes);
        m_decode = nullptr;
        return *this;
    }

    // The bytes, decoded first when they were deferred.
    [[nodiscard]] u8* get() const
    {
        if (m_ahead.valid())
            m_pBytes = m_ahead.get();
        else if (m_decode)
            Decode();
        return m_pBytes.get();
    }
    [[nodiscard]] u8& operator[](std::size_t i) const { return get()[i]; }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ImagePixels& pixels, std::nullptr_t) { return pixels.get() == nullptr; }

    // The bytes are made by `decode` at the first read, not now.
    void Defer(Decoder decode)
    {
        m_ahead = {};
        m_pBytes.reset();
        m_decode = std::move(decode);
    }
    [[nodiscard]] bool IsDeferred() const { return m_ahead.valid() || static_cast<bool>(m_decode); }

    // A deferred image sure to be read soon is decoded from now on, on a thread of its own, while
    // the caller goes on; the first read waits for it. Where no thread starts, the read decodes.
    void DecodeAhead()
    {
        if (!m_decode)
            return;
        try
        {
            m_ahead = std::async(std::launch::async, m_decode);
            m_decode = nullptr;
        }
        catch (const std::system_error&)
        {
            // No thread: the first read decodes it.
        }
    }

    // The bytes handed over, decoded first when deferred; this holds none after.
    [[nodiscard]] std::unique_ptr<u8[]> Take()
    {
        static_cast<void>(get());
        return std::move(m_pBytes);
    }

private:
    void Decode() const
    {
        // Taken out first: a decoder that fails is not run again on every read.
        const Decoder decode = std::move(m_decode);
        m_decode = nullptr;
        m_pBytes = decode();
    }

    mutable std::unique_ptr<u8[]> m_pBytes;
    mutable Decoder m_decode;
    // The decoding going on ahead of the first read; a future of its kind waits for it when let go.
    mutable std::future<std::unique_ptr<u8[]>> m_ahead;
};

} // namespace engine
