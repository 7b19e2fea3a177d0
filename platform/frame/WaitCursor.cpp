#include "platform/frame/WaitCursor.h"

CWaitCursor::CWaitCursor()
{
    const host::CursorHandle wait = host::LoadSystemCursor(host::SystemCursor::Wait);
    if (wait == nullptr)
        return;
    m_previous = host::GetCurrentCursor();
    host::SetCursor(wait);
    m_bShown = true;
}

CWaitCursor::~CWaitCursor()
{
    if (m_bShown)
        host::SetCursor(m_previous != nullptr ? m_previous
                                              : host::LoadSystemCursor(host::SystemCursor::Arrow));
}
