#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/EventBlocks.h"
#include "engine/core/NodeState.h"
#include "engine/core/Rect.h"
#include "engine/objects/ActionRunner.h"
#include "engine/objects/DirtyRectList.h"
#include "engine/objects/Forward.h"
#include "engine/objects/NodeFlags.h"
#include "host/Types.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class MemoryPool;
class TextRenderer;

// The engine module that owns the scene: every engine object is registered here, gets its
// id here, is found here by id, name or point, receives its events through here, and is
// repainted from here through dirty rectangles and a sorted display list.
class ObjectModule : public EngineModule
{
public:
    static constexpr u32 EVENT_QUEUE_LIMIT = 1048576;
    static constexpr u32 POOL_CHUNK_BLOCKS = 64;
    static constexpr double INPUT_Z_FLOOR = -9999999.99999;

    // Whether an event reached its target's handler or was dropped because the target is gone.
    enum class Delivery
    {
        Delivered,
        TargetGone
    };
    // The release callback of MC_SEND_EVENT_RELEASE: it takes the event's block back after the
    // delivery and learns how it went, so that a sender can tell an event nobody received (whose
    // event block the module has freed already).
    using ReleaseCallback = void (*)(ObjectModule& module, EngineEvent* pEvent, Delivery delivery);

    ObjectModule();
    ~ObjectModule() override;

    int Load() override;
    int Unload() override;
    int Update() override;
    [[nodiscard]] u32 GetModuleID() const override;
    [[nodiscard]] const char* GetModuleName() const override;
    int OnEvent(u32 nCode, uintptr_t p1, uintptr_t p2) override;
    [[nodiscard]] u32 GetEventQueueLimit() const override { return EVENT_QUEUE_LIMIT; }

    // Registers an object made by pCreator (or none) and answers it.
    EngineNode* AddObject(std::unique_ptr<EngineNode> pObject, EngineNode* pCreator);
    EngineNode* CreateNode(EngineNode* pCreator);
    ImagePrimitive* CreateImage(const ResourceRecord* pRecord, EngineNode* pCreator);
    TextPrimitive* CreateText(i32 nWidth, i32 nHeight, u32 nBackColor, EngineNode* pCreator);
    // The one renderer every text primitive draws through.
    [[nodiscard]] TextRenderer& GetTextRenderer() const { return *m_pTextRenderer; }
    void RemoveObject(u32 nId);

    // The object input at window point (x, y) goes to: highest layer, then highest depth.
    [[nodiscard]] EngineNode* ObjectAtPoint(i32 x, i32 y);
    [[nodiscard]] u32 FindFocusable(u32 nId) const;
    [[nodiscard]] EngineNode* FindObjectByName(std::string_view name) const;
    [[nodiscard]] EngineNode* FindObjectById(u32 nId) const;
    // The registered object with that id or name when it is a T; null when there is none or it
    // is of another kind.
    template <class T>
    [[nodiscard]] T* FindChild(u32 nId) const
    {
        return dynamic_cast<T*>(FindObjectById(nId));
    }
    template <class T>
    [[nodiscard]] T* FindChildNamed(std::string_view name) const
    {
        return dynamic_cast<T*>(FindObjectByName(name));
    }
    // The id of a registered object, 0 for a pointer that names none.
    [[nodiscard]] u32 FindIdOf(const EngineNode* pObject) const;
    [[nodiscard]] double GetTopZ(u32 nLayer) const;
    void SetInputZFloor(double z) { m_fInputZFloor = z; }
    [[nodiscard]] u32 GetObjectCount() const { return static_cast<u32>(m_registry.size()); }

    int DeliverEvent(const EngineEvent& event);
    int QueueEvent(const EngineEvent& event);
    // Delivers the event, or frees the block it carries when its target is gone.
    Delivery DeliverOrDrop(const EngineEvent& event);

    // Tween actions and their groups: records made here are handed back with MC_ADD_ACTION,
    // groups with MC_BEGIN_GROUP or MC_NEXT_GROUP. Null before Load and after Unload.
    [[nodiscard]] Action* NewAction() { return m_actions.NewAction(); }
    [[nodiscard]] ActionGroup* NewGroup() { return m_actions.NewGroup(); }
    void RunActions() { m_actions.RunActions(GetLastTickTime()); }
    [[nodiscard]] u32 GetActionCount() const { return m_actions.GetActionCount(); }

