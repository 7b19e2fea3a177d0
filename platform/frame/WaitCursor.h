#pragma once

#include "host/media/Cursor.h"

// Shows the wait cursor for as long as it lives, then the cursor that was shown before. Without
// a window system it does nothing.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    host::CursorHandle m_previous = nullptr;
    bool m_bShown = false;
};
