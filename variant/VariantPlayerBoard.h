#pragma once

#include "host/Types.h"
#include "mahjong/MahjongPlayerBoard.h"

namespace engine
{
class ImagePrimitive;
}

// The name board of the variant's table: the mahjong board with three small icons for the
// declarations a player made ("天叫", "唱歌", "跳舞"), the badge left of the board, the side boards
// lifted and placed at any chair count, the ready mark beside the player's tiles, no highlighted
// background, and the auto-play and offline signs pulsing three times.
class CVariantPlayerBoard : public CMahjongPlayerBoard
{
public:
    static constexpr const char* TIAN_JIAO_ICON_PICTURE = "天叫小";
    static constexpr const char* SING_ICON_PICTURE = "唱歌小";
    static constexpr const char* DANCE_ICON_PICTURE = "跳舞小";
    static constexpr i32 PULSE_CYCLES = 3;

    using CMahjongPlayerBoard::Create;
    void Create(i32 nSeat) override;
    // The plain background, or the one under the mouse.
    void Redraw() override;
    void SetOffline(i32 bOffline) override;
    void Layout() override;
    // Beside the seat's tiles, from the play area's tile metrics.
    void LayoutMark() override;
    void ResetCounters() override;
    void SetAutoPlay(i32 bAutoPlay) override;

    virtual void ShowTianJiaoIcon();
    virtual void HideTianJiaoIcon();
    virtual void ShowSingIcon();
    virtual void HideSingIcon();
    virtual void ShowDanceIcon();
    virtual void HideDanceIcon();

    [[nodiscard]] engine::ImagePrimitive* GetTianJiaoIcon() const { return m_pTianJiaoIcon; }
    [[nodiscard]] engine::ImagePrimitive* GetSingIcon() const { return m_pSingIcon; }
    [[nodiscard]] engine::ImagePrimitive* GetDanceIcon() const { return m_pDanceIcon; }

private:
    [[nodiscard]] engine::ImagePrimitive* CreateIcon(const char* pPicture, double x, double y);

    // Owned by the object module, as the base's parts.
    engine::ImagePrimitive* m_pTianJiaoIcon = nullptr;
    engine::ImagePrimitive* m_pSingIcon = nullptr;
    engine::ImagePrimitive* m_pDanceIcon = nullptr;
};
