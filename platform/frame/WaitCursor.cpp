/*
 * Ties host::BeginWaitCursor and host::EndWaitCursor to one object's lifetime.
 */
#include "platform/frame/WaitCursor.h"

#include "host/media/Cursor.h"

CWaitCursor::CWaitCursor()
{
    host::BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    host::EndWaitCursor();
}
