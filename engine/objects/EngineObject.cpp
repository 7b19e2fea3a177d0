/*
 * Gives game objects one place from which to reach the engine's modules and to start timed
 * actions. Calls find their module through the core and give an empty result when it is missing.
 * The Start functions check their arguments, pack the kind's parameters and end in
 * PostActionBlock, which fills a record from the object module and posts its address; the key they
 * return is the one CancelAction takes. Group commands travel by the same posting route, so the
 * order of calls decides which actions a group holds. CreateShadow stands apart: it computes
 * pixels itself and writes them into a text canvas.
 */
#include "engine/objects/EngineObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/NameKey.h"
#include "engine/core/PaintModule.h"
#include "engine/core/Picture.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace engine
{

namespace
{

// How far the shadow lies right of and below the node, in pixels.
constexpr double SHADOW_OFFSET = 2.0;
// One pixel on each side, the reach of the 3 x 3 blur. CreateShadow writes the picture at (1, 1)
// to match, so another value here needs that shift changed too.
constexpr i32 SHADOW_RIM = 2; // the shadow canvas is this much larger than the picture

// Every cell becomes the mean of its 3 x 3 neighbourhood clipped to the array, per byte,
// through a summed-area table.
void BoxBlur(std::vector<u32>& pixels, i32 w, i32 h)
{
    // The table has one more row and column than the image. Row 0 and column 0 stay zero, so
    // neither the recurrence nor the box sums need an edge test.
    const auto nStride = static_cast<std::size_t>(w + 1);
    // 64-bit totals, because 255 per cell passes 32 bits after about 16.8 million cells.
    std::vector<u64> sums(static_cast<std::size_t>(h + 1) * nStride * 4, 0);
    // Entry (x, y, c) is the total of byte c over the cells left of x and above y.
    auto sum = [&](i32 x, i32 y, int c) -> u64&
    { return sums[((static_cast<std::size_t>(y) * nStride) + x) * 4 + c]; };
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            const u32 nPixel = pixels[static_cast<std::size_t>(y) * w + x];
            for (int c = 0; c < 4; ++c)
            {
                // The left and upper totals both contain the block above and to the left, so it is
                // subtracted once. Row by row, left to right, the three entries read here are
                // already final.
                sum(x + 1, y + 1, c) =
                    ((nPixel >> (8 * c)) & 0xFF) + sum(x, y + 1, c) + sum(x + 1, y, c) - sum(x, y, c);
            }
        }
    }
    // The means come from the table and not from the pixels, which is why the result can overwrite
    // its own input.
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            // The box is half open, x0 up to but not including x1. In the corner (0, 0) of a
            // larger image it runs from 0 to 2 both ways and holds 4 cells; away from the edges it
            // holds 9.
            const i32 x0 = std::max(x - 1, 0);
            const i32 y0 = std::max(y - 1, 0);
            const i32 x1 = std::min(x + 2, w);
            const i32 y1 = std::min(y + 2, h);
            // Never 0, since the box contains at least the cell itself.
            const auto nCells = static_cast<u64>((x1 - x0) * (y1 - y0));
            u32 nPixel = 0;
            for (int c = 0; c < 4; ++c)
            {
                // Total of the box from its four corners in the table. The unsigned differences
                // may wrap on the way, but the last addition brings them back. The division rounds
                // down: one 255 among nine cells gives 28. A mean is at most 255, so it cannot
                // spill into the next byte.
                const u64 nTotal = sum(x1, y1, c) - sum(x0, y1, c) - sum(x1, y0, c) + sum(x0, y0, c);
                nPixel |= static_cast<u32>(nTotal / nCells) << (8 * c);
            }
            pixels[static_cast<std::size_t>(y) * w + x] = nPixel;
        }
    }
}

// What every maker hands to the object module besides the kind's parameters.
struct ActionSetup
{
    // Null for actions that belong to no node, such as delays and sounds.
    EngineNode* pObject;
    ActionStep step;
    u32 nInterval;
    // Copied into the record, so the caller's event has to last only for the call; null for none.
    const EngineEvent* pCompletion;
};

