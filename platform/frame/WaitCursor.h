#pragma once

// Shows the wait cursor while the UI thread blocks, for as long as it lives, then the cursor that
// was shown before (host::BeginWaitCursor). Without a window system it does nothing.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
