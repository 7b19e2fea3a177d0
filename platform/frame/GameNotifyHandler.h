#pragma once

#include "host/Types.h"

#include <span>

// The frame's handler of server notifications. Here it keeps what the notification error
// report sends: the code, length and tick of the last notification handled.
class CGameNotifyHandler
{
public:
    CGameNotifyHandler() = default;
    virtual ~CGameNotifyHandler() = default;
    CGameNotifyHandler(const CGameNotifyHandler&) = delete;
    CGameNotifyHandler& operator=(const CGameNotifyHandler&) = delete;

    // Runs after every notification, also after one whose handling failed.
    virtual void AfterNotify(u32 nCode, std::span<const u8> data);

    [[nodiscard]] u32 GetLastCode() const { return m_nLastCode; }
    [[nodiscard]] u32 GetLastWord() const { return m_nLastWord; }
    [[nodiscard]] u32 GetLastLength() const { return m_nLastLength; }
    [[nodiscard]] u32 GetLastTick() const { return m_nLastTick; }

private:
    u32 m_nLastCode = 0;
    u32 m_nLastWord = 0; // kept 0
    u32 m_nLastLength = 0;
    u32 m_nLastTick = 0;
};