// A record from the object module filled with the setup and the kind's parameters and posted
// for its next update. Answers the key, 0 when no record is left.
u64 PostActionBlock(EngineObject& self, const ActionSetup& setup, std::span<const std::byte> params)
{
    ObjectModule* pModule = self.GetObjectModule();
    Action* pAction = pModule != nullptr ? pModule->NewAction() : nullptr;
    if (pAction == nullptr)
    {
        return 0;
    }
    pAction->object = setup.pObject;
    pAction->objectId = setup.pObject != nullptr ? setup.pObject->GetId() : 0;
    pAction->step = setup.step;
    pAction->interval = setup.nInterval;
    if (setup.pCompletion != nullptr)
    {
        // Without an event the record keeps the completion that NewAction left in it.
        pAction->completion = *setup.pCompletion;
    }
    // This copy checks no size. The fit is guaranteed beforehand, by the static_assert of the
    // templates or by the size test in StartStepBytes; a new caller has to do the same.
    std::copy(params.begin(), params.end(), pAction->params);
    // The core needs no test here: without one GetObjectModule would have given null and no
    // record.
    self.GetCore()->PostEvent(MODULE_ID_OBJECT, MC_ADD_ACTION, reinterpret_cast<uintptr_t>(pAction));
    // The key is read after the post, which relies on PostEvent queuing the record and not
    // handling it on the spot.
    return pAction->key;
}

// The parameters are copied as raw bytes before the call returns, so makers can pass a temporary.
template <class P>
u64 PostAction(EngineObject& self, const ActionSetup& setup, const P& params)
{
    static_assert(FITS_ACTION_PARAMS<P>, "an action kind's parameters must fit the record's block");
    return PostActionBlock(self, setup, std::as_bytes(std::span(&params, 1)));
}

// Only a registered node is stepped: the object module cancels its actions when it goes.
bool IsActionTarget(const EngineNode* pNode)
{
    return pNode != nullptr && pNode->IsRegistered();
}

// The display time of the n frames from the current one; an end before the start wraps once.
u32 FramesAhead(const ImagePrimitive& image, i32 n)
{
    // 64-bit signed arithmetic lets a negative n go below zero without wrapping. With 10 frames,
    // frame 5 and n = -2 the end is 3, becomes 13 and covers 8 frames. With n = -12 it is -7, then
    // 3, still before the start, and the answer is 0.
    const i64 nFirst = image.GetFrame();
    i64 nLast = nFirst + n;
    if (nLast < nFirst)
    {
        nLast += image.GetFrameCount();
    }
    return nLast > nFirst ? image.GetFramesDuration(static_cast<u32>(nFirst), static_cast<u32>(nLast)) : 0;
}

} // namespace

// A missing core looks the same as a missing module, so callers have one null to test.
EngineModule* EngineObject::FindModule(u32 nId) const
{
    GameCore* pCore = GetCore();
    return pCore != nullptr ? pCore->FindModule(nId) : nullptr;
}

ObjectModule* EngineObject::GetObjectModule() const
{
    // A dynamic_cast of null is null: no core, no module and a module of another type all end in
    // the same answer.
    return dynamic_cast<ObjectModule*>(FindModule(MODULE_ID_OBJECT));
}

EventBlocks* EngineObject::GetEventBlocks() const
{
    ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? &pModule->GetEventBlocks() : nullptr;
}

// Answers the base type; the callers in need of PaintModule itself cast the result and test it
// again.
EngineModule* EngineObject::GetPaintModule() const
{
    return FindModule(MODULE_ID_PAINT);
}

ResourceModule* EngineObject::GetResourceModule() const
{
    return dynamic_cast<ResourceModule*>(FindModule(MODULE_ID_RESOURCE));
}

MusicModule* EngineObject::GetMusicModule() const
{
    return dynamic_cast<MusicModule*>(FindModule(MODULE_ID_MUSIC));
}

EngineModule* EngineObject::GetInputModule() const
{
    return FindModule(MODULE_ID_INPUT);
}

Rect EngineObject::GetScreenRect() const
{
    const ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->GetScreenRect() : Rect{};
}

