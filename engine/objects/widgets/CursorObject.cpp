/*
 * Keeps the cursor table and the cursor to show now. The Add calls fill the table, and the Use
 * calls end in SetCursorHandle, which remembers the handle as current and gives it to the host.
 * Widgets steer this through hand and arrow events. Handles loaded from files or resources are
 * held by the owned list; the tables and the current cursor only refer to them.
 */
#include "engine/objects/widgets/CursorObject.h"

#include "engine/core/InputEvents.h"
#include "engine/core/ProgramResources.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"

namespace engine
{

CursorObject::CursorObject()
{
    SetName(InputModule::CURSOR_OBJECT_NAME);
}

CursorObject::~CursorObject() = default;

int CursorObject::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_CURSOR_HAND:
        // A hand cursor the game put under its key wins over the system one.
        if (m_cursors.contains(KEY_HAND))
            UseCursor(KEY_HAND);
        else
            UseSystemCursor(SYSTEM_HAND);
        return 1;
    case EV_CURSOR_ARROW:
        if (m_cursors.contains(KEY_NORMAL))
            UseCursor(KEY_NORMAL);
        else
            UseSystemCursor(SYSTEM_ARROW);
        return 1;
    case EV_CURSOR_UPDATE:
        ApplyCursor();
        return 1;
    default:
        return 0;
    }
}

host::CursorHandle CursorObject::Insert(i32 nKey, host::CursorHandle cursor)
{
    // A null cursor is not stored, so the key stays free for another try and a key found in the
    // table has a cursor to show.
    if (cursor == nullptr)
        return nullptr;
    m_cursors.emplace(nKey, cursor);
    return cursor;
}

host::CursorHandle CursorObject::Own(host::CursorHandle cursor)
{
    if (cursor != nullptr)
        m_owned.emplace_back(cursor);
    return cursor;
}

host::CursorHandle CursorObject::LoadResourceCursor(u32 nResourceId)
{
    // The cut to 16 bits comes before the lookup, so ids 1 and 65537 share one entry.
    const auto nId = static_cast<u16>(nResourceId);
    if (const auto found = m_resourceCursors.find(nId); found != m_resourceCursors.end())
        return found->second;
    std::vector<u8> file;
    if (!LoadProgramResource(ProgramResource::Cursor, nId, file))
        return nullptr;
    const host::CursorHandle cursor = Own(host::LoadCursorFromMemory(file, "cur"));
    // A failed load is not remembered; the next request tries again.
    if (cursor != nullptr)
        m_resourceCursors.emplace(nId, cursor);
    return cursor;
}

host::CursorHandle CursorObject::AddCursorFile(std::string_view path, i32 nKey)
{
    if (m_cursors.contains(nKey))
        return nullptr;
    return Insert(nKey, Own(host::LoadCursorFromFile(path)));
}

host::CursorHandle CursorObject::AddCursorResource(u32 nResourceId, i32 nKey)
{
    if (m_cursors.contains(nKey))
        return nullptr;
    return Insert(nKey, LoadResourceCursor(nResourceId));
}

host::CursorHandle CursorObject::AddSystemCursor(u32 nSystemId, i32 nKey)
{
    if (m_cursors.contains(nKey))
        return nullptr;
    // Not passed to Own, since the owned list destroys its handles and this one belongs to the
    // system.
    return Insert(nKey, host::LoadSystemCursorById(nSystemId));
}

host::CursorHandle CursorObject::GetCursor(i32 nKey) const
{
    const auto found = m_cursors.find(nKey);
    return found != m_cursors.end() ? found->second : nullptr;
}

void CursorObject::ApplyCursor()
{
    if (m_current != nullptr)
        host::SetCursor(m_current);
}

void CursorObject::SetCursorHandle(host::CursorHandle cursor)
{
    if (cursor == nullptr)
        return;
    m_current = cursor;
    ApplyCursor();
}

void CursorObject::UseCursor(i32 nKey)
{
    SetCursorHandle(GetCursor(nKey));
}

void CursorObject::UseSystemCursor(u32 nSystemId)
{
    SetCursorHandle(host::LoadSystemCursorById(nSystemId));
}

void CursorObject::UseResourceCursor(u32 nResourceId)
{
    SetCursorHandle(LoadResourceCursor(nResourceId));
}

} // namespace engine
