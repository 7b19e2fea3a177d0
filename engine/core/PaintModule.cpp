/*
 * Keeps decoded images in a cache by name key and hands out records and pictures that point into
 * it. A lookup goes from GetResourceRecord or GetImage to the cache, then to the virtual
 * LoadImage, then to the cache again. The decode methods turn a resource's bytes into an
 * ImageRecord, and AddImage moves such a record into a pool block that the cache points to. Load
 * must run before images can be kept, since it makes the pool; Unload empties the cache before it
 * drops the pool. Update also keeps a running frame rate.
 */
#include "engine/core/PaintModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ImageFrames.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/Picture.h"
#include "engine/core/PpsCodec.h"
#include "engine/core/ResourceModule.h"
#include "host/media/ImageDecoder.h"

#include <cstring>
#include <new>
#include <string>

namespace engine
{

namespace
{

constexpr const char* IMAGE_SUFFIX = ".imge";
constexpr int PROPERTY_PAINT_LOADED = 18;

// Ties a file extension to the host decoder's format. The table has no .pps entry, because
// DecodeImage hands that type to the engine's own codec before it looks here.
struct FormatOfType
{
    const char* ext;
    host::ImageFormat format;
};

constexpr FormatOfType FORMATS[] = {
    {".gif", host::ImageFormat::Gif},  {".bmp", host::ImageFormat::Bmp},   {".png", host::ImageFormat::Png},
    {".jpg", host::ImageFormat::Jpeg}, {".jpeg", host::ImageFormat::Jpeg}, {".ico", host::ImageFormat::Ico},
    {".tif", host::ImageFormat::Tif},  {".tga", host::ImageFormat::Tga},   {".mng", host::ImageFormat::Mng},
    {".pcx", host::ImageFormat::Pcx},  {".wbmp", host::ImageFormat::Wbmp}, {".wmf", host::ImageFormat::Wmf},
};

// Compares type codes, not text, so each extension goes through MakeTypeCode first. `out` is left
// as it was when no entry matches.
bool FindFormat(u32 nTypeCode, host::ImageFormat& out)
{
    for (const FormatOfType& entry : FORMATS)
    {
        if (MakeTypeCode(entry.ext) == nTypeCode)
        {
            out = entry.format;
            return true;
        }
    }
    return false;
}

std::string ImageName(std::string_view name)
{
    std::string full(name);
    full.append(IMAGE_SUFFIX);
    return full;
}

// Moves a decoded image into the engine's record: rows are already top first.
int FillRecord(host::DecodedImage& decoded, host::ImageFormat format, ImageRecord& out)
{
    out = ImageRecord{};
    out.width = static_cast<u16>(decoded.width);
    out.height = static_cast<u16>(decoded.height);
    // An icon counts as one frame whatever the decoder reports, so nPixels and the copy below take
    // only the first width by height block of its pixels.
    out.frameCount = static_cast<u16>(
        decoded.frameCount <= 1 || format == host::ImageFormat::Ico ? 1 : decoded.frameCount);
    const u32 nPixels = decoded.width * decoded.height * out.frameCount;
    if (decoded.indexed)
    {
        out.flags |= IMG_PALETTE;
        // The palette holds three bytes an entry, so 768 bytes give a count of 256.
        out.paletteCount = static_cast<u16>(decoded.palette.size() / 3);
        out.palette = std::make_unique<u8[]>(decoded.palette.size());
        std::memcpy(out.palette.get(), decoded.palette.data(), decoded.palette.size());
        // For an indexed image the key is a palette index, not a colour. It is stored even if no
        // pixel uses it; IMG_COLORKEY is set only when the scan below finds one that does.
        out.colorKey = decoded.transparentIndex >= 0 ? static_cast<u32>(decoded.transparentIndex)
                                                     : IMG_NO_TRANSPARENT_INDEX;
        bool bTransparent = false;
        if (decoded.transparentIndex >= 0)
        {
            for (u32 i = 0; i < nPixels && !bTransparent; ++i)
                bTransparent = decoded.pixels[i] == static_cast<u8>(decoded.transparentIndex);
        }
        if (bTransparent)
            out.flags |= IMG_COLORKEY;
        out.size = nPixels;
    }
    else
    {
        if (decoded.hasAlpha)
            out.flags |= IMG_ALPHA;
        if (decoded.hasColorKey)
        {
            out.colorKey = decoded.colorKey;
            // The flag itself ends the loop: the first pixel with alpha 0 proves that the colour
            // key is in use.
            for (u32 i = 0; i < nPixels && (out.flags & IMG_COLORKEY) == 0; ++i)
            {
                if (decoded.pixels[i * 4 + 3] == 0)
                    out.flags |= IMG_COLORKEY;
            }
        }
        out.size = nPixels * 4;
    }
    out.pixels = std::make_unique<u8[]>(out.size);
    std::memcpy(out.pixels.get(), decoded.pixels.data(), out.size);
    if (out.frameCount > 1)
    {
        out.flags |= IMG_DELAYS;
        out.delays = std::make_unique<u32[]>(out.frameCount);
        for (u32 i = 0; i < out.frameCount; ++i)
        {
            const u32 nDelay = i < decoded.delaysMs.size() ? decoded.delaysMs[i] : 0;
            // A missing or zero delay becomes the default, so an animation's frames each last some
            // time: delays of 0 and 70 become 40 and 70.
            out.delays[i] = nDelay == 0 ? PaintModule::DEFAULT_FRAME_DELAY_MS : nDelay;
        }
    }
    return 1;
}

} // namespace

PaintModule::PaintModule() = default;

// The records were built in pool blocks with placement new, so their destructors are called by
// hand while the pool member still exists. FreeImageRecord is pure virtual here and cannot be
// called from this destructor. After Unload the cache is empty and the loop does nothing.
PaintModule::~PaintModule()
{
    for (auto& [key, pImage] : m_cache)
        pImage->~ImageRecord();
}

u32 PaintModule::GetModuleID() const
{
    return MODULE_ID_PAINT;
}

// Answers 0 without a resource module, and then no pool is made, so AddImage drops what it is
// given. The loaded property is set on the core in either case.
int PaintModule::Load()
{
    m_nScreenDepth = ReadScreenDepth();
    GameCore* pCore = GetCore();
    m_pResourceModule = static_cast<ResourceModule*>(FindModule(MODULE_ID_RESOURCE));
    if (pCore != nullptr)
        pCore->SetIntProperty(PROPERTY_PAINT_LOADED, 1);
    if (m_pResourceModule == nullptr)
        return 0;
    m_pImagePool =
        std::make_unique<MemoryPool>(static_cast<u32>(sizeof(ImageRecord)), IMAGE_POOL_CHUNK_BLOCKS);
    return 1;
}

int PaintModule::Unload()
{
    for (auto& [key, pImage] : m_cache)
    {
        // The record's buffers go first, through the derived class, then the record itself; the
        // pool may take back the blocks only after both.
        FreeImageRecord(pImage);
        pImage->~ImageRecord();
    }
    m_cache.clear();
    // This pointer leads into the pool and would dangle once the blocks are gone.
    m_pLastLookup = nullptr;
    if (m_pImagePool)
        m_pImagePool->Reset();
    m_pImagePool.reset();
    return 1;
}

int PaintModule::Update()
{
    DispatchEvents();
    StepFps();
    return 1;
}

// Adds up plain samples for the first 99 updates, then takes one percent off the sum before each
// new one. At a steady 60 frames a second the sum is 5940 after 99 updates, 5940 - 59.4 + 60 =
// 5940.6 after the next, and settles towards 6000, which GetFPS reads as 60.
void PaintModule::StepFps()
{
    const u32 nNow = GetLastTickTime();
    // The unsigned difference stays right when the tick counter wraps past zero.
    const u32 nDelta = nNow - m_nPreviousUpdate;
    ++m_nFrameCount;
    // Two updates in the same millisecond would give an infinite sample, which would never leave
    // the sum again.
    const double fSample = nDelta == 0 ? FPS_NO_TIME_SAMPLE : 1000.0 / nDelta;
    if (m_nFrameCount < FPS_AVERAGE_FRAMES)
        m_fFpsSum += fSample;
    else
        m_fFpsSum = m_fFpsSum - m_fFpsSum * 0.01 + fSample;
    m_nPreviousUpdate = nNow;
}

double PaintModule::GetFPS() const
{
    // Below 100 updates the sum is divided by the real count, with 0 before the first update;
    // afterwards it stands for about 100 samples.
    if (m_nFrameCount < FPS_AVERAGE_FRAMES)
        return m_nFrameCount == 0 ? 0.0 : m_fFpsSum / m_nFrameCount;
    return m_fFpsSum * 0.01;
}

void PaintModule::GetResourceRecord(ResourceRecord& out, std::string_view name, i32 nFrame)
{
    out = ResourceRecord{0, nullptr, 0, 0, 0, 0, 0, 0, {}};
    const std::string full = ImageName(name);
    ImageRecord* pImage = GetImage(full);
    // The lookup is reported whether or not the image was found, so this comes before the early
    // return.
    if (GameCore* pCore = GetCore())
        pCore->ReportResourceLookup(name, MakeNameKey(full), pImage != nullptr);
    if (pImage == nullptr)
        return;
    out.kind = pImage->id;
    out.image = pImage;
    out.width = pImage->width;
    out.height = pImage->height;
    // Frame numbers wrap: frame 7 of a five-frame image becomes 2.
    out.frame = pImage->frameCount > 0 ? nFrame % pImage->frameCount : 0;
    out.colorKey = RECORD_NO_MATTE;
    out.key = MakeNameKey(full);
}

ImageRecord* PaintModule::FindCachedImage(const NameKey& key) const
{
    const auto it = m_cache.find(key);
    return it == m_cache.end() ? nullptr : it->second;
}

ImageRecord* PaintModule::GetImage(std::string_view normalisedName)
{
    const NameKey key = MakeNameKey(normalisedName);
    ImageRecord* pImage = FindCachedImage(key);
    // LoadImage answers only a status, so the image is fetched from the cache afterwards; it stays
    // null if nothing was stored under the key.
    if (pImage == nullptr && LoadImage(key) != 0)
        pImage = FindCachedImage(key);
    m_pLastLookup = pImage;
    return pImage;
}

int PaintModule::LoadImageByName(std::string_view normalisedName)
{
    return LoadImage(MakeNameKey(normalisedName));
}

// Works on a copy made by CopyImage, because AddImage empties or frees the record it is given and
// the source belongs to the caller. The name comes without the image suffix, which is added here.
void PaintModule::AddImageByName(const ImageRecord& source, std::string_view name)
{
    ImageRecord copy;
    CopyImage(copy, source);
    AddImage(MakeNameKey(ImageName(name)), copy);
}

void PaintModule::AddImage(const NameKey& key, ImageRecord& record)
{
    // Ids start at 2, because the counter begins at 1 and is raised first; PrepareImage turns away
    // record ids 0 and 1. An id is used up even when the record is then dropped.
    record.id = ++m_nLastImageId;
    record.lastUse = GetLastTickTime();
    // An image already cached under the key stays, so pointers to it remain good, and the new
    // record's buffers are freed. The caller must not count on the record's contents after this
    // call on any path.
    if (m_cache.contains(key) || !m_pImagePool)
    {
        FreeImageRecord(&record);
        return;
    }
    void* pBlock = m_pImagePool->Alloc(static_cast<u32>(sizeof(ImageRecord)));
    if (pBlock == nullptr)
    {
        FreeImageRecord(&record);
        return;
    }
    m_cache.emplace(key, new (pBlock) ImageRecord(std::move(record)));
}

void PaintModule::RemoveImage(std::string_view name)
{
    const auto it = m_cache.find(MakeNameKey(ImageName(name)));
    if (it == m_cache.end())
        return;
    ImageRecord* pImage = it->second;
    FreeImageRecord(pImage);
    // The destructor must run before the block goes back to the pool. The map holds only the
    // pointer, so its entry can be erased last.
    pImage->~ImageRecord();
    m_pImagePool->Free(pImage);
    if (m_pLastLookup == pImage)
        m_pLastLookup = nullptr;
    m_cache.erase(it);
}

void PaintModule::PointAtImage(Picture& picture, ImageRecord* pImage) const
{
    // The record becomes current for the image it now shows, so that the next frame draws
    // it instead of looking it up again; a record made without an image takes its size.
    ResourceRecord record = picture.GetRecord();
    record.image = pImage;
    // Taking over the image's id is what makes Picture::IsRecordValid answer true.
    record.kind = pImage->id;
    if (record.width <= 0 || record.height <= 0)
    {
        record.width = pImage->width;
        record.height = pImage->height;
    }
    if (pImage->frameCount > 0)
        record.frame %= pImage->frameCount;
    picture.SetRecord(record);
}

// Tries at most once in RETRY_INTERVAL_MS for each picture. With a last try at 4200, a call at
// 5000 is turned away and one at 5200 goes ahead.
int PaintModule::PrepareImage(Picture& picture)
{
    if (picture.GetRecordId() <= 1)
        return 0;
    const u32 nNow = GetLastTickTime();
    if (nNow - picture.GetRefreshTime() < RETRY_INTERVAL_MS)
        return 0;
    // Stamped before the lookup, so that a failed load also waits out the interval instead of
    // being repeated on every frame.
    picture.SetRefreshTime(nNow);
    ImageRecord* pImage = FindCachedImage(picture.GetNameKey());
    if (pImage == nullptr)
    {
        if (LoadImage(picture.GetNameKey()) == 0)
            return 0;
        pImage = FindCachedImage(picture.GetNameKey());
        if (pImage == nullptr)
            return 0;
    }
    PointAtImage(picture, pImage);
    return 1;
}

namespace
{

// 1 for a decoded .pps image the painter can draw; an image with a format block instead of a
// palette is not one, and is dropped.
int AcceptPpsImage(u32 nDecoded, ImageRecord& out)
{
    if (nDecoded != 0 && (out.flags & IMG_FORMAT_BLOCK) != 0)
    {
        // The decoder has already filled the record, so it is emptied to leave no half-accepted
        // image behind.
        out = ImageRecord{};
        return 0;
    }
    return nDecoded != 0 ? 1 : 0;
}

} // namespace

int PaintModule::DecodePpsImage(std::span<const u8> data, ImageRecord& out)
{
    if (data.data() == nullptr)
        return 0;
    return AcceptPpsImage(DecodePps(data, out), out);
}

int PaintModule::DecodeImageOnFirstUse(std::unique_ptr<u8[]> pData, u32 nSize, u32 nTypeCode,
                                       ImageRecord& out)
{
    // Other formats are decoded at once, and the bytes are freed when this method returns. A .pps
    // image's bytes move into a shared pointer instead, because the deferred decoding still needs
    // them later.
    if (nTypeCode != MakeTypeCode(".pps") || pData == nullptr)
        return DecodeImage(std::span<const u8>(pData.get(), nSize), nTypeCode, out);
    return AcceptPpsImage(DecodePpsDeferred(std::shared_ptr<const u8[]>(std::move(pData)), nSize, out), out);
}

int PaintModule::DecodeImage(std::span<const u8> data, u32 nTypeCode, ImageRecord& out)
{
    if (nTypeCode == MakeTypeCode(".pps"))
        return DecodePpsImage(data, out);
    // Only a starting value: FindFormat replaces it, or the method returns before it is used.
    host::ImageFormat format = host::ImageFormat::Png;
    if (!FindFormat(nTypeCode, format))
        return 0;
    host::DecodedImage decoded;
    std::string error;
    const host::DecodeStatus status = host::DecodeImage(data, format, decoded, error);
    if (status != host::DecodeStatus::Ok)
    {
        // Not an image: a failure that the caller may try again, never an empty picture.
        EngineLog("image of %u bytes not decoded: %s", static_cast<u32>(data.size()), error.c_str());
        return 0;
    }
    return FillRecord(decoded, format, out);
}

void PaintModule::DrawImageTiled(const ResourceRecord& record, const Rect& area)
{
    // A width or height of zero or less would keep the loops below from ever reaching the far
    // edge.
    if (record.width <= 0 || record.height <= 0)
        return;
    // Works column by column, and the last copies may reach past the area: a width of 30 over 0 to
    // 100 draws at 0, 30, 60 and 90.
    for (i32 x = area.left; x < area.right; x += record.width)
        for (i32 y = area.top; y < area.bottom; y += record.height)
            DrawImageScaled(record, x, y, record.width, record.height, 0.0);
}

void PaintModule::DrawBackground(std::span<const BackgroundDraw> draws)
{
    for (const BackgroundDraw& draw : draws)
    {
        const Rect& place = draw.place;
        if (draw.bTiled)
            DrawImageTiled(draw.record, place);
        else
            DrawImageScaled(draw.record, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, 0.0);
    }
}

} // namespace engine