i32 EngineObject::GetScreenWidth() const
{
    const auto* pPaint = dynamic_cast<const PaintModule*>(GetPaintModule());
    return pPaint != nullptr ? pPaint->GetSurfaceWidth() : 0;
}

i32 EngineObject::GetScreenHeight() const
{
    const auto* pPaint = dynamic_cast<const PaintModule*>(GetPaintModule());
    return pPaint != nullptr ? pPaint->GetSurfaceHeight() : 0;
}

void EngineObject::GetInputState(InputState& out) const
{
    // Cleared first, so that a caller's old values do not survive when there is no input module to
    // fill them in.
    out = InputState{};
    if (const auto* pInput = dynamic_cast<const InputModule*>(GetInputModule()))
    {
        pInput->GetInputState(out);
    }
}

u32 EngineObject::GetTime() const
{
    return GetCore() != nullptr ? GetCore()->GetTime() : 0;
}

void EngineObject::SetIntProperty(int nKey, int nValue)
{
    if (GetCore() != nullptr)
    {
        GetCore()->SetIntProperty(nKey, nValue);
    }
}

int EngineObject::GetIntProperty(int nKey) const
{
    return GetCore() != nullptr ? GetCore()->GetIntProperty(nKey) : NO_CORE_PROPERTY;
}

void EngineObject::SetStringProperty(int nKey, const char* pText)
{
    if (GetCore() != nullptr)
    {
        GetCore()->SetStringProperty(nKey, pText);
    }
}

const char* EngineObject::GetStringProperty(int nKey) const
{
    return GetCore() != nullptr ? GetCore()->GetStringProperty(nKey) : nullptr;
}

void EngineObject::InvalidateScreen()
{
    if (ObjectModule* pModule = GetObjectModule())
    {
        pModule->InvalidateScreen();
    }
}

u32 EngineObject::LoadResourceFile(std::string_view path, const char* pName)
{
    ResourceModule* pResources = GetResourceModule();
    NameKey key;
    if (pResources == nullptr || !pResources->LoadFile(key, path, pName))
    {
        return 0;
    }
    return key.rs;
}

bool EngineObject::LoadResourceFolder(std::string_view path)
{
    ResourceModule* pResources = GetResourceModule();
    return pResources != nullptr && pResources->LoadFolder(path) != 0;
}

bool EngineObject::LoadPackageFile(std::string_view path)
{
    ResourceModule* pResources = GetResourceModule();
    return pResources != nullptr && pResources->LoadPackage(path) != 0;
}

bool EngineObject::LoadPackageFromMemory(std::span<const u8> image)
{
    ResourceModule* pResources = GetResourceModule();
    return pResources != nullptr && pResources->LoadPackageFromMemory(image) != 0;
}

u8* EngineObject::GetResourceData(std::string_view name)
{
    ResourceModule* pResources = GetResourceModule();
    const NameKey key = MakeNameKey(name);
    const bool bFound = pResources != nullptr && pResources->HasResource(key);
    if (GameCore* pCore = GetCore())
    {
        // Hits and misses are both reported, and before the data is fetched.
        pCore->ReportResourceLookup(name, key, bFound);
    }
    // bFound can be true only with a resource module, so the pointer needs no second test.
    return bFound ? pResources->GetResource(key) : nullptr;
}

void EngineObject::ReportMissingResource(std::string_view name)
{
    // A screen asks for its pictures every frame; one line per missing name keeps the log readable.
    ObjectModule* pModule = GetObjectModule();
    if (pModule != nullptr && pModule->NoteMissingResource(name))
    {
        // A string_view need not end in a NUL, which %s depends on; hence the copy.
        const std::string text(name);
        WriteRunLog("res \"%s\" does not exists!", text.c_str());
    }
}

ResourceRecord EngineObject::FindResource(std::string_view name, i32 nFrame)
{
    ResourceRecord record;
    if (auto* pPaint = dynamic_cast<PaintModule*>(GetPaintModule()))
    {
        pPaint->GetResourceRecord(record, name, nFrame);
    }
    if (record.image == nullptr)
    {
        ReportMissingResource(name);
    }
    return record;
}

