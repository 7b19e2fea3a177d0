/*
 * Copies, empties and releases the records of delivered messages.
 */
#include "platform/comm/CommRecords.h"

#include <cstring>

void CopyRecord(RequestRecord& target, const RequestRecord& source)
{
    target.head = source.head;
    target.nLength = 0;
    target.pData.reset();
    if (source.nLength == 0 || !source.pData)
        return;
    target.pData = std::make_unique<u8[]>(source.nLength);
    std::memcpy(target.pData.get(), source.pData.get(), source.nLength);
    // Set last, so the length never announces a block that is not there. The ticket is not copied.
    target.nLength = source.nLength;
}

// The returned pair is a temporary, so both records are deleted as the statement ends.
void ReleaseCommData(const host::Message& message)
{
    (void)TakeCommData(message.wParam, static_cast<uintptr_t>(message.lParam));
}

void FreeRecordData(RequestRecord& record)
{
    record.pData.reset();
    record.nLength = 0;
}
