/*
 * Passes a safe-box notice for one's own seat to the mahjong panel and tells others only of a
 * changed base silver.
 */
#include "variant/VariantSidePanel.h"

#include "frame_ui/chat/ChatRecords.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

void CVariantSidePanel::OnSafeBoxNotice(const SafeBoxChangeRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    if (static_cast<i32>(record.nChair) == pApp->GetMyChair() && !pApp->IsLookOn())
        return CMahjongSidePanel::OnSafeBoxNotice(record);
    i32 nCurrent = 0;
    // A base of 0 or less, or one equal to the current base, adds no line.
    if (record.nBaseSilver > 0 && GetCurrentBaseSilver(nCurrent) && nCurrent != record.nBaseSilver)
        pApp->AddChatMessage(
            host::FormatText(" <z=kv系统通知> 当前基础银为<c=255>%d<>两 \r\n", record.nBaseSilver));
}