void EngineObject::SetCursor(host::CursorHandle cursor)
{
    auto* pInput = dynamic_cast<InputModule*>(GetInputModule());
    if (pInput != nullptr && cursor != nullptr)
    {
        pInput->SetCursorHandle(cursor);
    }
}

void EngineObject::SetFocusObject(u32 nId)
{
    if (auto* pInput = dynamic_cast<InputModule*>(GetInputModule()))
    {
        pInput->SetFocusObject(nId);
    }
}

EngineNode* EngineObject::CreateNode()
{
    ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->CreateNode(this) : nullptr;
}

ImagePrimitive* EngineObject::CreateImage(const ResourceRecord& record)
{
    ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->CreateImage(&record, this) : nullptr;
}

TextPrimitive* EngineObject::CreateText(i32 nWidth, i32 nHeight, u32 nBackColor)
{
    ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->CreateText(nWidth, nHeight, nBackColor, this) : nullptr;
}

// Copies the picture's alpha into a slightly larger black canvas, blurs it and links the canvas to
// the node. The shadow is computed once from the current picture and is not recomputed here when
// that picture changes.
TextPrimitive* EngineObject::CreateShadow(EngineNode& node)
{
    const Picture* pPicture = node.GetPicture();
    if (pPicture == nullptr)
    {
        return nullptr;
    }
    const i32 w = pPicture->GetWidth();
    const i32 h = pPicture->GetHeight();
    TextPrimitive* pCanvas = CreateText(w + SHADOW_RIM, h + SHADOW_RIM, TextPrimitive::TRANSPARENT_COLOR);
    if (pCanvas == nullptr)
    {
        return nullptr;
    }
    // The picture's midpoint moved by the offset: left 100 and width 51 give 100 + 25 + 2 = 127,
    // the integer division dropping the half pixel.
    pCanvas->MoveTo(node.GetLeft() + w / 2 + SHADOW_OFFSET, node.GetTop() + h / 2 + SHADOW_OFFSET);
    // One epsilon below the node's depth keeps the shadow under the node but close to it.
    pCanvas->SetZ(node.GetZ() - NODE_Z_EPSILON);
    if (node.IsShown())
    {
        pCanvas->Show();
    }
    node.AttachChild(pCanvas, LINK_STANDARD);

    const i32 cw = w + SHADOW_RIM;
    const i32 ch = h + SHADOW_RIM;
    // Zero-filled, so the rim starts fully transparent and the colour bytes are black.
    std::vector<u32> shadow(static_cast<std::size_t>(cw) * ch, 0);
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            // The alpha goes into the top byte and the colour bytes stay 0: alpha 0x80 becomes
            // 0x80000000. The shift by 1 leaves the rim free around the picture.
            shadow[static_cast<std::size_t>(y + 1) * cw + x + 1] = pPicture->GetPixelAlpha(x, y) << 24;
        }
    }
    // Only the alpha bytes can change, as the colour bytes are 0 throughout. For an opaque picture
    // of at least 2 x 2 the canvas corner gets 255 / 4 = 63 and the picture's own corner 4 * 255 /
    // 9 = 113, which makes the soft edge.
    BoxBlur(shadow, cw, ch);
    u8* pPixels = pCanvas->GetPixels();
    // The length copied is that of the shadow buffer, so a canvas of another size would be overrun
    // or get skewed rows. Such a canvas keeps its old contents.
    if (pPixels != nullptr && pCanvas->GetCanvasWidth() == cw && pCanvas->GetCanvasHeight() == ch)
    {
        std::memcpy(pPixels, shadow.data(), shadow.size() * 4);
    }
    // The pixels were written directly into the buffer, so the picture has to be told that they
    // changed.
    pCanvas->GetPicture()->MarkImageChanged();
    pCanvas->Invalidate();
    return pCanvas;
}

EngineNode* EngineObject::FindObjectByName(std::string_view name) const
{
    const ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->FindObjectByName(name) : nullptr;
}

EngineNode* EngineObject::FindObjectById(u32 nId) const
{
    const ObjectModule* pModule = GetObjectModule();
    return pModule != nullptr ? pModule->FindObjectById(nId) : nullptr;
}

