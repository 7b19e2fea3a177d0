#pragma once

#include "mahjong/MahjongSidePanel.h"

// The variant's side panel: the mahjong panel, whose chat tells a safe-box transfer only to the
// seated player who made it; everybody still hears of a new base silver.
class CVariantSidePanel : public CMahjongSidePanel
{
public:
    void OnSafeBoxNotice(const SafeBoxChangeRecord& record) override;
};
