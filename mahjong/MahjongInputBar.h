#pragma once

#include "frame_ui/panel/InputBar.h"

// The input bar of the mahjong side panel: the frame's bar with the mahjong edit box picture
// and a one-line edit 20 pixels high, laid out with the mahjong offsets (the system-bar buttons
// 2 pixels under the bar's top, the edit's box 25 pixels in, the send button flush with the
// right edge), a wider quick-phrase list opening 8 pixels above its button, and the deposit
// menu in the mahjong greens.
class CMahjongInputBar : public CInputBar
{
public:
    static constexpr const char* BOX_PICTURE = "InputBarBoxBK";
    static constexpr i32 EDIT_HEIGHT = 20;
    static constexpr i32 QUICK_LIST_WIDTH = 208;
    static constexpr double QUICK_LIST_GAP = 8.0;

    ~CMahjongInputBar() override;

    void Create() override;
    void Layout() override;
    void AddQuickPhrase(std::string_view text) override;
    void ToggleQuickChatList() override;
    void CreateDepositMenu(i32 nWidth, i32 nHeight) override;
};
