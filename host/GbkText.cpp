/*
 * Decodes GBK through iconv, one character per call. Both public functions cut out one or two
 * bytes and hand them to a Converter of their own, kept per thread: one targets UTF-32LE to yield
 * a number, the other UTF-8 to yield text. Convert resets the descriptor first, so a failed
 * character leaves no state behind for the next.
 */
#include "host/GbkText.h"

#include <iconv.h>

namespace host
{

namespace
{

// One converter per thread: an iconv descriptor keeps shift state and must not be shared.
class Converter
{
public:
    explicit Converter(const char* pTarget) : m_handle(iconv_open(pTarget, "GBK")) {}
    ~Converter()
    {
        if (m_handle != INVALID_HANDLE)
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input` into `output`; answers the bytes written, or -1 when the input is no
    // complete GBK sequence.
    [[nodiscard]] long Convert(std::string_view input, char* pOutput, std::size_t nOutput)
    {
        if (m_handle == INVALID_HANDLE)
            return -1;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char* pIn = const_cast<char*>(input.data());
        std::size_t nIn = input.size();
        char* pOut = pOutput;
        std::size_t nOut = nOutput;
        // Input left over counts as failure too, so a result means the whole character was
        // converted.
        if (iconv(m_handle, &pIn, &nIn, &pOut, &nOut) == static_cast<std::size_t>(-1) || nIn != 0)
            return -1;
        return static_cast<long>(nOutput - nOut);
    }

private:
    static inline const iconv_t INVALID_HANDLE = reinterpret_cast<iconv_t>(-1);
    iconv_t m_handle = INVALID_HANDLE;
};

} // namespace

u32 GbkCodeToCodePoint(u32 nCode)
{
    // The target names its byte order, so iconv writes no byte order mark and one character is
    // exactly four bytes.
    thread_local Converter converter("UTF-32LE");
    char input[2];
    std::size_t nInput = 0;
    if (nCode < 0x80)
        input[nInput++] = static_cast<char>(nCode);
    else if (nCode > 0x8000 && nCode <= 0xFFFF)
    {
        input[nInput++] = static_cast<char>(nCode >> 8);
        input[nInput++] = static_cast<char>(nCode & 0xFF);
    }
    else
        return 0;
    u8 output[8] = {};
    if (converter.Convert(std::string_view(input, nInput), reinterpret_cast<char*>(output), sizeof(output)) !=
        4)
        return 0;
    return output[0] | (output[1] << 8) | (output[2] << 16) | (static_cast<u32>(output[3]) << 24);
}

std::string GbkToUtf8(std::string_view text)
{
    thread_local Converter converter("UTF-8");
    std::string result;
    std::size_t nIndex = 0;
    while (nIndex < text.size())
    {
        const std::size_t nLength = static_cast<u8>(text[nIndex]) >= 0x81 ? 2 : 1;
        // A lead byte at the very end, without its trail, ends the loop and is dropped.
        if (nIndex + nLength > text.size())
            break;
        char output[8];
        const long nWritten = converter.Convert(text.substr(nIndex, nLength), output, sizeof(output));
        if (nWritten > 0)
            result.append(output, static_cast<std::size_t>(nWritten));
        // Both bytes of a pair that failed are skipped, even when the second would be valid ASCII
        // alone.
        nIndex += nLength;
    }
    return result;
}

} // namespace host