void EngineObject::RemoveObject(EngineNode* pObject, Removal removal)
{
    ObjectModule* pModule = GetObjectModule();
    if (pObject == nullptr || pModule == nullptr)
    {
        return;
    }
    if (removal == Removal::Now)
    {
        // Sent rather than posted, so pObject must not be used after this call. The core exists,
        // because the module was found through it.
        GetCore()->SendEvent(MODULE_ID_OBJECT, MC_REMOVE_OBJECT, reinterpret_cast<uintptr_t>(pObject));
        return;
    }
    pObject->Hide();
    pObject->Invalidate();
    // StartRemove refuses a node that is not registered; such a node is hidden and nothing more.
    StartRemove(pObject, nullptr);
}

u32 EngineObject::PlaySound(std::string_view name, int nPlays, const EngineEvent* pEvent)
{
    MusicModule* pMusic = GetMusicModule();
    return pMusic != nullptr ? pMusic->PlaySound(name, nPlays, pEvent) : 0;
}

void EngineObject::StopChannel(u32 nChannel)
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->StopChannel(nChannel, 0);
    }
}

void EngineObject::PlayChannel(u32 nChannel, Toggle restart)
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->RestartChannel(nChannel, restart == Toggle::On ? 1 : 0);
    }
}

void EngineObject::PauseChannel(u32 nChannel)
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->PauseChannel(nChannel);
    }
}

void EngineObject::StopSound(std::string_view name)
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->StopSound(name);
    }
}

void EngineObject::StopAllSounds()
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->StopAll();
    }
}

void EngineObject::SetSoundMuted(Toggle muted)
{
    if (MusicModule* pMusic = GetMusicModule())
    {
        pMusic->SetMuted(muted == Toggle::On ? 1 : 0);
    }
}

// Group and cancel commands go to the same module by the same PostEvent as new actions. That
// common route keeps them in the order of the calls.
void EngineObject::PostToObjects(u32 nCode, uintptr_t p1)
{
    if (GetCore() != nullptr)
    {
        GetCore()->PostEvent(MODULE_ID_OBJECT, nCode, p1);
    }
}

// The group record is made at once, so its key is known before the command is handled. When no
// record can be made, no command is posted either.
u64 EngineObject::PostGroup(u32 nCode)
{
    ObjectModule* pModule = GetObjectModule();
    ActionGroup* pGroup = pModule != nullptr ? pModule->NewGroup() : nullptr;
    if (pGroup == nullptr)
    {
        return 0;
    }
    PostToObjects(nCode, reinterpret_cast<uintptr_t>(pGroup));
    return pGroup->key;
}

u64 EngineObject::BeginGroup()
{
    return PostGroup(MC_BEGIN_GROUP);
}

u64 EngineObject::NextGroup()
{
    return PostGroup(MC_NEXT_GROUP);
}

void EngineObject::EndGroup()
{
    // The command names no group, so BeginGroup, NextGroup and EndGroup depend on being called in
    // the right sequence.
    PostToObjects(MC_END_GROUP, 0);
}

void EngineObject::CancelGroup(u64 nGroupKey)
{
    PostToObjects(MC_CANCEL_GROUP, static_cast<uintptr_t>(nGroupKey));
}

void EngineObject::CancelObjectActions(u32 nId)
{
    PostToObjects(MC_CANCEL_OBJECT_ACTIONS, nId);
}

void EngineObject::CancelAction(u64 nKey)
{
    // p1 is as wide as the key: every key can be cancelled.
    PostToObjects(MC_CANCEL_ACTION, static_cast<uintptr_t>(nKey));
}

u64 EngineObject::StartAlphaPulse(EngineNode* pNode, double fStep, i32 nCycles, u32 nInterval, double fHigh,
                                  double fLow, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    // Intervals below the minimum, 0 included, are raised to it.
    return PostAction(*this, {pNode, &StepAlphaPulse, std::max(nInterval, MIN_ACTION_TIME), pEvent},
                      AlphaPulseParams{fStep, fHigh, fLow, nCycles});
}

