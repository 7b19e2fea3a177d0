#pragma once

#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"

namespace engine
{

// The draggable text board of ShowSystemBoard. It keeps the key of the delay that will hide it,
// so that showing it again or hiding it first cancels that delay: a board shown anew is never
// hidden by the time an earlier call asked for.
class SystemBoard : public TextPrimitive
{
public:
    static constexpr const char* NAME = "object-systemboard";

    SystemBoard();

    [[nodiscard]] u64 GetHideDelayKey() const { return m_nHideDelayKey; }
    void SetHideDelayKey(u64 nKey) { m_nHideDelayKey = nKey; }

private:
    u64 m_nHideDelayKey = 0;
};

} // namespace engine
