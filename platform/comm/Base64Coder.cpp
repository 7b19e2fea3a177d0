#include "platform/comm/Base64Coder.h"

namespace
{

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string CBase64Coder::Encode(std::span<const u8> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4 + 1);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        const u32 nGroup =
            static_cast<u32>(bytes[i]) << 16 | static_cast<u32>(bytes[i + 1]) << 8 | bytes[i + 2];
        text += ALPHABET[nGroup >> 18];
        text += ALPHABET[(nGroup >> 12) & 0x3F];
        text += ALPHABET[(nGroup >> 6) & 0x3F];
        text += ALPHABET[nGroup & 0x3F];
    }
    // Every text ends with '=': after a complete last group (or no input) it stands alone, so the
    // decoder always finds the text's end.
    const std::size_t nRest = bytes.size() - i;
    if (nRest == 0)
        text += '=';
    else if (nRest == 1)
    {
        const u32 nGroup = static_cast<u32>(bytes[i]) << 16;
        text += ALPHABET[nGroup >> 18];
        text += ALPHABET[(nGroup >> 12) & 0x3F];
        text += "==";
    }
    else if (nRest == 2)
    {
        const u32 nGroup = static_cast<u32>(bytes[i]) << 16 | static_cast<u32>(bytes[i + 1]) << 8;
        text += ALPHABET[nGroup >> 18];
        text += ALPHABET[(nGroup >> 12) & 0x3F];
        text += ALPHABET[(nGroup >> 6) & 0x3F];
        text += '=';
    }
    return text;
}

bool CBase64Coder::EncodeText(std::span<const u8> bytes, std::string& text) const
{
    text = Encode(bytes);
    if (text.size() > LINE_LENGTH)
        text.insert(LINE_LENGTH, "\r\n");
    return true;
}

bool CBase64Coder::EncodeBytes(std::span<const u8> bytes, std::vector<u8>& out) const
{
    const std::string text = Encode(bytes);
    out.assign(text.begin(), text.end());
    return true;
}

void CBase64Coder::InitDecodeTable()
{
    m_decode.fill(INVALID);
    for (u32 i = 0; i < 64; ++i)
        m_decode[static_cast<u8>(ALPHABET[i])] = static_cast<u8>(i);
    for (const char c : {'\t', '\n', '\r', ' '})
        m_decode[static_cast<u8>(c)] = SKIPPED;
    m_bReady = true;
}

bool CBase64Coder::DecodeText(std::string_view text, std::vector<u8>& bytes)
{
    return Decode(std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()), bytes);
}

bool CBase64Coder::Decode(std::span<const u8> in, std::vector<u8>& bytes)
{
    bytes.clear();
    if (!m_bReady)
        InitDecodeTable();
    u32 nGroup = 0;
    u32 nCount = 0;
    for (const u8 c : in)
    {
        if (c == '=')
        {
            // Padding may stand for a whole group or after two or three characters of one.
            if (nCount == 1)
            {
                bytes.clear();
                return false;
            }
            if (nCount >= 2)
                bytes.push_back(static_cast<u8>(nGroup >> (nCount * 6 - 8)));
            if (nCount == 3)
                bytes.push_back(static_cast<u8>(nGroup >> 2));
            return true;
        }
        const u8 nValue = m_decode[c];
        if (nValue == SKIPPED)
            continue;
        if (nValue == INVALID)
        {
            bytes.clear();
            return false;
        }
        nGroup = nGroup << 6 | nValue;
        if (++nCount == 4)
        {
            bytes.push_back(static_cast<u8>(nGroup >> 16));
            bytes.push_back(static_cast<u8>(nGroup >> 8));
            bytes.push_back(static_cast<u8>(nGroup));
            nGroup = 0;
            nCount = 0;
        }
    }
    // A text cut off inside a group has nothing to keep; one cut at a group's end keeps what it
    // gave, but lacks its '=' all the same.
    if (nCount != 0)
        bytes.clear();
    return false;
}