u64 EngineObject::StartRotateTo(EngineNode* pNode, double fStep, double fTarget, u32 nInterval,
                                const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    return PostAction(*this, {pNode, &StepRotateTo, std::max(nInterval, MIN_ACTION_TIME), pEvent},
                      RotateToParams{fStep, fTarget});
}

u64 EngineObject::StartFade(EngineNode* pNode, double fStep, double fTarget, u32 nInterval,
                            const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode) || fStep == 0.0)
    {
        return 0;
    }
    const double fAlpha = pNode->GetAlpha();
    // A step away from the target would never arrive: alpha 0.25, target 1 and step -0.25 is
    // refused. An alpha already at the target passes both tests, so the action is still posted and
    // can deliver its event. The alpha is that of this call, not of the later first step.
    if ((fAlpha < fTarget && fStep < 0.0) || (fAlpha > fTarget && fStep > 0.0))
    {
        return 0;
    }
    return PostAction(*this, {pNode, &StepFade, std::max(nInterval, MIN_ACTION_TIME), pEvent},
                      FadeParams{fStep, fTarget});
}

u64 EngineObject::StartShowHide(EngineNode* pNode, Toggle show, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    return PostAction(*this, {pNode, &StepShowHide, MIN_ACTION_TIME, pEvent},
                      ShowHideParams{static_cast<u8>(show == Toggle::On ? 1 : 0)});
}

u64 EngineObject::StartMove(EngineNode* pNode, i32 nTargetX, i32 nTargetY, double fSpeed,
                            double fAcceleration, double fMaxSpeed, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    // Fractions and signs are dropped: -3.7 becomes 3. A limit of 0.5 becomes 0, which stands for
    // no limit. Speed and acceleration below 1 become 0 too, without a replacement.
    const double fLimit = std::abs(std::trunc(fMaxSpeed));
    return PostAction(*this, {pNode, &StepMove, MIN_ACTION_TIME, pEvent},
                      MoveParams{std::abs(std::trunc(fSpeed)), std::abs(std::trunc(fAcceleration)),
                                 fLimit != 0.0 ? fLimit : MOVE_NO_SPEED_LIMIT, static_cast<double>(nTargetX),
                                 static_cast<double>(nTargetY)});
}

u64 EngineObject::StartDelay(u32 nMilliseconds, const EngineEvent* pEvent)
{
    // Needs no node, so it works without a registration test; the wait itself is the action's
    // interval.
    return PostAction(*this, {nullptr, &StepDelay, nMilliseconds, pEvent}, DelayParams{nMilliseconds});
}

u64 EngineObject::StartTimer(u32 nMilliseconds, const EngineEvent* pEvent)
{
    // The start time is read now and stored with the parameters, so time spent waiting in the
    // queue already counts.
    return PostAction(*this, {nullptr, &StepTimer, 0, pEvent}, TimerParams{GetTime(), nMilliseconds});
}

u64 EngineObject::StartEventRepeat(u32 nPeriod, i32 nCount, const EngineEvent* pEvent)
{
    // The receiver must be registered at this moment. It also becomes the action's object, which
    // ties the repetition to its lifetime.
    EngineNode* pTarget = pEvent != nullptr && nPeriod != 0 ? FindObjectById(pEvent->nTarget) : nullptr;
    if (pTarget == nullptr)
    {
        return 0;
    }
    // The event travels in the parameters because it is sent repeatedly; the completion stays
    // null.
    return PostAction(*this, {pTarget, &StepEventRepeat, nPeriod, nullptr},
                      EventRepeatParams{nPeriod, nCount, 0, *pEvent});
}

