// The mobile-app code of any text: the bitmap is the symbol's exactly, 24-bit, top row first,
// every pixel black or white; the view keeps one code resource and one picture of it whatever
// texts come, as the bitmap or as the server's record. The first byte picks the way in.
#include "engine/core/ResourceModule.h"
#include "fuzz/FrameFuzzStage.h"
#include "variant/QrCodeBitmap.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace
{

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

[[nodiscard]] i32 WordAt(const std::vector<u8>& bytes, std::size_t nOffset)
{
    i32 nValue = 0;
    std::memcpy(&nValue, bytes.data() + nOffset, sizeof(nValue));
    return nValue;
}

void CheckBitmap(std::string_view text)
{
    const std::vector<u8> bitmap = MakeQrCodeBitmap(text);
    const std::string_view encoded = text.substr(0, std::min({text.find('\0'), text.size(), QR_TEXT_MAX}));
    Require(bitmap.empty() == encoded.empty());
    if (bitmap.empty())
        return;
    const i32 nPixels = WordAt(bitmap, 18);
    const i32 nModules = nPixels / QR_MODULE_PIXELS;
    // Versions 1 to 40: 21 to 177 modules, 4 apart.
    Require(nPixels % QR_MODULE_PIXELS == 0 && nModules >= 21 && nModules <= 177 && (nModules - 21) % 4 == 0);
    Require(WordAt(bitmap, 22) == -nPixels);
    const std::size_t nSize = QR_BITMAP_HEADER_BYTES + 3 * static_cast<std::size_t>(nPixels) * nPixels;
    Require(bitmap.size() == nSize && static_cast<std::size_t>(WordAt(bitmap, 2)) == nSize);
    Require(std::all_of(bitmap.begin() + QR_BITMAP_HEADER_BYTES, bitmap.end(),
                        [](u8 nByte) { return nByte == 0x00 || nByte == 0xFF; }));
    // The top-left finder's dark corner.
    Require(bitmap[QR_BITMAP_HEADER_BYTES] == 0x00);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    static CVariantApp* s_pApp = new CVariantApp();
    static CVariantMainView* s_pView = static_cast<CVariantMainView*>(
        FuzzStageEngine::Get().GetObjects().AddObject(std::make_unique<CVariantMainView>(), nullptr));
    static_cast<void>(s_pApp);
    Require(s_pView != nullptr);
    engine::ResourceModule& resources = *s_pView->GetResourceModule();
    static const u32 s_nResources = resources.GetResourceCount();

    const std::string_view text(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    CheckBitmap(text);
    if ((pData[0] & 1) != 0)
        s_pView->MakeQrCodeImage(text);
    else
    {
        std::vector<u8> record(CMainGameView::TEXT_RECORD_TEXT_OFFSET, 0);
        record.insert(record.end(), text.begin(), text.end());
        s_pView->OnQrCodeText(record);
    }
    Require(resources.GetResourceCount() <= s_nResources + 1);
    FuzzStageEngine::Get().Settle();
    return 0;
}
