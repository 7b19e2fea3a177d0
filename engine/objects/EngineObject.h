#pragma once

#include "engine/core/Rect.h"
#include "engine/objects/EngineNode.h"
#include "host/Types.h"

#include <span>
#include <string_view>

namespace engine
{

class EngineModule;
class MusicModule;
class ResourceModule;

// The base of every game-level object: a node plus the facade over the engine's modules.
// Every call looks its module up anew; an object that is not registered, or a module that is
// not loaded, makes a call a no-op with a 0 or null result.
class EngineObject : public EngineNode
{
public:
    static constexpr u32 MIN_ACTION_TIME = 30;
    // GetIntProperty on an object without a core.
    static constexpr int NO_CORE_PROPERTY = -2;

    enum class Removal
    {
        Now,
        Deferred
    };

    [[nodiscard]] ObjectModule* GetObjectModule() const;
    [[nodiscard]] EngineModule* GetPaintModule() const;
    [[nodiscard]] ResourceModule* GetResourceModule() const;
    [[nodiscard]] MusicModule* GetMusicModule() const;
    [[nodiscard]] EngineModule* GetInputModule() const;

    // The visible world rectangle (empty without an object module).
    [[nodiscard]] Rect GetScreenRect() const;
    [[nodiscard]] u32 GetTime() const;
    void SetIntProperty(int nKey, int nValue);
    [[nodiscard]] int GetIntProperty(int nKey) const;
    void SetStringProperty(int nKey, const char* pText);
    [[nodiscard]] const char* GetStringProperty(int nKey) const;
    void InvalidateScreen();

    // The first word of the loaded resource's key; 0 when the file cannot be opened.
    u32 LoadResourceFile(std::string_view path, const char* pName);
    bool LoadResourceFolder(std::string_view path);
    bool LoadPackageFile(std::string_view path);
    bool LoadPackageFromMemory(std::span<const u8> image);
    // The resource's bytes (NUL-terminated, owned by the resource module) or null.
    [[nodiscard]] u8* GetResourceData(std::string_view name);
    // Writes the run-log line for a picture that no package holds, once per name.
    void ReportMissingResource(std::string_view name);

    EngineNode* CreateNode();
    ImagePrimitive* CreateImage(const ResourceRecord& record);
    TextPrimitive* CreateText(i32 nWidth, i32 nHeight, u32 nBackColor);
    // A soft black drop shadow under the node's picture, linked to the node; null without a picture.
    TextPrimitive* CreateShadow(EngineNode& node);
    [[nodiscard]] EngineNode* FindObjectByName(std::string_view name) const;
    [[nodiscard]] EngineNode* FindObjectById(u32 nId) const;
    // Now: removed and deleted before the call returns. Deferred: hidden at once, removed
    // by the object module later.
    void RemoveObject(EngineNode* pObject, Removal removal);

    // Sounds through the music module; channel 0 is the MIDI player. The event is posted when
    // the sound ends. Without a music module nothing plays (channel 0).
    u32 PlaySound(std::string_view name, int nPlays, const EngineEvent* pEvent);
    void StopChannel(u32 nChannel);
    void PlayChannel(u32 nChannel, Toggle restart);
    void PauseChannel(u32 nChannel);
    void StopSound(std::string_view name);
    void StopAllSounds();
    void SetSoundMuted(Toggle muted);

    void EndGroup();
    void CancelGroup(uintptr_t pGroup);
    void CancelObjectActions(u32 nId);
    void CancelAction(u64 nKey);
    [[nodiscard]] static u32 GetMinActionTime() { return MIN_ACTION_TIME; }

private:
    [[nodiscard]] EngineModule* FindModule(u32 nId) const;
    void PostToObjects(u32 nCode, uintptr_t p1);
};

} // namespace engine
