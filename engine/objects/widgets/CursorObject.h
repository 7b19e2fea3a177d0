#pragma once

#include "engine/objects/EngineObject.h"
#include "host/Types.h"
#include "host/media/Cursor.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

// The one object that decides which cursor the engine window shows, named "object_cursor" so
// that the input module and the widgets find it: a table of cursors by small keys (0 the normal
// cursor, 1 the hand, the others the game's) and the cursor to show now. The cursors it loads
// from files and from the program's resources are its own and go with it; a handle it answers
// is good while it lives. The system cursors stay with the system.
class CursorObject : public EngineObject
{
public:
    static constexpr i32 KEY_NORMAL = 0;
    static constexpr i32 KEY_HAND = 1;
    static constexpr u32 SYSTEM_ARROW = 32512;
    static constexpr u32 SYSTEM_HAND = 32649;

    CursorObject();
    ~CursorObject() override;

    // Hand and arrow requests of the widgets; EV_CURSOR_UPDATE shows the current cursor again.
    // Every other event is left alone, also those a node handles itself (show, hide, drag).
    int OnEvent(const EngineEvent& event) override;

    // Each adds a cursor under a free key and answers it; 0 when the key is taken (nothing is
    // loaded then) or the cursor cannot be loaded.
    virtual host::CursorHandle AddCursorFile(std::string_view path, i32 nKey);
    // Resource ids are 16-bit: the cursor "cursor<id>.cur" of the program's resource package.
    virtual host::CursorHandle AddCursorResource(u32 nResourceId, i32 nKey);
    virtual host::CursorHandle AddSystemCursor(u32 nSystemId, i32 nKey);
    // The cursor under the key, or 0.
    [[nodiscard]] virtual host::CursorHandle GetCursor(i32 nKey) const;
    // Shows the current cursor, when there is one.
    virtual void ApplyCursor();
    // A null cursor changes nothing.
    virtual void SetCursorHandle(host::CursorHandle cursor);
    // An absent key, or a cursor that cannot be loaded, keeps the current cursor.
    virtual void UseCursor(i32 nKey);
    virtual void UseSystemCursor(u32 nSystemId);
    virtual void UseResourceCursor(u32 nResourceId);

    [[nodiscard]] host::CursorHandle GetCurrentCursor() const { return m_current; }

private:
    struct CursorRelease
    {
        void operator()(void* pCursor) const { host::DestroyCursor(pCursor); }
    };
    using OwnedCursor = std::unique_ptr<void, CursorRelease>;

    // Inserts a loaded cursor under the key; 0 for a null one.
    host::CursorHandle Insert(i32 nKey, host::CursorHandle cursor);
    host::CursorHandle Own(host::CursorHandle cursor);
    // The resource cursor of that id, loaded on its first use.
    host::CursorHandle LoadResourceCursor(u32 nResourceId);

    std::map<i32, host::CursorHandle> m_cursors;
    host::CursorHandle m_current = nullptr;
    std::map<u16, host::CursorHandle> m_resourceCursors;
    std::vector<OwnedCursor> m_owned;
};

} // namespace engine
