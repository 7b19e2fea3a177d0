#include "frame_ui/stage/LeaveAskedRecord.h"

#include "host/ByteReader.h"
#include "platform/frame/FrameText.h"

bool ReadLeaveAsked(std::span<const u8> bytes, LeaveAskedRecord& out)
{
    out = {};
    host::ByteReader reader(bytes);
    if (!reader.ReadU32(out.nUserId))
        return false;
    if (bytes.size() > LeaveAskedRecord::REASON_OFFSET && reader.Seek(LeaveAskedRecord::REASON_OFFSET))
        static_cast<void>(reader.ReadFixedText(reader.GetRemaining(), out.reason));
    // A record cut inside a character leaves half of it, which no font can draw.
    out.reason.resize(WholeGbkText(out.reason).size());
    return true;
}