u64 EngineObject::StartFrameAnimation(ImagePrimitive* pImage, i32 nMode, i32 n, u32 nStartFrame,
                                      u32 nInterval, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pImage))
    {
        return 0;
    }
    // For modes other than the two below the end is n itself.
    u32 nEnd = static_cast<u32>(n);
    if (nMode == FRAME_PLAY)
    {
        // The length of n full plays: 400 ms in total and n = 3 give 1200. An n of -1 stores 0 in
        // place of a length.
        nEnd = n == -1 ? 0 : pImage->GetTotalDuration() * static_cast<u32>(n);
    }
    else if (nMode == FRAME_PLAY_STAY)
    {
        nEnd = FramesAhead(*pImage, n);
    }
    // Timed modes run at the minimum interval whatever the caller asked for. The other modes take
    // nInterval as it is, without raising it.
    const bool bTimed = nMode == FRAME_PLAY || nMode == FRAME_PLAY_STAY || nMode == FRAME_PLAY_TO;
    return PostAction(*this, {pImage, &StepFrameAnimation, bTimed ? MIN_ACTION_TIME : nInterval, pEvent},
                      FrameAnimationParams{nStartFrame, nMode, n, nEnd});
}

u64 EngineObject::StartSound(std::string_view name, i32 nPlays, const EngineEvent* pSoundEvent)
{
    // A name of exactly SOUND_NAME_SIZE bytes is refused as well, which leaves one byte for the
    // NUL.
    if (name.size() >= SOUND_NAME_SIZE)
    {
        return 0;
    }
    SoundParams params;
    // copy writes no terminator, so the bytes behind the name have to come zeroed from
    // SoundParams.
    name.copy(params.name, name.size());
    params.plays = nPlays;
    if (pSoundEvent != nullptr)
    {
        // This event goes with the sound and is not the action's completion, which is null below.
        params.soundEvent = *pSoundEvent;
    }
    return PostAction(*this, {nullptr, &StepSound, 0, nullptr}, params);
}

u64 EngineObject::StartRemove(EngineNode* pNode, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    return PostAction(*this, {pNode, &StepRemove, MIN_ACTION_TIME, pEvent}, RemoveParams{});
}

u64 EngineObject::StartResize(EngineNode* pNode, i32 nStartW, i32 nStartH, i32 nTargetW, i32 nTargetH,
                              i32 nStepW, i32 nStepH, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pNode))
    {
        return 0;
    }
    return PostAction(*this, {pNode, &StepResize, MIN_ACTION_TIME, pEvent},
                      ResizeParams{nStartW, nStartH, nTargetW, nTargetH, nStepW, nStepH});
}

u64 EngineObject::StartFlip(ImagePrimitive* pImage, i32 nStepDeg, i32 nTotalDeg, const ResourceRecord* pOther,
                            u32 nInterval, const EngineEvent* pEvent)
{
    if (!IsActionTarget(pImage) || pOther == nullptr)
    {
        return 0;
    }
    // The other record is stored by value, so pOther has to last only for this call. The width
    // kept is the one the image has now.
    return PostAction(*this, {pImage, &StepFlip, std::max(nInterval, MIN_ACTION_TIME), pEvent},
                      FlipParams{nStepDeg, nTotalDeg, 0, *pOther, static_cast<i32>(pImage->GetWidth()), 0});
}

u64 EngineObject::StartCallback(ActionCallback function, std::span<const u8> data)
{
    // The block holds CALLBACK_DATA_SIZE bytes; more would overrun it.
    if (function == nullptr || data.size() > CALLBACK_DATA_SIZE)
    {
        return 0;
    }
    CallbackParams params;
    params.function = function;
    // The length is not stored: the callback has to know how many of the bytes are its own.
    std::copy(data.begin(), data.end(), params.data);
    return PostAction(*this, {nullptr, &StepCallback, MIN_ACTION_TIME, nullptr}, params);
}

u64 EngineObject::StartStepBytes(EngineNode* pNode, ActionStep step, u32 nInterval,
                                 std::span<const std::byte> params, const EngineEvent* pEvent)
{
    // A null node is allowed here, but a given node must be registered. The size test protects the
    // unchecked copy in PostActionBlock.
    if ((pNode != nullptr && !IsActionTarget(pNode)) || step == nullptr || params.size() > ACTION_PARAMS_SIZE)
    {
        return 0;
    }
    // Only 0 is replaced; unlike in the other makers, an interval below the minimum is kept.
    return PostActionBlock(*this, {pNode, step, nInterval != 0 ? nInterval : MIN_ACTION_TIME, pEvent},
                           params);
}

} // namespace engine
