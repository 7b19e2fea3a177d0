/*
 * Stores a font's face name in a fixed array, zero-filled after the text, and reads it back up to
 * the first zero.
 */
#include "engine/objects/widgets/RichTextStyle.h"

#include "engine/core/FileNames.h"

#include <algorithm>
#include <cstring>

namespace engine
{

std::string_view RichTextFont::GetFaceName() const
{
    return {szFaceName, strnlen(szFaceName, FACE_NAME_SIZE)};
}

void RichTextFont::SetFaceName(std::string_view name)
{
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    std::size_t nLength = 0;
    while (nLength < name.size())
    {
        const std::size_t nCharacter = IsGbkLeadByte(name[nLength]) ? 2 : 1;
        // Stops before a character that does not fit whole, so a two-byte one is never split and
        // the last byte stays zero.
        if (nLength + nCharacter > FACE_NAME_SIZE - 1 || nLength + nCharacter > name.size())
        {
            break;
        }
        nLength += nCharacter;
    }
    std::fill(std::begin(szFaceName), std::end(szFaceName), '\0');
    std::memcpy(szFaceName, name.data(), nLength);
}

} // namespace engine
