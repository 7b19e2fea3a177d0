/*
 * Swaps the shown picture and adds up frame delays.
 */
#include "engine/objects/ImagePrimitive.h"

namespace engine
{

void ImagePrimitive::SetPicture(const ResourceRecord& record, SizeMode mode)
{
    m_picture.SetRecord(record);
    if (mode == SizeMode::FromRecord)
    {
        Resize(record.width, record.height);
    }
    Invalidate();
}

u32 ImagePrimitive::GetFramesDuration(u32 a, u32 b) const
{
    // With 10 frames, a = 8 and b = 2 become 8 to 12, four delays.
    if (a > b)
    {
        b += GetFrameCount();
    }
    u32 nSum = 0;
    for (u32 i = a; i < b; ++i)
    {
        nSum += m_picture.GetFrameDelay(i);
    }
    return nSum;
}

} // namespace engine
