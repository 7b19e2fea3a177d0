#include "engine/objects/EngineObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/NameKey.h"
#include "engine/core/Picture.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectCommands.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace engine
{

namespace
{

// How far the shadow lies right of and below the node, in pixels.
constexpr double SHADOW_OFFSET = 2.0;
constexpr i32 SHADOW_RIM = 2; // the shadow canvas is this much larger than the picture

// Every cell becomes the mean of its 3 x 3 neighbourhood clipped to the array, per byte,
// through a summed-area table.
void BoxBlur(std::vector<u32>& pixels, i32 w, i32 h)
{
    const auto nStride = static_cast<std::size_t>(w + 1);
    std::vector<u64> sums(static_cast<std::size_t>(h + 1) * nStride * 4, 0);
    auto sum = [&](i32 x, i32 y, int c) -> u64&
    { return sums[((static_cast<std::size_t>(y) * nStride) + x) * 4 + c]; };
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            const u32 nPixel = pixels[static_cast<std::size_t>(y) * w + x];
            for (int c = 0; c < 4; ++c)
            {
                sum(x + 1, y + 1, c) =
                    ((nPixel >> (8 * c)) & 0xFF) + sum(x, y + 1, c) + sum(x + 1, y, c) - sum(x, y, c);
            }
        }
    }
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            const i32 x0 = std::max(x - 1, 0);
            const i32 y0 = std::max(y - 1, 0);
            const i32 x1 = std::min(x + 2, w);
            const i32 y1 = std::min(y + 2, h);
            const auto nCells = static_cast<u64>((x1 - x0) * (y1 - y0));
            u32 nPixel = 0;
            for (int c = 0; c < 4; ++c)
            {
                const u64 nTotal = sum(x1, y1, c) - sum(x0, y1, c) - sum(x1, y0, c) + sum(x0, y0, c);
                nPixel |= static_cast<u32>(nTotal / nCells) << (8 * c);
            }
            pixels[static_cast<std::size_t>(y) * w + x] = nPixel;
        }
    }
}

} // namespace

EngineModule* EngineObject::FindModule(u32 nId) const
{
    GameCore* pCore = GetCore();
    return pCore != nullptr ? pCore->FindModule(nId) : nullptr;
}

ObjectModule* EngineObject::GetObjectModule() const
{
    return dynamic_cast<ObjectModule*>(FindModule(MODULE_ID_OBJECT));
}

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
    if (pResources == nullptr || !pResources->HasResource(key))
    {
        return nullptr;
    }
    return pResources->GetResource(key);
}

void EngineObject::ReportMissingResource(std::string_view name)
{
    ObjectModule* pModule = GetObjectModule();
    if (pModule != nullptr && pModule->NoteMissingResource(name))
    {
        const std::string text(name);
        WriteRunLog("res \"%s\" does not exists!", text.c_str());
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
    pCanvas->MoveTo(node.GetLeft() + w / 2 + SHADOW_OFFSET, node.GetTop() + h / 2 + SHADOW_OFFSET);
    pCanvas->SetZ(node.GetZ() - NODE_Z_EPSILON);
    if (node.IsShown())
    {
        pCanvas->Show();
    }
    node.AttachChild(pCanvas, LINK_STANDARD);

    const i32 cw = w + SHADOW_RIM;
    const i32 ch = h + SHADOW_RIM;
    std::vector<u32> shadow(static_cast<std::size_t>(cw) * ch, 0);
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            shadow[static_cast<std::size_t>(y + 1) * cw + x + 1] = pPicture->GetPixelAlpha(x, y) << 24;
        }
    }
    BoxBlur(shadow, cw, ch);
    u8* pPixels = pCanvas->GetPixels();
    if (pPixels != nullptr && pCanvas->GetCanvasWidth() == cw && pCanvas->GetCanvasHeight() == ch)
    {
        std::memcpy(pPixels, shadow.data(), shadow.size() * 4);
    }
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
        GetCore()->SendEvent(MODULE_ID_OBJECT, MC_REMOVE_OBJECT, reinterpret_cast<uintptr_t>(pObject));
        return;
    }
    pObject->Hide();
    pObject->Invalidate();
    PostToObjects(MC_REMOVE_OBJECT, reinterpret_cast<uintptr_t>(pObject));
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

void EngineObject::PostToObjects(u32 nCode, uintptr_t p1)
{
    if (GetCore() != nullptr)
    {
        GetCore()->PostEvent(MODULE_ID_OBJECT, nCode, p1);
    }
}

void EngineObject::EndGroup()
{
    PostToObjects(MC_END_GROUP, 0);
}

void EngineObject::CancelGroup(uintptr_t pGroup)
{
    PostToObjects(MC_CANCEL_GROUP, pGroup);
}

void EngineObject::CancelObjectActions(u32 nId)
{
    PostToObjects(MC_CANCEL_OBJECT_ACTIONS, nId);
}

void EngineObject::CancelAction(u64 nKey)
{
    // The module widens the low 32 bits with their sign again.
    PostToObjects(MC_CANCEL_ACTION, static_cast<uintptr_t>(static_cast<u32>(nKey)));
}

} // namespace engine