    // Heap blocks that travel in events (texts, records): the receiver takes them
    // (EngineEvent::TakeBlockP1) or frees them with FreeEventBlock, and an event that is dropped
    // frees its own. Only blocks made here are ever freed; any other pointer is left alone.
    [[nodiscard]] u8* NewEventBlock(std::size_t nSize) { return m_eventBlocks.New(nSize); }
    bool FreeEventBlock(uintptr_t pBlock) { return m_eventBlocks.Free(pBlock); }
    [[nodiscard]] std::size_t GetEventBlockCount() const { return m_eventBlocks.GetCount(); }
    [[nodiscard]] EventBlocks& GetEventBlocks() { return m_eventBlocks; }

    // True the first time a missing picture's name is noted, so that it is reported once.
    bool NoteMissingResource(std::string_view name) { return m_missingResources.emplace(name).second; }

    // Screen and repaint.
    void SetScreenSize(i32 nWidth, i32 nHeight);
    void SetViewCentre(i32 x, i32 y);
    void InvalidateScreen();
    void InvalidateObject(EngineNode* pObject);
    [[nodiscard]] const Rect& GetScreenRect() const { return m_screenRect; }
    [[nodiscard]] Point GetViewCentre() const { return m_viewCentre; }
    void SetRedrawAll(Toggle on) { m_bRedrawAll = on == Toggle::On; }
    // While the main window is minimised no frame is sent; the dirty list keeps (bounded).
    void SetMinimized(Toggle on) { m_bMinimized = on == Toggle::On; }
    void AddDirtyRect(const Rect& rect);
    [[nodiscard]] const std::vector<Rect>& GetDirtyRects() const { return m_dirty.GetRects(); }
    void RebuildDisplayList();
    void Repaint();
    [[nodiscard]] i32 IndexOfObject(u32 nId) const;
    [[nodiscard]] bool IsDisplayListSorted() const;
    [[nodiscard]] std::vector<u32> GetDisplayListIds() const;
    [[nodiscard]] MemoryPool* GetDrawItemPool() const { return m_pItemPool.get(); }

    // The screen bounds of a state, limited to its own rectangle when it has one.
    [[nodiscard]] static Rect StateBounds(const NodeState& state);

private:
    struct RegistryEntry
    {
        std::unique_ptr<EngineNode> object;
        NodeState state;
        bool inDisplayList = false;
        // The layer and depth the entry was put into the display list with.
        u32 sortedLayer = 0;
        double sortedZ = 0.0;
    };

    [[nodiscard]] RegistryEntry* FindEntry(u32 nId) const;
    [[nodiscard]] bool IsOnScreen(const NodeState& state) const;
    void InsertIntoDisplayList(RegistryEntry* pEntry);
    void RemoveFromDisplayList(RegistryEntry* pEntry);
    void DeliverQueuedEvent(EngineEvent* pCopy);
    void SendEventAndRelease(EngineEvent* pEvent, uintptr_t pCallback);
    [[nodiscard]] DrawItem* MakeDrawItem(const RegistryEntry& entry, Picture* pPicture) const;

    // Ids grow, so the map's order is the order of registration.
    std::map<u32, std::unique_ptr<RegistryEntry>> m_registry;
    u32 m_nLastId = 0;
    std::vector<RegistryEntry*> m_displayList;
    mutable std::recursive_mutex m_displayLock;
    std::unique_ptr<MemoryPool> m_pItemPool;
    std::unique_ptr<TextRenderer> m_pTextRenderer;
    Point m_viewCentre;
    Rect m_screenRect;
    DirtyRectList m_dirty;
    bool m_bRedrawAll = false;
    bool m_bMinimized = false;
    double m_fInputZFloor = INPUT_Z_FLOOR;
    EventBlocks m_eventBlocks;
    std::set<std::string, std::less<>> m_missingResources;
    ActionRunner m_actions{*this};
};

} // namespace engine
