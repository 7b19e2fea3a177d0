/*
 * Hands the loaded replay to the variant's play area, and does nothing when there is none.
 */
#include "variant/VariantReplay.h"

#include "platform/frame/GameFrameApp.h"
#include "variant/VariantMainView.h"

void CVariantReplay::OnReplayLoaded()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (auto* pView = dynamic_cast<CVariantMainView*>(pApp != nullptr ? pApp->GetMainGame() : nullptr))
        pView->ApplyReplayHeader(*this);
}
