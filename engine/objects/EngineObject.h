#pragma once

#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/TweenActions.h"
#include "host/Types.h"
#include "host/media/Cursor.h"

#include <cstddef>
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
    // GetIntProperty on an object without a core.
    static constexpr int NO_CORE_PROPERTY = -2;

    enum class Removal
    {
        Now,
        Deferred
    };

    [[nodiscard]] ObjectModule* GetObjectModule() const;
    // The object module's event blocks, which events hand to their receivers; null without it.
    [[nodiscard]] EventBlocks* GetEventBlocks() const;
    [[nodiscard]] EngineModule* GetPaintModule() const;
    [[nodiscard]] ResourceModule* GetResourceModule() const;
    [[nodiscard]] MusicModule* GetMusicModule() const;
    [[nodiscard]] EngineModule* GetInputModule() const;

    // The visible world rectangle (empty without an object module).
    [[nodiscard]] Rect GetScreenRect() const;
    // The paint surface's size in pixels; 0 without a paint module.
    [[nodiscard]] i32 GetScreenWidth() const;
    [[nodiscard]] i32 GetScreenHeight() const;
    // A copy of the input module's current state; all zero without one.
    void GetInputState(InputState& out) const;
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
    // Writes the run-log line for a picture that no package holds, one line per call.
    void ReportMissingResource(std::string_view name);
    // Frame nFrame of the named picture (source offsets 0, the frame's size). A picture that
    // cannot be found gives a record without an image, and the run log names it.
    [[nodiscard]] ResourceRecord FindResource(std::string_view name, i32 nFrame);
    // The input module shows the cursor from now on; a null cursor changes nothing.
    void SetCursor(host::CursorHandle cursor);
    // The keyboard focus goes to the object, or to its nearest owner that can take it; 0: none.
    void SetFocusObject(u32 nId);

    EngineNode* CreateNode();
    ImagePrimitive* CreateImage(const ResourceRecord& record);
    TextPrimitive* CreateText(i32 nWidth, i32 nHeight, u32 nBackColor);
    // A soft black drop shadow under the node's picture, linked to the node; null without a picture.
    TextPrimitive* CreateShadow(EngineNode& node);
    [[nodiscard]] EngineNode* FindObjectByName(std::string_view name) const;
    [[nodiscard]] EngineNode* FindObjectById(u32 nId) const;
    // The registered object with that id or name when it is a T; null when there is none or it
    // is of another kind. The whole object module is searched, as by FindObjectById and
    // FindObjectByName, so a child of a child is found too.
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
    // Now: removed and deleted before the call returns. Deferred: hidden at once and removed
    // by a remove action, two object-module updates later.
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

    // Group commands take effect at the object module's next update, in the order posted. A
    // group is named by its key (0 when none could be made); cancelling the key of a group that
    // has finished does nothing.
    u64 BeginGroup();
    u64 NextGroup();
    void EndGroup();
    void CancelGroup(u64 nGroupKey);
    void CancelObjectActions(u32 nId);
    void CancelAction(u64 nKey);
    [[nodiscard]] static u32 GetMinActionTime() { return MIN_ACTION_TIME; }

    // The tween makers. Each answers the action's key, or 0 when it refuses (a null or
    // unregistered node among them) or no record is left; the action joins the object module
    // at its next update, inside whatever group the commands posted around it build. The
    // event, when given, is copied and delivered when the action finishes.
    u64 StartAlphaPulse(EngineNode* pNode, double fStep, i32 nCycles, u32 nInterval, double fHigh,
                        double fLow, const EngineEvent* pEvent);
    u64 StartRotateTo(EngineNode* pNode, double fStep, double fTarget, u32 nInterval,
                      const EngineEvent* pEvent);
    // Refused with step 0 or a step that points away from the target.
    u64 StartFade(EngineNode* pNode, double fStep, double fTarget, u32 nInterval, const EngineEvent* pEvent);
    u64 StartShowHide(EngineNode* pNode, Toggle show, const EngineEvent* pEvent);
    u64 StartMove(EngineNode* pNode, i32 nTargetX, i32 nTargetY, double fSpeed, double fAcceleration,
                  double fMaxSpeed, const EngineEvent* pEvent);
    // Finishes one interval after its first step.
    u64 StartDelay(u32 nMilliseconds, const EngineEvent* pEvent);
    // Counts from this call, not from the first step.
    u64 StartTimer(u32 nMilliseconds, const EngineEvent* pEvent);
    // Sends the event to its registered target every period, count times (0 or below: until
    // cancelled); a late step catches up.
    u64 StartEventRepeat(u32 nPeriod, i32 nCount, const EngineEvent* pEvent);
    u64 StartFrameAnimation(ImagePrimitive* pImage, i32 nMode, i32 n, u32 nStartFrame, u32 nInterval,
                            const EngineEvent* pEvent);
    // Refused for a name of SOUND_NAME_SIZE bytes or more.
    u64 StartSound(std::string_view name, i32 nPlays, const EngineEvent* pSoundEvent);
    u64 StartRemove(EngineNode* pNode, const EngineEvent* pEvent);
    u64 StartResize(EngineNode* pNode, i32 nStartW, i32 nStartH, i32 nTargetW, i32 nTargetH, i32 nStepW,
                    i32 nStepH, const EngineEvent* pEvent);
    u64 StartFlip(ImagePrimitive* pImage, i32 nStepDeg, i32 nTotalDeg, const ResourceRecord* pOther,
                  u32 nInterval, const EngineEvent* pEvent);
    // The data is copied; more than CALLBACK_DATA_SIZE bytes are refused.
    u64 StartCallback(ActionCallback function, std::span<const u8> data);
    // An action of the caller's own kind: the step runs on the node (null: on none) with a copy
    // of the parameters, at once and then every interval (0: GetMinActionTime).
    template <class P>
    u64 StartStep(EngineNode* pNode, ActionStep step, u32 nInterval, const P& params,
                  const EngineEvent* pEvent)
    {
        static_assert(FITS_ACTION_PARAMS<P>, "an action kind's parameters must fit the record's block");
        return StartStepBytes(pNode, step, nInterval, std::as_bytes(std::span(&params, 1)), pEvent);
    }

private:
    [[nodiscard]] EngineModule* FindModule(u32 nId) const;
    u64 StartStepBytes(EngineNode* pNode, ActionStep step, u32 nInterval, std::span<const std::byte> params,
                       const EngineEvent* pEvent);
    void PostToObjects(u32 nCode, uintptr_t p1);
    u64 PostGroup(u32 nCode);
};

} // namespace engine
