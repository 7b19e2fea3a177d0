/*
 * Moves text and words in and out of fixed-layout records without passing their ends.
 */
#include "platform/frame/RecordFields.h"

#include "host/ByteReader.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameText.h"

#include <algorithm>

void SetTextField(std::span<char> field, std::string_view text)
{
    std::fill(field.begin(), field.end(), '\0');
    if (field.empty())
        return;
    // One byte is held back for the terminator: a field of 8 keeps at most 7 bytes.
    const std::string_view kept = CutGbkText(text.substr(0, text.find('\0')), field.size() - 1);
    std::copy(kept.begin(), kept.end(), field.begin());
}

bool ReadWordAt(std::span<const u8> record, std::size_t nWord, u32& nOut)
{
    nOut = 0;
    host::ByteReader reader(record);
    // Words count from 0: word 3 starts at byte 12 and needs a record of 16 bytes.
    return reader.Seek(nWord * 4) && reader.ReadU32(nOut);
}

bool RefuseShortRecord(const char* pszWhat, std::size_t nBytes)
{
    CommLog("%s of %zu bytes refused: shorter than it announces", pszWhat, nBytes);
    return false;
}
