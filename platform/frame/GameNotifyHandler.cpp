#include "platform/frame/GameNotifyHandler.h"

#include "host/Clock.h"

void CGameNotifyHandler::AfterNotify(u32 nCode, std::span<const u8> data)
{
    m_nLastCode = nCode;
    m_nLastLength = static_cast<u32>(data.size());
    m_nLastTick = host::GetTickCount32();
}
