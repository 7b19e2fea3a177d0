#pragma once

#include "frame_ui/panel/SidePanel.h"
#include "host/Types.h"

namespace engine
{
class TextPrimitive;
}

// The side panel of the mahjong table: the frame's panel with the mahjong bars, stacked with the
// mahjong spacing (bars 4 pixels in from each side, the user list 2 pixels under the advert bar,
// a gap of 3 pixels over the chat box on a tall screen and 6 on a small one), and a divider strip
// closing the advert bar's section.
class CMahjongSidePanel : public CSidePanel
{
public:
    // The bars leave this much of the panel's width free on each side.
    static constexpr i32 BAR_MARGIN = 4;
    static constexpr i32 SMALL_SCREEN_HEIGHT = 600;
    static constexpr i32 CHAT_GAP = 3;
    static constexpr i32 SMALL_SCREEN_CHAT_GAP = 6;
    // The user list's distance below the advert bar, and how far the system bar's background
    // reaches below the user list.
    static constexpr double USER_LIST_GAP = 2.0;
    static constexpr i32 SYSTEM_BAR_EXTRA = 6;

    ~CMahjongSidePanel() override;

    void Create() override;
    void Layout() override;
    void CreateAdvertBar() override;
    void CreateUserListBar() override;
    void CreateChatBox() override;
    void CreateInputBar() override;
    [[nodiscard]] i32 GetChatBoxHeight() override;

    [[nodiscard]] engine::TextPrimitive* GetAdvertDivider() const { return m_pAdvertDivider; }

private:
    [[nodiscard]] bool IsMatchModeNow() const;
    void LayoutSystemBarAndDivider(const engine::Rect& rect, i32 nAdvert, i32 nUsers);

    // Registered with the object module under the panel, removed with its tree.
    engine::TextPrimitive* m_pAdvertDivider = nullptr;
};
