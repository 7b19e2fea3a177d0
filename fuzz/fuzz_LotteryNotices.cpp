// The lottery's notifications of any content and its commands in any order, on the variant's own
// view with every part of its panel: the handler hands the view only records that hold what it
// reads, the server's counts cannot divide by zero or overflow, the delays they start fire, and
// a lottery switched off shows nothing of itself. Each step of the input is a selector byte
// (the code, whether a game is played), a length byte and that many bytes of record.
#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "fuzz/FrameFuzzStage.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

namespace
{

constexpr u32 NOTICES[] = {NTF_LOTTERY_DRAW, NTF_LOTTERY_BOX, NTF_LOTTERY_STATE, NTF_LOTTERY_COUNTS};
constexpr u32 COMMANDS[] = {CVariantMainView::CMD_VAR_LOTTERY, CVariantMainView::CMD_VAR_LOTTERY_PHONE_OK,
                            CVariantMainView::CMD_VAR_LOTTERY_BOX,
                            CVariantMainView::CMD_VAR_LOTTERY_BOX_READY,
                            CVariantMainView::CMD_VAR_ACTIVITY_CLOSE};
constexpr u32 MY_USER = 0x01020304;

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// The view with the panel's parts at hand.
class FuzzLotteryView : public CVariantMainView
{
public:
    [[nodiscard]] bool ShowsAnything() const
    {
        return m_pLotteryButton->IsShown() || m_pLotterySparkle->IsShown() || m_pLotteryBoard->IsShown() ||
               m_pLotteryBoxButton->IsShown() || m_pLotteryPrompt->IsShown();
    }
    [[nodiscard]] bool IsBuilt() const
    {
        return m_pLotteryButton != nullptr && m_pLotterySparkle != nullptr && m_pLotteryBoard != nullptr &&
               m_pLotteryBoxButton != nullptr && m_pLotteryPrompt != nullptr;
    }
    // Every 5 s passes between two steps of the input: the query window is left each time.
    [[nodiscard]] u32 GetLotteryTick() const override { return nTick; }

    u32 nTick = 1;
};

class FuzzLotteryApp : public CVariantApp
{
public:
    FuzzLotteryApp() { GetCommandLineFields().nUserId = static_cast<i32>(MY_USER); }
    [[nodiscard]] engine::EngineObject* GetMainGame() override { return pView; }

    FuzzLotteryView* pView = nullptr; // owned by the object module
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static FuzzLotteryApp* s_pApp = new FuzzLotteryApp();
    if (s_pApp->pView == nullptr)
        s_pApp->pView = static_cast<FuzzLotteryView*>(
            FuzzStageEngine::Get().GetObjects().AddObject(std::make_unique<FuzzLotteryView>(), nullptr));
    FuzzLotteryView& view = *s_pApp->pView;
    Require(view.IsBuilt());
    std::size_t nAt = 0;
    while (nAt + 2 <= nSize)
    {
        const u8 nSelector = pData[nAt];
        const std::size_t nLength = std::min<std::size_t>(pData[nAt + 1], nSize - nAt - 2);
        // Exactly the bytes that came, so that a read past them is caught.
        auto pRecord = std::make_unique<u8[]>(std::max<std::size_t>(nLength, 1));
        std::memcpy(pRecord.get(), pData + nAt + 2, nLength);
        const std::span<const u8> record(pRecord.get(), nLength);
        nAt += 2 + nLength;
        if ((nSelector & 0x80) != 0)
            s_pApp->SetGamePlaying();
        else
            s_pApp->ClearGamePlaying();
        const u32 nPick = nSelector & 0x0F;
        if (nPick < std::size(NOTICES))
        {
            const u32 nCode = NOTICES[nPick];
            static_cast<void>(s_pApp->GetNotifyHandler()->OnNotify(nCode, record));
            u32 nState = 0;
            if (nCode == NTF_LOTTERY_STATE && record.size() >= sizeof(LotteryStateRecord))
            {
                std::memcpy(&nState, record.data() + offsetof(LotteryStateRecord, nState), sizeof(nState));
                if (static_cast<i32>(nState) < 0)
                    Require(!view.ShowsAnything());
            }
        }
        else
        {
            const u32 nCode = COMMANDS[(nPick - std::size(NOTICES)) % std::size(COMMANDS)];
            static_cast<void>(view.OnPanelCommand(
                engine::MakeEngineEvent(view.GetId(), nCode, record.empty() ? 0 : record[0])));
        }
        view.nTick += CVariantMainView::LOTTERY_QUERY_WINDOW_MS;
        FuzzStageEngine::Get().Settle();
    }
    return 0;
}
